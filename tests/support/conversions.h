#pragma once

// Catalogue values as the toolkit's controls hold them: the window's own conversions, and the colour of a mark.

#include "cataloguevalues.h"

namespace support {

[[nodiscard]] inline QColor markColor(catalogue::HighlightKind kind) {
    return colorOf(catalogue::HighlightColor(kind));
}

} // namespace support
