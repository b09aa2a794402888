#include "expected.h"

#include "conversions.h"

namespace support {

FrameColours expectedColours(int selected) {
    FrameColours colours;
    colours.fill(colorOf(catalogue::DefaultTileColor));
    if (selected == 0) {
        return colours;
    }
    // Pairs, then links, then the transition: a later mark would show over an earlier one.
    const catalogue::ModelEntry& entry = catalogue::EntryOf(selected);
    for (const int tile : entry.pairTiles) {
        colours[static_cast<std::size_t>(tile)] = markColour(catalogue::HighlightKind::Pair);
    }
    for (const int tile : entry.linkTiles) {
        colours[static_cast<std::size_t>(tile)] = markColour(catalogue::HighlightKind::Link);
    }
    for (const int tile : entry.transitionTiles) {
        colours[static_cast<std::size_t>(tile)] = markColour(catalogue::HighlightKind::Transition);
    }
    return colours;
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
