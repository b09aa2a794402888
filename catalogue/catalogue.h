#pragma once

// The built-in, read-only catalogue of the 69 candlestick models. Plain constant data: no Qt, no allocation.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

namespace catalogue {

// The page whose scroll box holds a tile; it follows from the tile number alone (PageOf).
enum class ModelPage { ContinuationPage, ReversalPage, HelpPage };

// The marks a selection paints, in the order of the colour legend on the help page.
enum class HighlightKind { Pair, Transition, Link };

// A colour as plain red, green and blue; the window turns it into a toolkit colour.
struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    constexpr bool operator==(const Rgb&) const = default;
};

// The colour of a tile that is not highlighted: sky blue.
inline constexpr Rgb DefaultTileColor{166, 202, 240};

// A short list of fixed capacity, so that an entry stays one constant object.
template <typename T, std::size_t Capacity> class BoundedList {
public:
    constexpr BoundedList() = default;
    constexpr BoundedList(std::initializer_list<T> items) {
        if (items.size() > Capacity) {
            throw std::length_error("BoundedList: too many items");
        }
        for (const T& item : items) {
            items_[size_++] = item;
        }
    }

    [[nodiscard]] constexpr std::size_t size() const { return size_; }
    [[nodiscard]] constexpr bool empty() const { return size_ == 0; }
    [[nodiscard]] constexpr const T* begin() const { return items_.data(); }
    [[nodiscard]] constexpr const T* end() const { return items_.data() + size_; }
    [[nodiscard]] constexpr const T& operator[](std::size_t index) const { return items_[index]; }
    [[nodiscard]] constexpr bool contains(const T& value) const {
        for (const T& item : *this) {
            if (item == value) {
                return true;
            }
        }
        return false;
    }

private:
    std::array<T, Capacity> items_{};
    std::size_t size_ = 0;
};

using PairTiles = BoundedList<int, 2>;
using LinkTiles = BoundedList<int, 3>;
using TransitionTiles = BoundedList<int, 1>;
using NoteLines = BoundedList<std::string_view, 5>;

// One model. Texts are UTF-8; the lines of recognition, strength and confirmation are joined by CR LF,
// and each note line is a line of its own without a line break.
struct ModelEntry {
    int number = 0;
    ModelPage page = ModelPage::ContinuationPage;
    std::string_view tileName;
    std::string_view title;
    std::string_view signal;
    std::string_view pairName;
    PairTiles pairTiles;
    LinkTiles linkTiles;
    TransitionTiles transitionTiles;
    std::optional<std::string_view> transitionName;
    std::string_view recognition;
    std::string_view strength;
    std::string_view confirmation;
    NoteLines notes;
};

inline constexpr int FirstTile = 1;
inline constexpr int LastTile = 69;

// The tiles of each page: a page holds the numbers from its first tile to its last, and the pages follow
// each other in this order without gaps.
[[nodiscard]] constexpr int FirstTileOf(ModelPage page) {
    switch (page) {
    case ModelPage::ContinuationPage:
        return FirstTile;
    case ModelPage::ReversalPage:
        return 18;
    case ModelPage::HelpPage:
        return 68;
    }
    return FirstTile;
}

[[nodiscard]] constexpr int LastTileOf(ModelPage page) {
    switch (page) {
    case ModelPage::ContinuationPage:
        return FirstTileOf(ModelPage::ReversalPage) - 1;
    case ModelPage::ReversalPage:
        return FirstTileOf(ModelPage::HelpPage) - 1;
    case ModelPage::HelpPage:
        return LastTile;
    }
    return LastTile;
}

// The page of a tile number.
[[nodiscard]] constexpr ModelPage PageOf(int number) {
    if (number <= LastTileOf(ModelPage::ContinuationPage)) {
        return ModelPage::ContinuationPage;
    }
    if (number <= LastTileOf(ModelPage::ReversalPage)) {
        return ModelPage::ReversalPage;
    }
    return ModelPage::HelpPage;
}

// The entry of a tile number 1..69; callers pass only existing tile numbers.
[[nodiscard]] const ModelEntry& EntryOf(int number);

// The entries of a page in number order.
[[nodiscard]] std::span<const ModelEntry> EntriesOf(ModelPage page);

// The colour that marks a kind of highlight.
[[nodiscard]] Rgb HighlightColor(HighlightKind kind);

} // namespace catalogue
