#pragma once

// The catalogue's values as Qt holds them: the window sets them on its controls, and the tests and the
// benchmark read them the same way.

#include "catalogue.h"

#include <QColor>
#include <QString>

#include <string_view>

[[nodiscard]] inline QString textOf(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

[[nodiscard]] inline QColor colorOf(catalogue::Rgb rgb) {
    return {rgb.red, rgb.green, rgb.blue};
}
