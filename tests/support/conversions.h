#pragma once

// Catalogue values as the toolkit's controls hold them.

#include "catalogue.h"

#include <QColor>
#include <QString>

#include <string_view>

namespace support {

[[nodiscard]] inline QString text(std::string_view view) {
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

[[nodiscard]] inline QColor color(catalogue::Rgb rgb) {
    return {rgb.red, rgb.green, rgb.blue};
}

[[nodiscard]] inline QColor markColor(catalogue::HighlightKind kind) {
    return color(catalogue::HighlightColor(kind));
}

} // namespace support
