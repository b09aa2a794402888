/*
 * Scrolls a content widget behind a clipping viewport by giving it negative offsets read from two
 * scroll bars. The bars hold the position: a change of value signals placeContent, which moves the
 * content and then reports which children came into view or left it. realign works out the ranges,
 * lays out the viewport and the bars and ends in placeContent too; it runs on a resize, on a
 * change of the scroll settings and when the event filter sees a child move or resize.
 */
#include "scrollbox.h"

#include "accessible.h"
#include "border.h"

#include <QChildEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace toolkit {

namespace {
constexpr int ScrollStep = 8;
// One notch of a standard wheel, which an arrow key stands for.
constexpr int WheelNotch = 120;
} // namespace

ScrollBox::ScrollBox(QWidget* parent)
    : QFrame(parent)
    , viewport_(new QWidget(this))
    , content_(new QWidget(viewport_))
    , vertBar_(new QScrollBar(Qt::Vertical, this))
    , horzBar_(new QScrollBar(Qt::Horizontal, this)) {
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setLineWidth(SunkenBorderWidth);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    viewport_->setObjectName(QStringLiteral("viewport"));
    content_->setObjectName(QStringLiteral("content"));
    for (QScrollBar* bar : {vertBar_, horzBar_}) {
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setSingleStep(ScrollStep);
        bar->setVisible(false);
        connect(bar, &QScrollBar::valueChanged, this, &ScrollBox::placeContent);
    }
    // The automatic range follows the children as they are added, moved or resized.
    content_->installEventFilter(this);
}

void ScrollBox::setColor(const QColor& color) {
    QPalette colored = palette();
    colored.setColor(QPalette::Window, color);
    setPalette(colored);
}

void ScrollBox::setAutoScroll(bool on) {
    autoScroll_ = on;
    realign();
}

// The value is kept but has no effect on the range while automatic scrolling is on.
void ScrollBox::setFixedVertRange(int range) {
    fixedVertRange_ = range;
    realign();
}

int ScrollBox::vertPosition() const {
    return vertBar_->value();
}

int ScrollBox::horzPosition() const {
    return horzBar_->value();
}

int ScrollBox::maxVertPosition() const {
    return vertBar_->maximum();
}

void ScrollBox::setVertPosition(int position) {
    vertBar_->setValue(std::clamp(position, 0, maxVertPosition()));
}

QSize ScrollBox::visibleSize() const {
    return viewport_->size();
}

void ScrollBox::realign() {
    // A call that arrives while a layout is running, such as from a child moved in response to it,
    // is dropped, so realign never nests.
    if (realigning_) {
        return;
    }
    realigning_ = true;
    vertRange_ = 0;
    horzRange_ = 0;
    if (autoScroll_) {
        for (QObject* object : content_->children()) {
            if (auto* child = qobject_cast<QWidget*>(object); child != nullptr && !child->isWindow()) {
                // QRect::bottom() is the last row inside the rectangle, hence the 1: a child at y
                // 90 that is 20 high ends at 110. Hidden children count as well.
                vertRange_ = std::max(vertRange_, child->geometry().bottom() + 1);
                horzRange_ = std::max(horzRange_, child->geometry().right() + 1);
            }
        }
    } else {
        vertRange_ = fixedVertRange_;
    }

    const QRect inner = contentsRect();
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    bool needVert = vertRange_ > inner.height();
    bool needHorz = horzRange_ > inner.width();
    // One bar takes room from the other direction and may make the second bar necessary.
    needHorz = needHorz || (needVert && horzRange_ > inner.width() - extent);
    // In an inner area of 200 by 100 with bars 16 wide, content of 190 by 150 needs the vertical
    // bar, which leaves 184 of width and so calls for the horizontal one. No further pass is
    // needed: this line can add the vertical bar only when the horizontal one is already there.
    needVert = needVert || (needHorz && vertRange_ > inner.height() - extent);
    const int visibleWidth = inner.width() - (needVert ? extent : 0);
    const int visibleHeight = inner.height() - (needHorz ? extent : 0);

    viewport_->setGeometry(inner.x(), inner.y(), std::max(visibleWidth, 0), std::max(visibleHeight, 0));
    vertBar_->setGeometry(inner.x() + visibleWidth, inner.y(), extent, visibleHeight);
    horzBar_->setGeometry(inner.x(), inner.y() + visibleHeight, visibleWidth, extent);
    // A shrinking range clamps the bar's value, which can run placeContent by signal before the
    // other bar is up to date; the call at the end places the content by the final values.
    vertBar_->setRange(0, std::max(0, vertRange_ - visibleHeight));
    vertBar_->setPageStep(std::max(visibleHeight, 1));
    horzBar_->setRange(0, std::max(0, horzRange_ - visibleWidth));
    horzBar_->setPageStep(std::max(visibleWidth, 1));
    vertBar_->setVisible(needVert);
    horzBar_->setVisible(needHorz);
    placeContent();
    realigning_ = false;
}

void ScrollBox::placeContent() {
    const QSize visible = viewport_->size();
    // The content is never smaller than the viewport. A vertical value of 30 puts it at y -30, so
    // its row 30 is the first one seen.
    content_->setGeometry(-horzBar_->value(), -vertBar_->value(), std::max(horzRange_, visible.width()),
                          std::max(vertRange_, visible.height()));
    reportViewChanges();
}

QRect ScrollBox::globalViewRect() const {
    return {viewport_->mapToGlobal(QPoint(0, 0)), viewport_->size()};
}

// The widget must lie inside the viewport's tree, as mapTo requires. One that only touches the
// edge from outside does not count as in view.
bool ScrollBox::showsInView(const QWidget* descendant) const {
    const QRect place(descendant->mapTo(viewport_, QPoint(0, 0)), descendant->size());
    return place.intersects(viewport_->rect());
}

void ScrollBox::scrollIntoView(const QWidget* descendant) {
    const int top = descendant->mapTo(content_, QPoint(0, 0)).y();
    const int bottom = top + descendant->height();
    const int visible = viewport_->height();
    int position = vertPosition();
    // With a view 100 high at position 0, a control at 150 that is 30 high ends at 180 and gives
    // position 80. One 140 high would give 190, which the minimum below brings back to its top at
    // 150.
    if (bottom > position + visible) {
        position = bottom - visible;
    }
    position = std::min(position, top);
    setVertPosition(position);
}

ScrollBox* ScrollBox::around(const QWidget* control) {
    // The search starts at the parent, so a scroll box passed in finds the box around it, not
    // itself.
    for (QWidget* above = control != nullptr ? control->parentWidget() : nullptr; above != nullptr;
         above = above->parentWidget()) {
        if (auto* box = qobject_cast<ScrollBox*>(above)) {
            return box;
        }
    }
    return nullptr;
}

void ScrollBox::reportViewChanges() {
    for (QObject* object : content_->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child == nullptr || child->isWindow() || !child->isVisibleTo(content_)) {
            continue;
        }
        const bool shown = showsInView(child);
        // Only a difference from the recorded state is news, so repeated calls at the same
        // position tell nothing.
        if (shown == inView_.contains(child)) {
            continue;
        }
        if (shown) {
            inView_.insert(child);
        } else {
            inView_.remove(child);
        }
        // Only a box on the screen has anything come into view.
        if (!isVisible()) {
            continue;
        }
        // The child's state stands for its whole subtree: descendants are told the same without
        // being tested one by one, the child itself first.
        QList<QWidget*> changed = child->findChildren<QWidget*>();
        changed.prepend(child);
        for (QWidget* widget : changed) {
            tellViewChange(widget, shown);
        }
    }
}

void ScrollBox::keyPressEvent(QKeyEvent* event) {
    // Keys of the keypad are a screen reader's own (its review keys) even when it is too slow to take them.
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Keys that a focused child left unhandled also arrive here. The base class ignores the event,
    // so Qt passes it on to the parent.
    if (!hasFocus() || (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::KeypadModifier))) {
        QFrame::keyPressEvent(event);
        return;
    }
    const ShiftState shift{modifiers, QGuiApplication::mouseButtons()};
    switch (event->key()) {
    case Qt::Key_Up:
        // The arrows go through the wheel handler rather than the bar, so they scroll as the owner
        // decides; up is positive, a turn away from the user.
        doMouseWheel(shift, WheelNotch, QCursor::pos());
        break;
    case Qt::Key_Down:
        doMouseWheel(shift, -WheelNotch, QCursor::pos());
        break;
    case Qt::Key_PageUp:
        setVertPosition(vertPosition() - viewport_->height());
        break;
    case Qt::Key_PageDown:
        setVertPosition(vertPosition() + viewport_->height());
        break;
    case Qt::Key_Home:
        setVertPosition(0);
        break;
    case Qt::Key_End:
        setVertPosition(maxVertPosition());
        break;
    default:
        QFrame::keyPressEvent(event);
        return;
    }
}

void ScrollBox::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    realign();
}

bool ScrollBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_) {
        if (event->type() == QEvent::ChildAdded) {
            // The new child may still be under construction here, so it is treated as a plain
            // QObject. Its later moves and resizes then reach the branch below.
            static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        }
    } else if (autoScroll_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        realign();
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace toolkit
