/*
 * A top-level window that holds its client size between limits, docks its children again at each
 * resize and keeps itself on the work area of its screen. Placement and the fit test share the
 * frame size that placeOnScreen stores, so place the window before asking fitsScreen.
 */
#include "form.h"

#include "colors.h"
#include "graphiccontrol.h"

#include <QPalette>
#include <QScreen>

#include <algorithm>
#include <limits>

#include <ranges>

namespace toolkit {

Form::Form(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    QPalette background = palette();
    background.setColor(QPalette::Window, clBtnFace());
    setPalette(background);
    setAutoFillBackground(true);
}

// Equal minimum and maximum widths are what fixes the width.
void Form::setClientLimits(int width, int minHeight, int maxHeight) {
    setMinimumSize(width, minHeight);
    setMaximumSize(width, maxHeight);
}

namespace {

// How far a work area reaches, counted wide: at an absurd scale Qt gives a screen whose size overflows an int.
long long extent(int first, int last) {
    return static_cast<long long>(last) - first + 1;
}

} // namespace

void Form::placeOnScreen(QPoint usual, QSize frame) {
    frame_ = frame;
    const QRect area = screenWorkArea();
    const QSize outer = size() + frame;
    // The far edge is pulled in first and the near edge applied last, so the top left wins when
    // both cannot hold. On an area from 0 to 1919, a length of 400 wanted at 1800 goes to 1520; a
    // length of 2000 goes to 0.
    const auto within = [](int place, int length, int first, int last) {
        const long long placed = std::max<long long>(first, std::min<long long>(place, last + 1LL - length));
        return static_cast<int>(
            std::clamp<long long>(placed, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    move(within(usual.x(), outer.width(), area.left(), area.right()),
         within(usual.y(), outer.height(), area.top(), area.bottom()));
}

// Without a screen the empty work area has an extent of 0, so a window with a positive least size
// does not fit.
bool Form::fitsScreen() const {
    const QSize least = leastOuterSize();
    const QRect area = screenWorkArea();
    return least.width() <= extent(area.left(), area.right()) && least.height() <= extent(area.top(), area.bottom());
}

QRect Form::screenWorkArea() const {
    // A platform may have no screen at all (a framebuffer that is not there): then there is no work area.
    const QScreen* shownOn = screen();
    return shownOn != nullptr ? shownOn->availableGeometry() : QRect();
}

// Child windows are passed over, since their geometry is not in this window's client coordinates.
QWidget* Form::controlAtPos(QPoint clientPos) const {
    const auto candidate = [&](const QWidget* child, bool windowed) {
        return child != nullptr && !child->isWindow() && isWindowedControl(child) == windowed && child->isVisible() &&
               child->isEnabled() && child->geometry().contains(clientPos);
    };
    // Two full passes, so a windowed child is found before a GraphicControl at the same point,
    // whatever their creation order.
    for (const bool windowed : {true, false}) {
        for (QObject* object : std::views::reverse(children())) {
            auto* child = qobject_cast<QWidget*>(object);
            if (candidate(child, windowed)) {
                return child;
            }
        }
    }
    return nullptr;
}

void Form::realign() {
    alignChildren(this, rect());
}

void Form::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    realign();
}

bool isWindowedControl(const QWidget* control) {
    return dynamic_cast<const GraphicControl*>(control) == nullptr;
}

} // namespace toolkit
