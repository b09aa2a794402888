#include "catalogue.h"

#include "continuationmodels.h"
#include "helpmodels.h"
#include "reversalmodels.h"

namespace catalogue {

namespace {

// The first tile number of each page; a page's entries follow it without gaps.
constexpr int FirstReversalTile = 18;
constexpr int FirstHelpTile = 68;

// The highlight colours. The pair colour stands for the caption colour of an inactive window, which the
// classic desktop scheme draws in mid grey; this platform has no such system colour, so the grey is fixed.
constexpr Rgb PairColor{128, 128, 128};
constexpr Rgb TransitionColor{0, 128, 0}; // clGreen
constexpr Rgb LinkColor{128, 128, 0};     // clOlive

} // namespace

const ModelEntry& EntryOf(int number) {
    if (number < FirstReversalTile) {
        return ContinuationModels[static_cast<std::size_t>(number - FirstTile)];
    }
    if (number < FirstHelpTile) {
        return ReversalModels[static_cast<std::size_t>(number - FirstReversalTile)];
    }
    return HelpModels[static_cast<std::size_t>(number - FirstHelpTile)];
}

std::span<const ModelEntry> EntriesOf(ModelPage page) {
    switch (page) {
    case ModelPage::ContinuationPage:
        return ContinuationModels;
    case ModelPage::ReversalPage:
        return ReversalModels;
    case ModelPage::HelpPage:
        return HelpModels;
    }
    return {};
}

Rgb HighlightColor(HighlightKind kind) {
    switch (kind) {
    case HighlightKind::Pair:
        return PairColor;
    case HighlightKind::Transition:
        return TransitionColor;
    case HighlightKind::Link:
        return LinkColor;
    }
    return DefaultTileColor;
}

} // namespace catalogue
