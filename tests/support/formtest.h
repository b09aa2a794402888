#pragma once

// The window's in-process tests: a fresh window for every test function, started as the program starts it,
// and a click on a tile as a user makes it.

#include "Unit1.h"

#include <QObject>

#include <memory>

namespace support {

// Sets the application up as the program does, once per test program.
void startAsTheProgram();

// A fresh window for every test function, shown and active.
class FormTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<TForm1> form;

private slots:
    void initTestCase();
    void init();
    void cleanup();
};

// One row for each tile, "tile 1" to "tile 69", of a column "tile".
void addTileRows();

// A left-button click on the middle of a tile's picture, its page in front as a user would have it.
void clickTile(TForm1& form, int tile);

} // namespace support
