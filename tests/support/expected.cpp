/*
 * Works out what the window should show for a selected tile: a colour for each frame and the texts
 * of the detail pane. The two functions share no state, and both treat 0 as no selection.
 */
#include "expected.h"

#include "conversions.h"
#include "relations.h"

#include <utility>

namespace support {

FrameColors expectedColors(int selected) {
    FrameColors colors;
    colors.fill(colorOf(catalogue::DefaultTileColor));
    if (selected == 0) {
        return colors;
    }
    // The marks come from the hand-written relations, not from the catalogue entry the window reads.
    const Relations& row = relationsOf(selected);
    // Later kinds overwrite earlier ones, so a tile listed under both Pair and Transition ends
    // with the Transition colour.
    const std::array<std::pair<const QList<int>*, catalogue::HighlightKind>, 3> marks{
        {{&row.pairTiles, catalogue::HighlightKind::Pair},
         {&row.linkTiles, catalogue::HighlightKind::Link},
         {&row.transitionTiles, catalogue::HighlightKind::Transition}}};
    for (const auto& [tiles, kind] : marks) {
        for (const int tile : *tiles) {
            colors.at(static_cast<std::size_t>(tile)) = markColor(kind);
        }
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
        // The break goes before each line, the first included: notes A and B give "\rA\rB", and an
        // entry without notes leaves the string empty.
        detail.notes += QLatin1Char('\r') + textOf(line);
    }
    return detail;
}

} // namespace support
