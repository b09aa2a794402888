/*
 * Supplies constant entries that catalogue.cpp finds by position and checks while compiling, so an
 * edit that breaks their numbering or pairing stops the build.
 */
#pragma once

// The two models of the help page, tiles 68 and 69, in tile-number order.

#include "catalogue.h"

namespace catalogue {

// An entry's index is its tile number minus 68, so tile 69 is read from index 1; swapping the two,
// or adding a third without widening the page's range, fails a static_assert. Each lists both
// tiles in pairTiles, as a mutual pair must, and tiles of other pages are refused in all three
// lists.
inline constexpr std::array<ModelEntry, 2> HelpModels{{
    {
        .number = 68,
        .page = ModelPage::HelpPage,
        .tileName = "Высокий прыжок (б)",
        .title = "Высокий прыжок (б)",
        .signal = "?",
        .pairName = "Высокий прыжок (м)",
        .pairTiles = {68, 69},
        .linkTiles = {},
        .transitionTiles = {},
        .transitionName = std::nullopt,
        .recognition = "За черным марибози следует белый марибози.\r\n"
                       "Между телами свечей существует разрыв.",
        .strength = "-",
        .confirmation = "Подтверждение не требуется",
        .notes = {"Независимо от существующего тренда, движение должно продолжиться в направлении",
                  "более длинной свечи."},
    },
    {
        .number = 69,
        .page = ModelPage::HelpPage,
        .tileName = "Высокий прыжок (м)",
        .title = "Высокий прыжок (м)",
        .signal = "?",
        .pairName = "Высокий прыжок (б)",
        .pairTiles = {69, 68},
        .linkTiles = {},
        .transitionTiles = {},
        .transitionName = std::nullopt,
        .recognition = "За белым марибози следует черный марибози.\r\n"
                       "Между телами свечей существует разрыв.",
        .strength = "?",
        .confirmation = "Подтверждение не требуется.",
        .notes = {"Независимо от существующего тренда, движение должно продолжиться в направлении",
                  "более длинной свечи."},
    },
}};

} // namespace catalogue
