/*
 * Gives each test function its own window, shown and active, and clicks tiles in it; the
 * application is set up once per process, before the first window.
 */
#include "formtest.h"

#include "pagecontrol.h"
#include "programstart.h"
#include "tileclick.h"

#include <QTest>

namespace support {

void startAsTheProgram() {
    static bool started = false;
    if (!started) {
        start::setUpApplication();
        started = true;
    }
}

void FormTest::initTestCase() {
    startAsTheProgram();
}

void FormTest::init() {
    form = std::make_unique<TForm1>();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void FormTest::cleanup() {
    form.reset();
}

void addTileRows() {
    QTest::addColumn<int>("tile");
    for (int tile = catalogue::FirstTile; tile <= catalogue::LastTile; ++tile) {
        QTest::addRow("tile %d", tile) << tile;
    }
}

void clickTile(TForm1& form, int tile) {
    // The press goes straight to the picture and does not turn the page, so the page is changed
    // first.
    form.PageControl1->setActivePage(form.pageSheet(catalogue::PageOf(tile)));
    pressTilePicture(form, tile);
}

} // namespace support
