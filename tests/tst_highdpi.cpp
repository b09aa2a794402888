// The window at a device pixel ratio above 1, as QT_SCALE_FACTOR gives it: the layout stays in logical
// pixels, no control covers another, labels keep their descenders, frames their whole bevel, and each picture
// is scaled once from its GIF straight to its device size.

#include "Unit1.h"
#include "formtest.h"
#include "ink.h"
#include "label.h"
#include "memo.h"
#include "pagecontrol.h"
#include "panel.h"
#include "picture.h"
#include "scrollbox.h"
#include "storedpicture.h"
#include "tabsheet.h"
#include "tiletable.h"

#include <QTest>

#include <cmath>
#include <memory>

namespace {

QSize deviceSize(QSize logical, qreal ratio) {
    return {static_cast<int>(std::lround(logical.width() * ratio)),
            static_cast<int>(std::lround(logical.height() * ratio))};
}

QImage comparable(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

class HighDpiTest final : public support::FormTest {
    Q_OBJECT

    qreal ratio = 1.0;

    // The detail pane's controls: none covers another, and each lies inside the pane's scrollable area.
    void verifyPaneLayout(const QString& when) const {
        const QWidget* pane = form->ScrollBox1->content();
        const QRect area(0, 0, std::max(pane->width(), form->ScrollBox1->horzRange()),
                         std::max(pane->height(), form->ScrollBox1->vertRange()));
        QList<QWidget*> controls;
        for (QWidget* child : pane->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<toolkit::Label*>(child) != nullptr || qobject_cast<toolkit::Memo*>(child) != nullptr) {
                controls.append(child);
            }
        }
        QCOMPARE(controls.size(), 14);
        for (qsizetype first = 0; first < controls.size(); ++first) {
            const QRect place = controls[first]->geometry();
            QVERIFY2(area.contains(place), qPrintable(when + QLatin1Char(' ') + controls[first]->objectName()));
            for (qsizetype second = first + 1; second < controls.size(); ++second) {
                QVERIFY2(!place.intersects(controls[second]->geometry()),
                         qPrintable(QStringLiteral("%1: %2 and %3")
                                        .arg(when, controls[first]->objectName(), controls[second]->objectName())));
            }
        }
    }

    // How many device rows of a label's text lie below the label, as the label draws it when given room.
    static int rowsBelow(toolkit::Label& label) {
        const QRect ink = support::inkWithRoom(label);
        return ink.isEmpty() ? 0 : std::max(0, ink.bottom() - support::deviceRect(label).bottom());
    }

    // The labels of the detail pane whose text reaches below them, at start and after each selection.
    QStringList labelsCutBelow() {
        QStringList found;
        for (int tile = 0; tile <= 69; ++tile) {
            if (tile > 0) {
                form->SelectModel(tile);
            }
            for (toolkit::Label* label : form->ScrollBox1->content()->findChildren<toolkit::Label*>()) {
                const int below = rowsBelow(*label);
                if (below > 0) {
                    found.append(QStringLiteral("%1 by %2 after %3").arg(label->objectName()).arg(below).arg(tile));
                }
            }
        }
        return found;
    }

private slots:
    void initTestCase() {
        support::startAsTheProgram();
        ratio = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
        QVERIFY2(ratio > 1.0, "run with QT_SCALE_FACTOR set above 1");
    }

    void windowInLogicalPixels() {
        QCOMPARE(form->devicePixelRatioF(), ratio);
        QCOMPARE(form->size(), QSize(904, 546));
        QCOMPARE(form->grab().size(), deviceSize(QSize(904, 546), ratio));
        QCOMPARE(form->PageControl1->geometry(), QRect(0, 0, 441, 546));
        QCOMPARE(form->ScrollBox1->geometry(), QRect(441, 0, 463, 546));
        QCOMPARE(form->PageControl1->pageRect(), QRect(4, 24, 433, 518));
        QCOMPARE(form->Memo1->geometry(), QRect(5, 88, 452, 105));
        for (int frame = support::FirstFrame; frame <= support::LastFrame; ++frame) {
            QCOMPARE(form->Panel[static_cast<std::size_t>(frame)]->geometry(), support::expectedFrame(frame));
        }
        QCOMPARE(form->Label1->font().pixelSize(), 19);
    }

    void paneAtStart() { verifyPaneLayout(QStringLiteral("at start")); }

    void paneAfterEachSelection() {
        for (int tile = 1; tile <= 69; ++tile) {
            form->SelectModel(tile);
            verifyPaneLayout(QStringLiteral("after selecting %1").arg(tile));
        }
    }

    void labelsKeepTheirDescenders() {
        const QStringList cut = labelsCutBelow();
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    }

    // Each frame's bevel shows whole on all four sides at the device resolution: light at the top and the
    // left, dark at the bottom and the right, each as thick as a logical pixel.
    void framesShowTheirWholeBevel() {
        const int thickness = static_cast<int>(std::floor(ratio));
        QStringList faults;
        for (int tile = 1; tile <= 69; ++tile) {
            toolkit::Panel* frame = form->Panel[static_cast<std::size_t>(tile)];
            const QImage shown = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(shown.size(), deviceSize(frame->size(), ratio));
            const QRgb light = frame->palette().color(QPalette::Light).rgb();
            const QRgb dark = frame->palette().color(QPalette::Dark).rgb();
            const int middle = shown.width() / 2;
            const int last = shown.width() - 1;
            for (int step = 0; step < thickness; ++step) {
                const bool whole = shown.pixel(middle, step) == light && shown.pixel(step, middle) == light &&
                                   shown.pixel(middle, last - step) == dark && shown.pixel(last - step, middle) == dark;
                if (!whole) {
                    faults.append(QStringLiteral("tile %1 at %2 from the edge").arg(tile).arg(step));
                }
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(", "))));
    }

    void picturesScaledOnceToTheirDeviceSize_data() {
        QTest::addColumn<int>("tile");
        QTest::addColumn<QSize>("logical");
        for (int tile = catalogue::FirstTile; tile <= catalogue::LastTile; ++tile) {
            QTest::addRow("tile %d", tile) << tile << support::expectedPicture(tile).size();
        }
    }

    void picturesScaledOnceToTheirDeviceSize() {
        QFETCH(int, tile);
        QFETCH(QSize, logical);
        toolkit::Picture* picture = form->Image[static_cast<std::size_t>(tile)];
        QCOMPARE(picture->size(), logical);
        form->PageControl1->setActivePage(form->pageSheet(catalogue::PageOf(tile)));
        picture->grab();

        const QImage cached = picture->cachedImage();
        const QSize device = deviceSize(logical, ratio);
        QCOMPARE(cached.size(), device);
        QCOMPARE(cached.devicePixelRatio(), ratio);
        if (qFuzzyCompare(ratio, 2.0) && logical == QSize(128, 128)) {
            QCOMPARE(cached.size(), QSize(256, 256));
        }

        const QImage stored = support::storedPicture(tile);
        QVERIFY(!stored.isNull());
        const QImage once = comparable(stored.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        const QImage twice = comparable(stored.scaled(logical, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                            .scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // The two ways differ, so the picture shows which one it took.
        QVERIFY(once != twice);
        QVERIFY(comparable(cached) == once);
        // Kept as indices at a quarter of the scaled image's size, or as that image where it has too many colours.
        QVERIFY(picture->keptBytes() <= cached.sizeInBytes());
    }
};

QTEST_MAIN(HighDpiTest)
#include "tst_highdpi.moc"
