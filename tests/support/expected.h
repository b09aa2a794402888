#pragma once

// What the window shows after a selection: the marks from the tests' table of relations, the texts from the
// catalogue entry.

#include "catalogue.h"

#include <QColor>
#include <QString>

#include <array>

namespace support {

// The colour of every frame, indexed by tile number; tile 0 stands for no selection yet.
using FrameColors = std::array<QColor, catalogue::LastTile + 1>;
[[nodiscard]] FrameColors expectedColors(int selected);

// The texts of the detail pane; tile 0 stands for no selection yet.
struct Detail {
    QString title;
    QString signal;
    QString pair;
    QString transition;
    QString recognition;
    QString strength;
    QString confirmation;
    QString notes;
};
[[nodiscard]] Detail expectedDetail(int selected);

} // namespace support
