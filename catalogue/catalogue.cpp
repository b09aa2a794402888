#include "catalogue.h"

#include "continuationmodels.h"
#include "helpmodels.h"
#include "reversalmodels.h"

namespace catalogue {

namespace {

constexpr ModelPage Pages[] = {ModelPage::ContinuationPage, ModelPage::ReversalPage, ModelPage::HelpPage};

// The highlight colours. The pair colour stands for the caption colour of an inactive window, which the
// classic desktop scheme draws in mid grey; this platform has no such system colour, so the grey is fixed.
constexpr Rgb PairColor{128, 128, 128};
constexpr Rgb TransitionColor{0, 128, 0};
constexpr Rgb LinkColor{128, 128, 0};

// The table that holds a page's entries.
[[nodiscard]] constexpr std::span<const ModelEntry> TableOf(ModelPage page) {
    switch (page) {
    case ModelPage::ContinuationPage:
        return ContinuationModels;
    case ModelPage::ReversalPage:
        return ReversalModels;
    case ModelPage::HelpPage:
        break;
    }
    return HelpModels;
}

// The checks below run on the tables while they compile, so a hand-typed table that breaks a relation between
// entries does not build. Each check is asked of every tile; where one fails, the compiler's note on the
// comparison names the first tile that breaks it.

[[nodiscard]] constexpr bool PagesTileInOrder() {
    int next = FirstTile;
    for (const ModelPage page : Pages) {
        if (FirstTileOf(page) != next || LastTileOf(page) < FirstTileOf(page) || PageOf(FirstTileOf(page)) != page ||
            PageOf(LastTileOf(page)) != page ||
            TableOf(page).size() != static_cast<std::size_t>(LastTileOf(page) - FirstTileOf(page) + 1)) {
            return false;
        }
        next = LastTileOf(page) + 1;
    }
    return next == LastTile + 1;
}
static_assert(PagesTileInOrder(),
              "catalogue: the tile ranges of the pages leave a gap or overlap, or a table's size is not its range's");

[[nodiscard]] constexpr bool IsTile(int number) {
    return number >= FirstTile && number <= LastTile;
}

// The entry of a tile found by its place in its page's table; EntryOf, usable while compiling.
[[nodiscard]] constexpr const ModelEntry& StoredEntry(int number) {
    const ModelPage page = PageOf(number);
    return TableOf(page)[static_cast<std::size_t>(number - FirstTileOf(page))];
}

// Whether every number in the three tile lists of an entry passes a test.
template <typename Test> [[nodiscard]] constexpr bool AllListed(const ModelEntry& entry, Test test) {
    for (const int tile : entry.pairTiles) {
        if (!test(tile)) {
            return false;
        }
    }
    for (const int tile : entry.linkTiles) {
        if (!test(tile)) {
            return false;
        }
    }
    for (const int tile : entry.transitionTiles) {
        if (!test(tile)) {
            return false;
        }
    }
    return true;
}

// The first tile whose entry fails a check, or 0 when all pass.
template <typename Check> [[nodiscard]] constexpr int FirstFailingTile(Check check) {
    for (int number = FirstTile; number <= LastTile; ++number) {
        if (!check(number)) {
            return number;
        }
    }
    return 0;
}

// The tables hold the tiles of their pages in number order, so the lookups find a tile by its place.
[[nodiscard]] constexpr bool NumberedInPlace(int number) {
    const ModelEntry& entry = StoredEntry(number);
    return entry.number == number && entry.page == PageOf(number);
}

// Pairs are symmetric, so both entries of a pair paint the same two tiles.
[[nodiscard]] constexpr bool PairIsMutual(int number) {
    const PairTiles& pair = StoredEntry(number).pairTiles;
    if (pair.empty() || (pair[0] != number && pair[pair.size() - 1] != number)) {
        return false;
    }
    if (pair.size() == 1) {
        return true;
    }
    const int partner = pair[0] == number ? pair[1] : pair[0];
    if (!IsTile(partner) || partner == number || PageOf(partner) != PageOf(number)) {
        return false;
    }
    const PairTiles& partnerPair = StoredEntry(partner).pairTiles;
    return partnerPair.size() == 2 && partnerPair.contains(number) && partnerPair.contains(partner);
}

// An entry without a pair says so in place of a partner's name.
[[nodiscard]] constexpr bool NoPairTextWithoutPartner(int number) {
    const ModelEntry& entry = StoredEntry(number);
    const bool saysNoPair = entry.pairName == "не имеет пары" || entry.pairName == "Не имеет пары";
    return saysNoPair == (entry.pairTiles.size() == 1);
}

[[nodiscard]] constexpr bool ListsAreTiles(int number) {
    return AllListed(StoredEntry(number), IsTile);
}

[[nodiscard]] constexpr bool LinksAvoidOwnAndPair(int number) {
    const ModelEntry& entry = StoredEntry(number);
    for (std::size_t index = 0; index < entry.linkTiles.size(); ++index) {
        const int link = entry.linkTiles[index];
        if (link == number || entry.pairTiles.contains(link)) {
            return false;
        }
        for (std::size_t later = index + 1; later < entry.linkTiles.size(); ++later) {
            if (entry.linkTiles[later] == link) {
                return false;
            }
        }
    }
    return true;
}

// The transition names the model it leads to by that model's title, and only reversal models turn into others.
[[nodiscard]] constexpr bool TransitionIsNamedAndOnReversalPage(int number) {
    const ModelEntry& entry = StoredEntry(number);
    if (entry.transitionTiles.empty()) {
        return !entry.transitionName.has_value();
    }
    const int target = entry.transitionTiles[0];
    return IsTile(target) && PageOf(number) == ModelPage::ReversalPage && PageOf(target) == ModelPage::ReversalPage &&
           entry.transitionName.has_value() && *entry.transitionName == StoredEntry(target).title;
}

[[nodiscard]] constexpr bool NotLinkedAndTransitioning(int number) {
    const ModelEntry& entry = StoredEntry(number);
    return entry.linkTiles.empty() || entry.transitionTiles.empty();
}

// One selection paints each tile in at most one colour.
[[nodiscard]] constexpr bool ListsShareNoTile(int number) {
    const ModelEntry& entry = StoredEntry(number);
    for (const int link : entry.linkTiles) {
        if (entry.pairTiles.contains(link) || entry.transitionTiles.contains(link)) {
            return false;
        }
    }
    for (const int target : entry.transitionTiles) {
        if (entry.pairTiles.contains(target)) {
            return false;
        }
    }
    return true;
}

// The help page is closed: its two entries paint only its own tiles, and no other entry paints them.
[[nodiscard]] constexpr bool HelpPageIsClosed(int number) {
    const bool onHelpPage = PageOf(number) == ModelPage::HelpPage;
    return AllListed(StoredEntry(number),
                     [onHelpPage](int tile) { return (PageOf(tile) == ModelPage::HelpPage) == onHelpPage; });
}

constexpr int TileListingNonTile = FirstFailingTile(ListsAreTiles);
static_assert(TileListingNonTile == 0, "catalogue: an entry lists a tile number outside 1..69");
constexpr int MisnumberedTile = FirstFailingTile(NumberedInPlace);
static_assert(MisnumberedTile == 0,
              "catalogue: an entry stands out of number order, or its page is not the page of its number");
constexpr int UnpairedTile = FirstFailingTile(PairIsMutual);
static_assert(UnpairedTile == 0,
              "catalogue: an entry's pair list lacks its own tile, or names a partner on another page whose pair "
              "list does not hold the same two tiles");
constexpr int MisnamedNoPairTile = FirstFailingTile(NoPairTextWithoutPartner);
static_assert(MisnamedNoPairTile == 0,
              "catalogue: the no-pair text stands where a pair is listed, or is missing where none is");
constexpr int TileWithBadLink = FirstFailingTile(LinksAvoidOwnAndPair);
static_assert(TileWithBadLink == 0, "catalogue: an entry links its own tile, a tile of its pair, or one tile twice");
constexpr int TileWithBadTransition = FirstFailingTile(TransitionIsNamedAndOnReversalPage);
static_assert(TileWithBadTransition == 0,
              "catalogue: a transition is off the reversal page, or its name is missing, superfluous or not the "
              "title of the model it leads to");
constexpr int TileLinkedAndTransitioning = FirstFailingTile(NotLinkedAndTransitioning);
static_assert(TileLinkedAndTransitioning == 0, "catalogue: an entry has both links and a transition");
constexpr int TileWithSharedListTile = FirstFailingTile(ListsShareNoTile);
static_assert(TileWithSharedListTile == 0, "catalogue: the pair, link and transition lists share a tile");
constexpr int TileCrossingHelpPage = FirstFailingTile(HelpPageIsClosed);
static_assert(TileCrossingHelpPage == 0,
              "catalogue: a help-page entry lists a tile of another page, or another entry lists a help-page tile");

} // namespace

const ModelEntry& EntryOf(int number) {
    return StoredEntry(number);
}

std::span<const ModelEntry> EntriesOf(ModelPage page) {
    return TableOf(page);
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
