#pragma once

// The named colours of the toolkit's own that the window is built with. The colours of the tiles and their
// marks are the catalogue's.

#include <QColor>
#include <QRgb>

namespace toolkit {

inline constexpr QRgb clSilver = qRgb(192, 192, 192);

// The system's button face and window text, taken from the application palette.
[[nodiscard]] QColor clBtnFace();
[[nodiscard]] QColor clWindowText();

} // namespace toolkit
