#include "expected.h"

#include "conversions.h"

namespace support {

FrameColors expectedColors(int selected) {
    FrameColors colors;
    colors.fill(color(catalogue::DefaultTileColor));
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
    detail.title = text(entry.title);
    detail.signal = text(entry.signal);
    detail.pair = text(entry.pairName);
    detail.transition = entry.transitionName ? text(*entry.transitionName) : QStringLiteral("Нет");
    detail.recognition = text(entry.recognition);
    detail.strength = text(entry.strength);
    detail.confirmation = text(entry.confirmation);
    for (const std::string_view line : entry.notes) {
        detail.notes += QLatin1Char('\r') + text(line);
    }
    return detail;
}

} // namespace support
