#pragma once

// The models' relations written out by hand, one row an entry: the tests' oracle for what the catalogue holds
// and for which frames a selection marks, kept apart from the catalogue so that it can catch its faults.

#include <QList>

#include <vector>

namespace support {

// What the relation tables fix for each entry: the names, the signal, the painted tiles, the verdict that opens
// the confirmation and the number of note lines.
struct Relations {
    int number;
    const char* tileName;
    const char* title; // SameAsTileName where the title repeats the tile's name
    const char* signal;
    const char* pairName;
    QList<int> pairTiles;
    QList<int> linkTiles;
    QList<int> transitionTiles;
    const char* transitionName; // nullptr where there is no transition
    const char* verdict;
    int noteLines;
};

constexpr const char* SameAsTileName = nullptr;

// Every entry's row, in the order of the entries' numbers.
[[nodiscard]] const std::vector<Relations>& relationTable();

// The row of entry number (1 to 69).
[[nodiscard]] const Relations& relationsOf(int number);

} // namespace support
