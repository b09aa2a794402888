#include "expected.h"

#include "conversions.h"

namespace support {

FrameColors expectedColors(int selected) {
    FrameColors colors;
    colors.fill(colorOf(catalogue::DefaultTileColor));
    if (selected == 0) {
        return colors;
    }
    // Pairs, then links, then the transition: a later mark would show over an earlier one.
    const catalogue::ModelEntry& entry = catalogue::EntryOf(selected);
    for (const int tile : entry.pairTiles) {
        colors[static_cast<std::size_t>(tile)] = markColor(catalogue::HighlightKind::Pair);
    }
    for (const int tile : entry.linkTiles) {
        colors[static_cast<std::size_t>(tile)] = markColor(catalogue::HighlightKind::Link);
    }
    for (const int tile : entry.transitionTiles) {
        colors[static_cast<std::size_t>(tile)] = markColor(catalogue::HighlightKind::Transition);
    }
    return colors;
}

Detail expectedDetail(int selected) {
    Detail detail;
    if (selected == 0) {
        detail.title = QStringLiteral("Название модели");
        return detail;
    }
    const catalogue::ModelEntry& entry = catalogue::EntryOf(selected);
    detail.title = textOf(entry.title);
    detail.signal = textOf(entry.signal);
    detail.pair = textOf(entry.pairName);
    detail.transition = entry.transitionName ? textOf(*entry.transitionName) : QStringLiteral("Нет");
    detail.recognition = textOf(entry.recognition);
    detail.strength = textOf(entry.strength);
    detail.confirmation = textOf(entry.confirmation);
    for (const std::string_view line : entry.notes) {
        detail.notes += QLatin1Char('\r') + textOf(line);
    }
    return detail;
}

} // namespace support
