#pragma once

// The named colours the window is built with.

#include <QColor>
#include <QRgb>

namespace toolkit {

inline constexpr QRgb clSkyBlue = qRgb(166, 202, 240);
inline constexpr QRgb clSilver = qRgb(192, 192, 192);
inline constexpr QRgb clGreen = qRgb(0, 128, 0);
inline constexpr QRgb clOlive = qRgb(128, 128, 0);

// The system's button face and window text, taken from the application palette.
[[nodiscard]] QColor clBtnFace();
[[nodiscard]] QColor clWindowText();

} // namespace toolkit
