// What the fixed style shows, measured on the window's own pixels at the device pixel ratio that
// QT_SCALE_FACTOR gives: scroll-bar handles and the keyboard focus on the tabs stand out from what is around
// them by at least 3:1 in contrast, a page shows the window's colour where its box leaves room, and no
// painting starts a thread.

#include "Unit1.h"
#include "colors.h"
#include "formtest.h"
#include "memo.h"
#include "pagecontrol.h"
#include "processfigures.h"
#include "scrollbox.h"
#include "tabsheet.h"

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTest>

#include <cmath>
#include <string>

namespace {

constexpr double LeastContrast = 3.0;

// The relative luminance of a colour as the contrast ratio of WCAG 2 defines it.
double luminance(QRgb color) {
    const auto linear = [](int channel) {
        const double value = channel / 255.0;
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(color)) + 0.7152 * linear(qGreen(color)) + 0.0722 * linear(qBlue(color));
}

double contrast(QRgb first, QRgb second) {
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QString rgb(QRgb color) {
    return QStringLiteral("(%1, %2, %3)").arg(qRed(color)).arg(qGreen(color)).arg(qBlue(color));
}

// The process's threads by name. Qt Test's own watchdog, which it starts once the test object exists, is
// left out.
QStringList threads() {
    QStringList found;
    for (const std::string& name : harness::threadNamesOf()) {
        if (name != "QtTest Watchdog") {
            found.append(QString::fromStdString(name));
        }
    }
    return found;
}

QImage shot(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A logical rectangle's middle in the device pixels of an image grabbed at the given ratio.
QPoint deviceCentre(const QRect& logical, qreal ratio) {
    const QPointF centre = QRectF(logical).center() * ratio;
    return {static_cast<int>(std::floor(centre.x())), static_cast<int>(std::floor(centre.y()))};
}

// The bar's state as it draws itself.
QStyleOptionSlider optionOf(const QScrollBar* bar) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    if (bar->orientation() == Qt::Horizontal) {
        option.state |= QStyle::State_Horizontal;
    }
    return option;
}

// The control a scroll bar belongs to: the nearest named one above it.
QString ownerOf(const QScrollBar* bar) {
    for (const QWidget* above = bar->parentWidget(); above != nullptr; above = above->parentWidget()) {
        const QString name = above->objectName();
        if (name.startsWith(QLatin1String("ScrollBox")) || name.startsWith(QLatin1String("Memo"))) {
            return name +
                   (bar->orientation() == Qt::Horizontal ? QStringLiteral(" horizontal") : QStringLiteral(" vertical"));
        }
    }
    return bar->objectName();
}

} // namespace

class LookTest final : public support::FormTest {
    Q_OBJECT

    // Counted before any window is painted; the last test compares with it.
    const QStringList threadsBefore = threads();

    [[nodiscard]] qreal ratio() const { return form->devicePixelRatioF(); }

    void paint() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // Every scroll bar of the window that is shown and can move: its handle against the groove beside it.
    void measureScrollBars(const QString& when, QSet<QString>& measured, QStringList& faults) {
        for (QScrollBar* bar : form->findChildren<QScrollBar*>()) {
            if (bar->isHidden() || bar->minimum() == bar->maximum()) {
                continue;
            }
            const QStyleOptionSlider option = optionOf(bar);
            const auto part = [&](QStyle::SubControl control) {
                return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, control, bar);
            };
            const QRect handle = part(QStyle::SC_ScrollBarSlider);
            // The groove beside the handle, on its longer side.
            const QRect before = part(QStyle::SC_ScrollBarSubPage);
            const QRect after = part(QStyle::SC_ScrollBarAddPage);
            const auto length = [bar](const QRect& rect) {
                return bar->orientation() == Qt::Horizontal ? rect.width() : rect.height();
            };
            const QRect groove = length(before) >= length(after) ? before : after;
            if (length(groove) < 4) {
                continue;
            }
            const QImage image = shot(bar);
            const QRgb handleColor = image.pixel(deviceCentre(handle, ratio()));
            const QRgb grooveColor = image.pixel(deviceCentre(groove, ratio()));
            const double ratioFound = contrast(handleColor, grooveColor);
            measured.insert(ownerOf(bar));
            if (ratioFound < LeastContrast) {
                faults.append(QStringLiteral("%1 %2: handle %3 on groove %4, %5:1")
                                  .arg(ownerOf(bar), when, rgb(handleColor), rgb(grooveColor))
                                  .arg(ratioFound, 0, 'f', 2));
            }
        }
    }

private slots:
    // At start and after every selection, on every page: the pages' bars, a memo's once its text reaches
    // below it, and the detail pane's if the notes ever reach beyond it.
    void scrollBarHandlesStandOutFromTheGroove() {
        QSet<QString> measured;
        QStringList faults;
        for (toolkit::TabSheet* page : {form->TabSheet1, form->TabSheet2, form->TabSheet3}) {
            form->PageControl1->setActivePage(page);
            measureScrollBars(QStringLiteral("at start"), measured, faults);
        }
        for (int tile = 1; tile <= 69; ++tile) {
            form->SelectModel(tile);
            measureScrollBars(QStringLiteral("after selecting %1").arg(tile), measured, faults);
        }
        // The catalogue's texts may all fit their memos; a text that reaches below both shows their handles.
        const QString longText = QStringList(40, QStringLiteral("Строка текста")).join(QStringLiteral("\r\n"));
        form->Memo1->setText(longText);
        form->Memo2->setText(longText);
        measureScrollBars(QStringLiteral("with a long text"), measured, faults);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        for (const char* bar : {"ScrollBox2 vertical", "ScrollBox3 vertical", "Memo1 vertical", "Memo2 vertical"}) {
            QVERIFY2(measured.contains(QLatin1String(bar)), bar);
        }
    }

    void keyboardFocusOnTheTabsStandsOut_data() {
        QTest::addColumn<int>("page");
        QTest::newRow("continuation") << 0;
        QTest::newRow("reversal") << 1;
        QTest::newRow("help") << 2;
    }

    // The focus reaches the tabs by the Tab key, as a keyboard user moves it. What changes on the tab row
    // when the focus comes and goes is the mark: each of its pixels against what it covers.
    void keyboardFocusOnTheTabsStandsOut() {
        QFETCH(int, page);
        auto* tabs = form->PageControl1->findChild<QTabBar*>(QStringLiteral("tabs"));
        QVERIFY(tabs != nullptr);
        for (int step = 0; step < 3; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QVERIFY(form->PageControl1->hasFocus());
        QTest::keyClick(form->PageControl1, Qt::Key_Home);
        for (int step = 0; step < page; ++step) {
            QTest::keyClick(form->PageControl1, Qt::Key_Right);
        }
        QCOMPARE(tabs->currentIndex(), page);
        const QImage focused = shot(tabs);
        QTest::keyClick(form->PageControl1, Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(form->Memo3->hasFocus());
        const QImage unfocused = shot(tabs);
        QCOMPARE(focused.size(), unfocused.size());

        QRect mark;
        QStringList faults;
        for (int y = 0; y < focused.height(); ++y) {
            for (int x = 0; x < focused.width(); ++x) {
                const QRgb shown = focused.pixel(x, y);
                const QRgb beneath = unfocused.pixel(x, y);
                if (shown == beneath) {
                    continue;
                }
                mark |= QRect(x, y, 1, 1);
                if (contrast(shown, beneath) < LeastContrast && faults.size() < 10) {
                    faults.append(QStringLiteral("(%1, %2): %3 on %4, %5:1")
                                      .arg(x)
                                      .arg(y)
                                      .arg(rgb(shown), rgb(beneath))
                                      .arg(contrast(shown, beneath), 0, 'f', 2));
                }
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(", "))));
        // The mark rings the current tab's caption: inside the tab, most of its width and half its height.
        const QRect tab = tabs->tabRect(page);
        const QRect deviceTab(QPoint(static_cast<int>(std::floor(tab.left() * ratio())),
                                     static_cast<int>(std::floor(tab.top() * ratio()))),
                              QPoint(static_cast<int>(std::ceil((tab.right() + 1) * ratio())) - 1,
                                     static_cast<int>(std::ceil((tab.bottom() + 1) * ratio())) - 1));
        QVERIFY2(
            deviceTab.contains(mark),
            qPrintable(
                QStringLiteral("mark %1,%2 %3x%4").arg(mark.x()).arg(mark.y()).arg(mark.width()).arg(mark.height())));
        QVERIFY(mark.width() >= deviceTab.width() * 3 / 4);
        QVERIFY(mark.height() >= deviceTab.height() / 2);
    }

    // In the tallest window the help page's box leaves room below it, which shows the window's colour.
    void helpPageBelowItsBoxHasTheWindowColor() {
        form->resize(form->width(), form->maximumHeight());
        form->PageControl1->setActivePage(form->TabSheet3);
        const QRect sheet(form->TabSheet3->mapTo(form.get(), QPoint(0, 0)), form->TabSheet3->size());
        const int boxBottom = form->ScrollBox4->mapTo(form.get(), QPoint(0, form->ScrollBox4->height())).y();
        const QRect below(QPoint(sheet.left(), boxBottom), sheet.bottomRight());
        QVERIFY2(below.height() > 300, "the window is not tall");
        const QImage image = shot(form.get());
        const QRgb face = toolkit::clBtnFace().rgb();
        // Whole device pixels inside the logical rectangle.
        const int left = static_cast<int>(std::ceil(below.left() * ratio()));
        const int top = static_cast<int>(std::ceil(below.top() * ratio()));
        const int right = static_cast<int>(std::floor((below.right() + 1) * ratio()));
        const int bottom = static_cast<int>(std::floor((below.bottom() + 1) * ratio()));
        int other = 0;
        QRgb first = face;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                if (image.pixel(x, y) != face) {
                    first = other++ == 0 ? image.pixel(x, y) : first;
                }
            }
        }
        QVERIFY2(other == 0, qPrintable(QStringLiteral("%1 pixels differ from the button face %2, such as %3")
                                            .arg(other)
                                            .arg(rgb(face), rgb(first))));
    }

    // Qt's raster engine can hand a fill to its pool of worker threads, which stay for a while after. Every
    // page is painted, every tile selected and painted, the window made tall and the tabs focused: no
    // thread is left that was not there before the first paint.
    void paintingStartsNoThread() {
        form->resize(form->width(), form->maximumHeight());
        for (toolkit::TabSheet* page : {form->TabSheet1, form->TabSheet2, form->TabSheet3}) {
            form->PageControl1->setActivePage(page);
            form->repaint();
            paint();
        }
        for (int tile = 1; tile <= 69; ++tile) {
            support::clickTile(*form, tile);
            paint();
            form->repaint();
        }
        form->Memo3->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(form->Memo3, Qt::Key_Tab);
        paint();
        QVERIFY(form->PageControl1->hasFocus());
        form->resize(form->width(), form->minimumHeight());
        paint();
        const QStringList after = threads();
        QVERIFY2(after.size() <= threadsBefore.size(),
                 qPrintable(QStringLiteral("before: %1; after: %2")
                                .arg(threadsBefore.join(QStringLiteral(", ")), after.join(QStringLiteral(", ")))));
    }
};

QTEST_MAIN(LookTest)
#include "tst_look.moc"
