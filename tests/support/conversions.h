/*
 * Converts catalogue texts and colours to Qt types; markColour() goes through colour().
 */
#pragma once

// Catalogue values as the toolkit's controls hold them.

#include "catalogue.h"

#include <QColor>
#include <QString>

#include <string_view>

namespace support {

[[nodiscard]] inline QString text(std::string_view view) {
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

[[nodiscard]] inline QColor colour(catalogue::Rgb rgb) {
    return {rgb.red, rgb.green, rgb.blue};
}

[[nodiscard]] inline QColor markColour(catalogue::HighlightKind kind) {
    return colour(catalogue::HighlightColor(kind));
}

} // namespace support
