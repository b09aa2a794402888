// The random-event soak: 20,000 clicks, wheel turns, keys, page switches and resizes, delivered to the
// window's QWindow at window coordinates, so that Qt's own hit-testing decides which control gets each one:
// mouse buttons and keys enter through the window system's entry points (qt_handleMouseEvent,
// qt_handleKeyEvent, as QTest uses them), and a wheel turn is a QWheelEvent sent to the QWindow, where Qt's
// widget window finds the child under the point as it does for a real turn.
//
// Its parts: soak/soakevents.* draws the events from a seed, soak/soakmodel.* is the window as the soak
// expects it (by the tests' tile table) and follows each event, soak/soakchecks.* compares the window with
// the model after every event. This file delivers the events and keeps count of what the run reached.
//
// TARVENA_SOAK_SEED=<n> replays one seed; TARVENA_SOAK_EVENTS=<n> sets the number of events of a run.

#include "Unit1.h"
#include "catalogue.h"
#include "formtest.h"
#include "memo.h"
#include "pagecontrol.h"
#include "scrollbox.h"
#include "soak/soakchecks.h"
#include "soak/soakevents.h"
#include "soak/soakmodel.h"

#include <QApplication>
#include <QStyle>
#include <QStyleHints>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <memory>

using namespace soak;

namespace {

// What the soak has reached: every tile selected, both ends of both pages, every kind of event.
struct Coverage {
    std::bitset<catalogue::LastTile + 1> selected;
    std::array<bool, 2> reachedTop{};
    std::array<bool, 2> reachedBottom{};
    std::array<int, KindCount> events{};
    std::array<int, HitKinds> clicksOn{};
    std::array<int, FavouredDeltas.size()> favoured{};
    int selections = 0;
    int scrollBarClicks = 0;
    int pageMoves = 0;

    [[nodiscard]] QString missing() const {
        QStringList gaps;
        for (int tile = catalogue::FirstTile; tile <= catalogue::LastTile; ++tile) {
            if (!selected.test(static_cast<std::size_t>(tile))) {
                gaps << QStringLiteral("tile %1 never selected").arg(tile);
            }
        }
        for (std::size_t page = 0; page < 2; ++page) {
            const char* name = page == 0 ? "continuation" : "reversal";
            if (!reachedTop[page]) {
                gaps << QStringLiteral("%1 page never at its top").arg(QLatin1String(name));
            }
            if (!reachedBottom[page]) {
                gaps << QStringLiteral("%1 page never at its bottom").arg(QLatin1String(name));
            }
        }
        for (std::size_t kind = 0; kind < KindCount; ++kind) {
            if (events[kind] == 0) {
                gaps << QStringLiteral("no %1 event").arg(QLatin1String(KindNames[kind]));
            }
        }
        for (std::size_t what = 0; what < HitKinds; ++what) {
            if (clicksOn[what] == 0) {
                gaps << QStringLiteral("no click on %1").arg(QLatin1String(HitNames[what]));
            }
        }
        for (std::size_t delta = 0; delta < FavouredDeltas.size(); ++delta) {
            if (favoured[delta] == 0) {
                gaps << QStringLiteral("no wheel delta %1").arg(FavouredDeltas[delta]);
            }
        }
        return gaps.join(QStringLiteral("; "));
    }

    [[nodiscard]] QString summary() const {
        QStringList kinds;
        for (std::size_t kind = 0; kind < KindCount; ++kind) {
            kinds << QStringLiteral("%1 %2").arg(QLatin1String(KindNames[kind])).arg(events[kind]);
        }
        QStringList places;
        for (std::size_t what = 0; what < HitKinds; ++what) {
            places << QStringLiteral("%1 %2").arg(QLatin1String(HitNames[what])).arg(clicksOn[what]);
        }
        QStringList deltas;
        for (std::size_t delta = 0; delta < FavouredDeltas.size(); ++delta) {
            deltas << QStringLiteral("%1 x%2").arg(FavouredDeltas[delta]).arg(favoured[delta]);
        }
        return QStringLiteral("events: %1\n  clicks on: %2\n  favoured wheel deltas: %3\n  %4 selections, all %5 "
                              "tiles; %6 scroll bar clicks; %7 wheel turns that moved a page; both ends of both "
                              "pages reached")
            .arg(kinds.join(QStringLiteral(", ")), places.join(QStringLiteral(", ")), deltas.join(QStringLiteral(", ")))
            .arg(selections)
            .arg(selected.count())
            .arg(scrollBarClicks)
            .arg(pageMoves);
    }
};

class Soak {
public:
    Soak(std::uint64_t seed, int events)
        : seed_(seed)
        , events_(events)
        , generator_(seed)
        , form_(std::make_unique<TForm1>()) {}

    // Runs the events; returns the first failure, or an empty text when every check held.
    QString run() {
        form_->show();
        if (!QTest::qWaitForWindowActive(form_.get())) {
            return QStringLiteral("the window did not become active");
        }
        window_ = form_->windowHandle();
        model_.scrollBarExtent = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // The tabs' widths are the style's; they are read once and never change afterwards.
        for (int tab = 0; tab < 3; ++tab) {
            model_.tabs[static_cast<std::size_t>(tab)] = form_->PageControl1->tabRect(tab) & TabRow;
        }
        if (QString failure = checkAll(*form_, model_); !failure.isEmpty()) {
            return QStringLiteral("before the first event: ") + failure;
        }
        for (int number = 1; number <= events_; ++number) {
            const Event event = generator_.draw(model_);
            history_.push_back(event);
            if (history_.size() > 6) {
                history_.pop_front();
            }
            QString failure = deliver(event);
            // The pane keeps its position unless its range shrinks below it.
            model_.panePosition = std::min(model_.panePosition, form_->ScrollBox1->maxVertPosition());
            if (failure.isEmpty()) {
                failure = checkAll(*form_, model_);
            }
            if (!failure.isEmpty()) {
                return report(number, failure);
            }
            noteCoverage(event);
            // Input comes in bursts, as from a quick hand: the window repaints after each burst.
            if (--untilRepaint_ == 0) {
                QCoreApplication::processEvents();
                untilRepaint_ = generator_.burstLength();
            }
        }
        return {};
    }

    [[nodiscard]] const Coverage& coverage() const { return coverage_; }

private:
    [[nodiscard]] QWidget* boxOfPage(int page) const { return form_->pageBox(static_cast<catalogue::ModelPage>(page)); }

    // Input goes in as the window system hands it to Qt; the window then finds the control under the point.
    void clickWindow(QPoint point) {
        const QPointF global = window_->mapToGlobal(QPointF(point));
        qt_handleMouseEvent(window_, point, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                            Qt::NoModifier, ++timestamp_);
        qt_handleMouseEvent(window_, point, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                            Qt::NoModifier, ++timestamp_);
        // Clicks stay single: the next one comes after the double-click interval.
        timestamp_ += QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1;
    }

    void typeKey(int key, const QString& typed, Qt::KeyboardModifiers keys) {
        qt_handleKeyEvent(window_, QEvent::KeyPress, key, keys, typed);
        qt_handleKeyEvent(window_, QEvent::KeyRelease, key, keys, typed);
    }

    QString deliver(const Event& event) {
        switch (event.kind) {
        case Kind::Click:
        case Kind::PageSwitch:
            return deliverClick(event);
        case Kind::Wheel:
            return deliverWheel(event);
        case Kind::Tab:
        case Kind::ShiftTab:
            return deliverTab(event.kind == Kind::Tab);
        case Kind::Typing:
            return deliverTyping(event);
        case Kind::Resize:
            form_->resize(event.size);
            model_.resize(event.size);
            return {};
        }
        return {};
    }

    QString deliverClick(const Event& event) {
        const Hit hit = model_.hitAt(event.point);
        coverage_.clicksOn[static_cast<std::size_t>(hit.what)]++;
        clickWindow(event.point);
        switch (hit.what) {
        case Hit::Picture:
            model_.selected = hit.number;
            coverage_.selected.set(static_cast<std::size_t>(hit.number));
            coverage_.selections++;
            if (QWidget* box = boxOfPage(pageOfTile(hit.number)); QApplication::focusWidget() != box) {
                return QStringLiteral("the click on picture %1 left the focus in %2, not in %3")
                    .arg(hit.number)
                    .arg(nameOf(QApplication::focusWidget()), box->objectName());
            }
            break;
        case Hit::Tab:
            model_.page = hit.number;
            if (QApplication::focusWidget() != form_->PageControl1) {
                return QStringLiteral("the click on tab %1 left the focus in %2")
                    .arg(hit.number)
                    .arg(nameOf(QApplication::focusWidget()));
            }
            break;
        case Hit::ScrollBar:
            coverage_.scrollBarClicks++;
            model_.position[static_cast<std::size_t>(hit.number)] = model_.afterBarClick(hit.number, hit.onBar);
            break;
        default:
            break;
        }
        // The detail pane moves only by its own scroll bars, which the soak does not lay out itself.
        if (hit.what == Hit::Pane) {
            model_.panePosition = form_->ScrollBox1->vertPosition();
        }
        return {};
    }

    QString deliverWheel(const Event& event) {
        QWidget* focus = QApplication::focusWidget();
        QWheelEvent wheel(QPointF(event.point), QPointF(window_->mapToGlobal(event.point)), QPoint(), event.angle,
                          event.buttons, event.keys, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window_, &wheel);
        const std::int32_t delta =
            event.angle.y() != 0 ? event.angle.y() : (event.keys.testFlag(Qt::AltModifier) ? event.angle.x() : 0);
        for (int page : {ContinuationPage, ReversalPage}) {
            QWidget* box = boxOfPage(page);
            if (delta != 0 && focus != nullptr && (focus == box || box->isAncestorOf(focus)) &&
                model_.turn(page, delta)) {
                coverage_.pageMoves++;
            }
        }
        return {};
    }

    // Tab walks Memo1, Memo2, Memo3 and the page tabs round; from a page's scroll box, which is no stop of
    // its own, it goes on to the next stop after it (Memo1) or back to the one before it (the tabs).
    QString deliverTab(bool forward) {
        const std::array<QWidget*, 4> stops{form_->Memo1, form_->Memo2, form_->Memo3, form_->PageControl1};
        QWidget* from = QApplication::focusWidget();
        const auto at = std::find(stops.begin(), stops.end(), from);
        QWidget* expected = forward ? stops.front() : stops.back();
        if (at != stops.end()) {
            const auto index = static_cast<std::size_t>(at - stops.begin());
            expected = stops[(index + (forward ? 1 : stops.size() - 1)) % stops.size()];
        }
        if (forward) {
            typeKey(Qt::Key_Tab, QStringLiteral("\t"), Qt::NoModifier);
        } else {
            typeKey(Qt::Key_Backtab, QString(), Qt::ShiftModifier);
        }
        if (QApplication::focusWidget() != expected) {
            return QStringLiteral("%1 from %2 gave the focus to %3, not to %4")
                .arg(forward ? QStringLiteral("Tab") : QStringLiteral("Shift+Tab"), nameOf(from),
                     nameOf(QApplication::focusWidget()), nameOf(expected));
        }
        return {};
    }

    QString deliverTyping(const Event& event) {
        QWidget* focus = QApplication::focusWidget();
        const bool onTabs = focus == form_->PageControl1;
        int onBox = -1;
        for (int page : {ContinuationPage, ReversalPage, HelpPage}) {
            if (focus != nullptr && focus == boxOfPage(page)) {
                onBox = page;
            }
        }
        typeKey(event.key, event.typed, event.keys);
        const Qt::KeyboardModifiers held = event.keys & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const bool ctrlTab = (event.key == Qt::Key_Tab || event.key == Qt::Key_Backtab) && held == Qt::ControlModifier;
        if (ctrlTab && (onTabs || onBox >= 0)) {
            model_.cyclePages(event.key == Qt::Key_Backtab || event.keys.testFlag(Qt::ShiftModifier));
        } else if (onTabs) {
            model_.pageKey(event.key);
        } else if (onBox >= 0) {
            model_.boxKey(onBox, event.key, event.keys);
        }
        return {};
    }

    void noteCoverage(const Event& event) {
        coverage_.events[static_cast<std::size_t>(event.kind)]++;
        if (event.favoured >= 0) {
            coverage_.favoured[static_cast<std::size_t>(event.favoured)]++;
        }
        for (int page : {ContinuationPage, ReversalPage}) {
            const auto index = static_cast<std::size_t>(page);
            const int largest = maxPosition(page, model_.height);
            if (model_.position[index] == 0) {
                coverage_.reachedTop[index] = true;
            }
            if (largest > 0 && model_.position[index] == largest) {
                coverage_.reachedBottom[index] = true;
            }
        }
    }

    [[nodiscard]] QString report(int number, const QString& failure) const {
        QStringList recent;
        for (const Event& event : history_) {
            recent << event.describe();
        }
        return QStringLiteral("seed %1, event %2: %3\n  last events: %4\n  replay: TARVENA_SOAK_SEED=%1 "
                              "TARVENA_SOAK_EVENTS=%2")
            .arg(seed_)
            .arg(number)
            .arg(failure, recent.join(QStringLiteral(" | ")));
    }

    std::uint64_t seed_;
    int events_;
    EventGenerator generator_;
    std::unique_ptr<TForm1> form_;
    QWindow* window_ = nullptr;
    Model model_;
    Coverage coverage_;
    std::deque<Event> history_;
    int timestamp_ = 0;
    int untilRepaint_ = 1;
};

} // namespace

class SoakTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { support::startAsTheProgram(); }

    void soak_data() {
        QTest::addColumn<quint64>("seed");
        bool replay = false;
        const quint64 given = qEnvironmentVariable("TARVENA_SOAK_SEED").toULongLong(&replay);
        if (replay) {
            QTest::addRow("seed %llu", given) << given;
            return;
        }
        QTest::addRow("seed 20240617") << quint64{20240617};
    }

    void soak() {
        QFETCH(quint64, seed);
        bool given = false;
        int events = qEnvironmentVariableIntValue("TARVENA_SOAK_EVENTS", &given);
        if (!given || events <= 0) {
            events = 20000;
        }
        Soak soak(seed, events);
        const QString failure = soak.run();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        // A run counts only if it reached everything it is meant to exercise.
        const QString missing = soak.coverage().missing();
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("seed %1 did not cover: %2").arg(seed).arg(missing)));
        qInfo("seed %llu, %d events, every check held after each; %s", static_cast<unsigned long long>(seed), events,
              qPrintable(soak.coverage().summary()));
    }
};

QTEST_MAIN(SoakTest)
#include "tst_soak.moc"
