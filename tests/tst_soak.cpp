// The random-event soak: 20,000 clicks, wheel turns, keys, page switches and resizes, delivered to the
// window's QWindow at window coordinates, so that Qt's own hit-testing decides which control gets each one:
// mouse buttons and keys enter through the window system's entry points (qt_handleMouseEvent,
// qt_handleKeyEvent, as QTest uses them), and a wheel turn is a QWheelEvent sent to the QWindow, where Qt's
// widget window finds the child under the point as it does for a real turn. The soak keeps its own model of
// the window (the tile grid, the page shown, the scroll positions, the last selection), knows from it what
// each click hits, and after every event checks the window against it.
//
// TARVENA_SOAK_SEED=<n> replays one seed; TARVENA_SOAK_EVENTS=<n> sets the number of events of a run.

#include "Unit1.h"
#include "catalogue.h"
#include "colors.h"
#include "label.h"
#include "memo.h"
#include "pagecontrol.h"
#include "panel.h"
#include "picture.h"
#include "scrollbox.h"
#include "style.h"
#include "tabsheet.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <limits>
#include <memory>
#include <random>

using catalogue::HighlightKind;

namespace {

// The window's fixed layout as the soak knows it, in client coordinates.
constexpr int ClientWidth = 904;
constexpr int MinClientHeight = 546;
constexpr int MaxClientHeight = 878;
constexpr int PageControlWidth = 441;
// The page area inside the page control, and the border of the page scroll boxes.
constexpr int PageLeft = 4;
constexpr int PageTop = 24;
constexpr int PageWidth = 433;
constexpr int PageBottomInset = 4;
constexpr int Border = 2;
constexpr QSize HelpBoxSize{433, 529};
constexpr int TileSize = 130;
constexpr QRect TabRow{2, 0, PageControlWidth - 4, 24};

// The two scrolling pages: continuation (0) and reversal (1). The help page (2) never scrolls.
constexpr int ContinuationPage = 0;
constexpr int ReversalPage = 1;
constexpr int HelpPage = 2;
constexpr std::array<int, 2> ContentHeight{813, 2310};
constexpr std::array<int, 2> StartPosition{299, 48};
constexpr std::array<int, 2> WheelDivisor{20, 10};
// The line step of the toolkit's scroll bar arrows.
constexpr int ArrowStep = 8;

constexpr std::array<QRect, 3> LegendPanels{QRect(32, 176, 185, 41), QRect(32, 224, 185, 41), QRect(32, 272, 185, 41)};

int pageOfTile(int tile) {
    return tile <= 17 ? ContinuationPage : (tile <= 67 ? ReversalPage : HelpPage);
}

// The grid: columns at 3, 139 and 275, and the exceptions of the reversal page one by one.
QPoint tileOrigin(int tile) {
    constexpr std::array<int, 3> columns{3, 139, 275};
    if (tile <= 17) {
        const int index = tile - 1;
        return {columns[static_cast<std::size_t>(index % 3)], 3 + 136 * (index / 3)};
    }
    if (tile <= 67) {
        const int index = tile - 18;
        int x = columns[static_cast<std::size_t>(index % 3)];
        int y = index < 3 ? 3 : 136 * (index / 3);
        if (tile >= 29 && tile <= 65 && (tile - 29) % 3 == 0 && tile != 62) {
            x = 274;
        }
        if (tile == 58 || tile == 61 || tile == 64 || tile == 67) {
            y += 2;
        }
        return {x, y};
    }
    return {tile == 68 ? 3 : 136, 3};
}

// Where the picture lies on its frame; the rest of the frame is bevel.
QRect pictureOnFrame(int tile) {
    if (tile == 1 || tile >= 18) {
        return {1, 1, 128, 128};
    }
    if (tile == 2 || tile == 3 || tile == 7) {
        return {0, 0, 129, 129};
    }
    return {0, 0, TileSize, TileSize};
}

int visibleHeight(int clientHeight) {
    return clientHeight - PageTop - PageBottomInset - 2 * Border;
}

int maxPosition(int page, int clientHeight) {
    return std::max(0, ContentHeight[static_cast<std::size_t>(page)] - visibleHeight(clientHeight));
}

// The step of a wheel turn: the delta divided by the page's divisor, a half going to the even neighbour.
long long wheelStep(std::int32_t delta, int divisor) {
    const long long quotient = delta / divisor;
    const long long twiceRest = 2LL * (delta % divisor);
    const long long sign = delta < 0 ? -1 : 1;
    if (std::abs(twiceRest) > divisor || (std::abs(twiceRest) == divisor && quotient % 2 != 0)) {
        return quotient + sign;
    }
    return quotient;
}

QString text(std::string_view view) {
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

QColor colour(catalogue::Rgb rgb) {
    return {rgb.red, rgb.green, rgb.blue};
}

// The frame colours a selection leaves; tile 0 stands for no selection yet.
std::array<QColor, 70> expectedColours(int selected) {
    std::array<QColor, 70> colours;
    colours.fill(colour(catalogue::DefaultTileColor));
    if (selected == 0) {
        return colours;
    }
    const catalogue::ModelEntry& entry = catalogue::EntryOf(selected);
    for (const int tile : entry.pairTiles) {
        colours[static_cast<std::size_t>(tile)] = colour(catalogue::HighlightColor(HighlightKind::Pair));
    }
    for (const int tile : entry.linkTiles) {
        colours[static_cast<std::size_t>(tile)] = colour(catalogue::HighlightColor(HighlightKind::Link));
    }
    for (const int tile : entry.transitionTiles) {
        colours[static_cast<std::size_t>(tile)] = colour(catalogue::HighlightColor(HighlightKind::Transition));
    }
    return colours;
}

// What lies under a point of the client area, by the soak's own table of the layout.
struct Hit {
    enum What { Picture, Bevel, Legend, Silver, ScrollBar, Tab, Pane, Elsewhere } what = Elsewhere;
    int number = 0;
    QPoint onBar;
};
constexpr int HitKinds = 8;
constexpr std::array<const char*, HitKinds> HitNames{"pictures",    "bevels", "legend panels", "silver areas",
                                                     "scroll bars", "tabs",   "detail pane",   "frames and tab row"};

// The wheel deltas drawn more often than the rest of the signed 32-bit range.
constexpr std::array<std::int32_t, 9> FavouredDeltas{
    0, 1, -1, 119, -119, 120, -120, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};

enum class Kind { Click, Wheel, Tab, ShiftTab, Typing, PageSwitch, Resize };
constexpr int KindCount = 7;
constexpr std::array<const char*, KindCount> KindNames{"click",  "wheel",       "Tab",   "Shift+Tab",
                                                       "typing", "page switch", "resize"};

// One event as drawn, kept to be told when a check fails.
struct Event {
    Kind kind = Kind::Click;
    QPoint point;
    QPoint angle;
    Qt::KeyboardModifiers keys;
    Qt::MouseButtons buttons;
    int key = 0;
    QString typed;
    QSize size;

    [[nodiscard]] QString describe() const {
        const QString modifiers = QStringLiteral(" modifiers 0x%1").arg(keys.toInt(), 0, 16);
        switch (kind) {
        case Kind::Click:
            return QStringLiteral("click at %1,%2").arg(point.x()).arg(point.y());
        case Kind::PageSwitch:
            return QStringLiteral("click on the tab at %1,%2").arg(point.x()).arg(point.y());
        case Kind::Wheel:
            return QStringLiteral("wheel angle %1,%2 at %3,%4 buttons 0x%5")
                       .arg(angle.x())
                       .arg(angle.y())
                       .arg(point.x())
                       .arg(point.y())
                       .arg(buttons.toInt(), 0, 16) +
                   modifiers;
        case Kind::Tab:
            return QStringLiteral("Tab");
        case Kind::ShiftTab:
            return QStringLiteral("Shift+Tab");
        case Kind::Typing:
            return QStringLiteral("key 0x%1 text \"%2\"").arg(key, 0, 16).arg(typed) + modifiers;
        case Kind::Resize:
            return QStringLiteral("resize to %1x%2").arg(size.width()).arg(size.height());
        }
        return {};
    }
};

// What the soak has reached: every tile selected, both ends of both pages, every kind of event.
struct Coverage {
    std::bitset<70> selected;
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
        for (int tile = 1; tile <= 69; ++tile) {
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

// The window as the soak expects it.
struct Model {
    int height = MinClientHeight;
    int page = ReversalPage;
    std::array<int, 2> position = StartPosition;
    int selected = 0;
    int panePosition = 0;
};

class Soak {
public:
    Soak(std::uint64_t seed, int events)
        : seed_(seed)
        , events_(events)
        , random_(seed)
        , form_(std::make_unique<TForm1>()) {}

    // Runs the events; returns the first failure, or an empty text when every check held.
    QString run() {
        form_->show();
        if (!QTest::qWaitForWindowActive(form_.get())) {
            return QStringLiteral("the window did not become active");
        }
        window_ = form_->windowHandle();
        extent_ = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // The tabs' widths are the style's; they are read once and never change afterwards. The row that
        // shows them is 20 px high and cuts off what the style would draw below.
        for (int tab = 0; tab < 3; ++tab) {
            tabs_[static_cast<std::size_t>(tab)] = form_->PageControl1->tabRect(tab) & TabRow;
        }
        if (QString failure = check(); !failure.isEmpty()) {
            return QStringLiteral("before the first event: ") + failure;
        }
        for (int number = 1; number <= events_; ++number) {
            const Event event = draw();
            history_.push_back(event);
            if (history_.size() > 6) {
                history_.pop_front();
            }
            QString failure = deliver(event);
            if (failure.isEmpty()) {
                failure = check();
            }
            if (!failure.isEmpty()) {
                return report(number, failure);
            }
            noteCoverage();
            // Input comes in bursts, as from a quick hand: the window repaints after each burst.
            if (--untilRepaint_ == 0) {
                QCoreApplication::processEvents();
                untilRepaint_ = uniform(1, 24);
            }
        }
        return {};
    }

    [[nodiscard]] const Coverage& coverage() const { return coverage_; }

private:
    // --- drawing events ---------------------------------------------------------------------------------

    std::uint64_t next() { return random_(); }
    int uniform(int low, int high) {
        const auto span = static_cast<std::uint64_t>(static_cast<long long>(high) - low + 1);
        return static_cast<int>(low + static_cast<long long>(next() % span));
    }
    bool chance(int percent) { return uniform(0, 99) < percent; }

    QPoint anywhere() { return {uniform(0, ClientWidth - 1), uniform(0, model_.height - 1)}; }

    QPoint clickPoint() {
        const int where = uniform(0, 99);
        if (where < 60) {
            return {uniform(PageLeft, PageLeft + PageWidth - 1), uniform(PageTop, model_.height - PageBottomInset - 1)};
        }
        if (where < 70) {
            return {uniform(0, PageControlWidth - 1), uniform(0, PageTop - 1)};
        }
        if (where < 85) {
            return {uniform(PageControlWidth, ClientWidth - 1), uniform(0, model_.height - 1)};
        }
        return anywhere();
    }

    std::int32_t wheelDelta() {
        const int how = uniform(0, 99);
        if (how < 55) {
            const auto index = static_cast<std::size_t>(uniform(0, static_cast<int>(FavouredDeltas.size()) - 1));
            coverage_.favoured[index]++;
            return FavouredDeltas[index];
        }
        if (how < 80) {
            return uniform(-1000, 1000);
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(next()));
    }

    Qt::KeyboardModifiers someModifiers() {
        Qt::KeyboardModifiers keys;
        keys.setFlag(Qt::ShiftModifier, chance(20));
        keys.setFlag(Qt::ControlModifier, chance(15));
        return keys;
    }

    Event draw() {
        Event event;
        const int roll = uniform(0, 99);
        if (roll < 42) {
            event.kind = Kind::Click;
            event.point = clickPoint();
        } else if (roll < 67) {
            event.kind = Kind::Wheel;
            event.point = anywhere();
            const std::int32_t delta = wheelDelta();
            event.keys = someModifiers();
            const int shape = uniform(0, 99);
            if (shape < 80) {
                event.angle = QPoint(chance(10) ? uniform(-240, 240) : 0, delta);
            } else if (shape < 92) {
                // A vertical wheel turned with Alt held arrives as a horizontal one.
                event.angle = QPoint(delta, 0);
                event.keys |= Qt::AltModifier;
            } else {
                event.angle = QPoint(delta, 0);
            }
            if (chance(10)) {
                event.buttons = chance(50) ? Qt::LeftButton : Qt::RightButton;
            }
        } else if (roll < 72) {
            event.kind = Kind::Tab;
        } else if (roll < 77) {
            event.kind = Kind::ShiftTab;
        } else if (roll < 86) {
            event.kind = Kind::Typing;
            drawTyping(event);
        } else if (roll < 93) {
            event.kind = Kind::PageSwitch;
            const QRect tab = tabs_[static_cast<std::size_t>(uniform(0, 2))];
            event.point = {uniform(tab.left(), tab.right()), uniform(tab.top(), tab.bottom())};
        } else {
            event.kind = Kind::Resize;
            const int how = uniform(0, 99);
            const int height = how < 60   ? uniform(MinClientHeight, MaxClientHeight)
                               : how < 80 ? uniform(0, MinClientHeight - 1)
                                          : uniform(MaxClientHeight + 1, 3000);
            event.size = QSize(chance(70) ? ClientWidth : uniform(0, 3000), height);
        }
        return event;
    }

    void drawTyping(Event& event) {
        static const QString cyrillic = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя");
        constexpr std::array<Qt::Key, 16> commands{Qt::Key_Tab,       Qt::Key_Backtab,  Qt::Key_Space,  Qt::Key_Return,
                                                   Qt::Key_Backspace, Qt::Key_Delete,   Qt::Key_Left,   Qt::Key_Right,
                                                   Qt::Key_Up,        Qt::Key_Down,     Qt::Key_Home,   Qt::Key_End,
                                                   Qt::Key_PageUp,    Qt::Key_PageDown, Qt::Key_Escape, Qt::Key_Insert};
        event.keys = someModifiers();
        const int how = uniform(0, 99);
        if (how < 40) {
            const int letter = uniform(0, 25);
            event.key = Qt::Key_A + letter;
            const QChar typed(QLatin1Char(static_cast<char>('a' + letter)));
            event.typed = event.keys.testFlag(Qt::ShiftModifier) ? typed.toUpper() : typed;
        } else if (how < 55) {
            const QChar typed = cyrillic.at(uniform(0, static_cast<int>(cyrillic.size()) - 1));
            event.key = typed.toUpper().unicode();
            event.typed = event.keys.testFlag(Qt::ShiftModifier) ? typed.toUpper() : typed;
        } else if (how < 65) {
            const int digit = uniform(0, 9);
            event.key = Qt::Key_0 + digit;
            event.typed = QString::number(digit);
        } else {
            event.key = commands[static_cast<std::size_t>(uniform(0, static_cast<int>(commands.size()) - 1))];
            if (event.key == Qt::Key_Space) {
                event.typed = QStringLiteral(" ");
            } else if (event.key == Qt::Key_Return) {
                event.typed = QStringLiteral("\r");
            }
        }
        if (event.keys.testFlag(Qt::ControlModifier)) {
            event.typed.clear();
        }
    }

    // --- the soak's own hit-testing -----------------------------------------------------------------------

    [[nodiscard]] Hit hitAt(QPoint point) const {
        if (point.x() >= PageControlWidth) {
            return {Hit::Pane, 0, {}};
        }
        for (std::size_t tab = 0; tab < tabs_.size(); ++tab) {
            if (tabs_[tab].contains(point)) {
                return {Hit::Tab, static_cast<int>(tab), {}};
            }
        }
        const QRect page(PageLeft, PageTop, PageWidth, model_.height - PageTop - PageBottomInset);
        if (!page.contains(point)) {
            return {};
        }
        const bool help = model_.page == HelpPage;
        const QRect inner =
            QRect(page.topLeft(), help ? HelpBoxSize : page.size()).adjusted(Border, Border, -Border, -Border);
        const int position = help ? 0 : model_.position[static_cast<std::size_t>(model_.page)];
        const bool bar = !help && maxPosition(model_.page, model_.height) > 0;
        QRect view = inner;
        if (bar) {
            view.setWidth(inner.width() - extent_);
            const QRect barRect(view.right() + 1, inner.top(), extent_, inner.height());
            if (barRect.contains(point)) {
                return {Hit::ScrollBar, model_.page, point - barRect.topLeft()};
            }
        }
        // The page clips the help page's box, which is taller than the page at the lowest height.
        if (!(view & page).contains(point)) {
            return {};
        }
        const QPoint content = point - inner.topLeft() + QPoint(0, position);
        const int first = model_.page == ContinuationPage ? 1 : (model_.page == ReversalPage ? 18 : 68);
        const int last = model_.page == ContinuationPage ? 17 : (model_.page == ReversalPage ? 67 : 69);
        for (int tile = first; tile <= last; ++tile) {
            const QRect frame(tileOrigin(tile), QSize(TileSize, TileSize));
            if (frame.contains(content)) {
                const bool onPicture = pictureOnFrame(tile).contains(content - frame.topLeft());
                return {onPicture ? Hit::Picture : Hit::Bevel, tile, {}};
            }
        }
        if (help) {
            for (std::size_t legend = 0; legend < LegendPanels.size(); ++legend) {
                if (LegendPanels[legend].contains(content)) {
                    return {Hit::Legend, 70 + static_cast<int>(legend), {}};
                }
            }
        }
        return {Hit::Silver, 0, {}};
    }

    // Where a click on a page's scroll bar leaves the page: one line or one page towards the click, or
    // nothing on the slider. The bar's parts are the style's, laid out for the soak's own range and value.
    [[nodiscard]] int afterBarClick(int page, QPoint onBar) const {
        const int visible = visibleHeight(model_.height);
        const int largest = maxPosition(page, model_.height);
        const int position = model_.position[static_cast<std::size_t>(page)];
        QStyleOptionSlider option;
        option.orientation = Qt::Vertical;
        option.state = QStyle::State_Enabled;
        option.rect = QRect(0, 0, extent_, visible);
        option.minimum = 0;
        option.maximum = largest;
        option.sliderPosition = position;
        option.sliderValue = position;
        option.singleStep = ArrowStep;
        option.pageStep = visible;
        option.subControls = QStyle::SC_All;
        int change = 0;
        switch (QApplication::style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, onBar)) {
        case QStyle::SC_ScrollBarAddLine:
            change = ArrowStep;
            break;
        case QStyle::SC_ScrollBarSubLine:
            change = -ArrowStep;
            break;
        case QStyle::SC_ScrollBarAddPage:
            change = visible;
            break;
        case QStyle::SC_ScrollBarSubPage:
            change = -visible;
            break;
        default:
            break;
        }
        return std::clamp(position + change, 0, largest);
    }

    // --- delivering events and following them in the model ------------------------------------------------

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
        coverage_.events[static_cast<std::size_t>(event.kind)]++;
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
            model_.height = std::clamp(event.size.height(), MinClientHeight, MaxClientHeight);
            clampPositions();
            return {};
        }
        return {};
    }

    void clampPositions() {
        for (int page : {ContinuationPage, ReversalPage}) {
            int& position = model_.position[static_cast<std::size_t>(page)];
            position = std::min(position, maxPosition(page, model_.height));
        }
    }

    QString deliverClick(const Event& event) {
        const Hit hit = hitAt(event.point);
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
        case Hit::ScrollBar: {
            const int after = afterBarClick(hit.number, hit.onBar);
            coverage_.scrollBarClicks++;
            model_.position[static_cast<std::size_t>(hit.number)] = after;
            break;
        }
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
            if (delta != 0 && focus != nullptr && (focus == box || box->isAncestorOf(focus))) {
                int& position = model_.position[static_cast<std::size_t>(page)];
                const long long moved = position - wheelStep(delta, WheelDivisor[static_cast<std::size_t>(page)]);
                const int kept = static_cast<int>(std::clamp<long long>(moved, 0, maxPosition(page, model_.height)));
                if (kept != position) {
                    coverage_.pageMoves++;
                }
                position = kept;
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
        const bool onTabs = QApplication::focusWidget() == form_->PageControl1;
        typeKey(event.key, event.typed, event.keys);
        // The page control turns its pages by the arrow keys and Home and End.
        if (onTabs) {
            switch (event.key) {
            case Qt::Key_Left:
                model_.page = std::max(model_.page - 1, 0);
                break;
            case Qt::Key_Right:
                model_.page = std::min(model_.page + 1, HelpPage);
                break;
            case Qt::Key_Home:
                model_.page = 0;
                break;
            case Qt::Key_End:
                model_.page = HelpPage;
                break;
            default:
                break;
            }
        }
        return {};
    }

    // --- the checks after every event --------------------------------------------------------------------

    [[nodiscard]] QWidget* boxOfPage(int page) const {
        return page == ContinuationPage ? form_->ScrollBox2
                                        : (page == ReversalPage ? form_->ScrollBox3 : form_->ScrollBox4);
    }

    [[nodiscard]] static QString nameOf(const QWidget* widget) {
        return widget == nullptr ? QStringLiteral("nothing") : widget->objectName();
    }

    [[nodiscard]] QString check() {
        const std::array<QColor, 70> colours = expectedColours(model_.selected);
        for (std::size_t tile = 1; tile <= 69; ++tile) {
            if (form_->Panel[tile]->color() != colours[tile]) {
                return QStringLiteral("frame %1 shows %2, expected %3 (selected %4)")
                    .arg(tile)
                    .arg(form_->Panel[tile]->color().name(), colours[tile].name())
                    .arg(model_.selected);
            }
        }
        const std::array<HighlightKind, 3> legend{HighlightKind::Pair, HighlightKind::Transition, HighlightKind::Link};
        for (std::size_t index = 0; index < legend.size(); ++index) {
            if (form_->Panel[70 + index]->color() != colour(catalogue::HighlightColor(legend[index]))) {
                return QStringLiteral("legend panel %1 changed its colour").arg(70 + index);
            }
        }
        if (QString failure = checkDetail(); !failure.isEmpty()) {
            return failure;
        }
        if (QString failure = checkScrolling(); !failure.isEmpty()) {
            return failure;
        }
        if (form_->size() != QSize(ClientWidth, model_.height) ||
            form_->minimumSize() != QSize(ClientWidth, MinClientHeight) ||
            form_->maximumSize() != QSize(ClientWidth, MaxClientHeight)) {
            return QStringLiteral("the window is %1x%2, expected %3x%4")
                .arg(form_->width())
                .arg(form_->height())
                .arg(ClientWidth)
                .arg(model_.height);
        }
        if (form_->PageControl1->geometry() != QRect(0, 0, PageControlWidth, model_.height) ||
            form_->ScrollBox1->geometry() !=
                QRect(PageControlWidth, 0, ClientWidth - PageControlWidth, model_.height)) {
            return QStringLiteral("the panes do not fill the window's height %1").arg(model_.height);
        }
        toolkit::TabSheet* sheets[] = {form_->TabSheet1, form_->TabSheet2, form_->TabSheet3};
        if (form_->PageControl1->activePage() != sheets[model_.page] || !sheets[model_.page]->isVisible()) {
            return QStringLiteral("page %1 is shown, expected page %2")
                .arg(nameOf(form_->PageControl1->activePage()), sheets[model_.page]->objectName());
        }
        QWidget* focus = QApplication::focusWidget();
        const QWidget* const mayHoldFocus[] = {form_->Memo1,        form_->Memo2,      form_->Memo3,
                                               form_->PageControl1, form_->ScrollBox2, form_->ScrollBox3,
                                               form_->ScrollBox4};
        if (std::find(std::begin(mayHoldFocus), std::end(mayHoldFocus), focus) == std::end(mayHoldFocus)) {
            return QStringLiteral("the focus is in %1").arg(nameOf(focus));
        }
        return {};
    }

    [[nodiscard]] QString checkDetail() const {
        QString title = QStringLiteral("Название модели");
        QString signal;
        QString pair;
        QString transition;
        QString notes;
        std::array<QString, 3> memos;
        if (model_.selected != 0) {
            const catalogue::ModelEntry& entry = catalogue::EntryOf(model_.selected);
            title = text(entry.title);
            signal = text(entry.signal);
            pair = text(entry.pairName);
            transition = entry.transitionName ? text(*entry.transitionName) : QStringLiteral("Нет");
            memos = {text(entry.recognition), text(entry.strength), text(entry.confirmation)};
            for (const std::string_view line : entry.notes) {
                notes += QLatin1Char('\r') + text(line);
            }
        }
        const std::array<std::pair<const toolkit::Label*, const QString*>, 5> labels{{{form_->Label1, &title},
                                                                                      {form_->Label4, &signal},
                                                                                      {form_->Label5, &pair},
                                                                                      {form_->Label11, &transition},
                                                                                      {form_->Label6, &notes}}};
        for (const auto& [label, expected] : labels) {
            if (label->text() != *expected) {
                return QStringLiteral("%1 shows \"%2\", expected \"%3\"")
                    .arg(label->objectName(), label->text().left(60), expected->left(60));
            }
        }
        const toolkit::Memo* const shown[] = {form_->Memo1, form_->Memo2, form_->Memo3};
        for (std::size_t index = 0; index < memos.size(); ++index) {
            QString lines = memos[index];
            lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            if (shown[index]->text() != memos[index] || shown[index]->toPlainText() != lines) {
                return QStringLiteral("%1 holds \"%2\", expected \"%3\"")
                    .arg(shown[index]->objectName(), shown[index]->toPlainText().left(60), lines.left(60));
            }
        }
        return {};
    }

    [[nodiscard]] QString checkScrolling() {
        for (int page : {ContinuationPage, ReversalPage}) {
            const auto* box = static_cast<toolkit::ScrollBox*>(boxOfPage(page));
            const int expected = model_.position[static_cast<std::size_t>(page)];
            const int largest = maxPosition(page, model_.height);
            if (box->maxVertPosition() != largest || box->vertPosition() != expected ||
                box->content()->y() != -expected || box->horzPosition() != 0 || box->content()->x() != 0) {
                return QStringLiteral("%1 stands at %2 of %3 (content at %4), expected %5 of %6")
                    .arg(box->objectName())
                    .arg(box->vertPosition())
                    .arg(box->maxVertPosition())
                    .arg(box->content()->y())
                    .arg(expected)
                    .arg(largest);
            }
        }
        if (form_->ScrollBox4->vertPosition() != 0 || form_->ScrollBox4->content()->pos() != QPoint(0, 0)) {
            return QStringLiteral("the help page scrolled");
        }
        const toolkit::ScrollBox* pane = form_->ScrollBox1;
        // The pane keeps its position unless its range shrinks below it.
        model_.panePosition = std::min(model_.panePosition, pane->maxVertPosition());
        const QScrollBar* across = pane->horzScrollBar();
        if (pane->vertPosition() != model_.panePosition || pane->vertPosition() < 0 ||
            pane->content()->y() != -pane->vertPosition() || across->value() < across->minimum() ||
            across->value() > across->maximum() || pane->content()->x() != -across->value()) {
            return QStringLiteral("the detail pane stands at %1 of %2 (content at %3), expected %4")
                .arg(pane->vertPosition())
                .arg(pane->maxVertPosition())
                .arg(pane->content()->y())
                .arg(model_.panePosition);
        }
        return {};
    }

    void noteCoverage() {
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
    std::mt19937_64 random_;
    std::unique_ptr<TForm1> form_;
    QWindow* window_ = nullptr;
    int extent_ = 0;
    std::array<QRect, 3> tabs_{};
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
    void initTestCase() { toolkit::applyFixedStyle(); }

    // Found by the soak: a key that the focused page scroll box ignored went on to the page control, so an
    // arrow key after a click on a tile turned the page away. Only the page control's own focus turns pages.
    void pageKeysOnlyFromTheTabs_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("page");
        for (const char* box : {"ScrollBox2", "ScrollBox3", "ScrollBox4"}) {
            for (const int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End}) {
                // The row name is built as a QString: a printf-style one trips the compiler's format checks at -O3.
                const QString name = QStringLiteral("%1, key 0x%2").arg(QLatin1String(box)).arg(key, 0, 16);
                QTest::newRow(qPrintable(name)) << QString::fromLatin1(box) << key << -1;
            }
        }
        QTest::newRow("tabs, Left") << "PageControl1" << int(Qt::Key_Left) << 0;
        QTest::newRow("tabs, Right") << "PageControl1" << int(Qt::Key_Right) << 2;
        QTest::newRow("tabs, Home") << "PageControl1" << int(Qt::Key_Home) << 0;
        QTest::newRow("tabs, End") << "PageControl1" << int(Qt::Key_End) << 2;
    }

    void pageKeysOnlyFromTheTabs() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, page);
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        toolkit::TabSheet* const sheets[] = {form.TabSheet1, form.TabSheet2, form.TabSheet3};
        // The scroll box takes the focus as a click on one of its tiles gives it, with its page in front.
        const int start = focus == QStringLiteral("ScrollBox2") ? 0 : (focus == QStringLiteral("ScrollBox4") ? 2 : 1);
        form.PageControl1->setActivePage(sheets[start]);
        form.findChild<QWidget*>(focus)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(form.windowHandle(), Qt::Key(key));
        QCOMPARE(form.PageControl1->activePage(), sheets[page < 0 ? start : page]);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }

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
