#pragma once

// What the window's in-process tests share: the page of a tile, a click as a user makes it, and catalogue
// text as Qt text.

#include "Unit1.h"
#include "pagecontrol.h"
#include "picture.h"
#include "scrollbox.h"
#include "style.h"
#include "tabsheet.h"

#include <QTest>

#include <memory>
#include <string_view>

namespace formtest {

// A fresh window for every test function, shown and active, in the program's fixed style.
class FormTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<TForm1> form;

private slots:
    void initTestCase() { toolkit::applyFixedStyle(); }

    void init() {
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    void cleanup() { form.reset(); }
};

inline toolkit::TabSheet* sheetOfTile(const TForm1& form, int tile) {
    return tile <= 17 ? form.TabSheet1 : (tile <= 67 ? form.TabSheet2 : form.TabSheet3);
}

inline toolkit::ScrollBox* boxOfTile(const TForm1& form, int tile) {
    return tile <= 17 ? form.ScrollBox2 : (tile <= 67 ? form.ScrollBox3 : form.ScrollBox4);
}

// A left-button click on the middle of a tile's picture, its page in front as a user would have it.
inline void clickTile(TForm1& form, int tile) {
    form.PageControl1->setActivePage(sheetOfTile(form, tile));
    toolkit::Picture* picture = form.Image[static_cast<std::size_t>(tile)];
    QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
}

inline QString text(std::string_view view) {
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

} // namespace formtest
