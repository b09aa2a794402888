#include "pagecontrol.h"

#include "accessible.h"
#include "tabsheet.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

namespace toolkit {

namespace {

// The tabs row and the insets of the page area inside the pane's frame.
constexpr int TabsLeft = 2;
constexpr int TabsHeight = 24;
// The tabs overlap the pane's top border, so that the current tab opens into its page.
constexpr int PaneTop = 22;
constexpr int PageInset = 4;
constexpr int PageTop = 24;

// The tab row takes no focus itself: the page control does, and its current tab shows the focus.
class TabStrip final : public QTabBar {
public:
    explicit TabStrip(QWidget* owner)
        : QTabBar(owner) {
        setFocusPolicy(Qt::NoFocus);
        setDrawBase(false);
        setExpanding(false);
        setUsesScrollButtons(false);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        const auto paintTab = [&](int index) {
            QStyleOptionTab option;
            initStyleOption(&option, index);
            if (index == currentIndex() && parentWidget()->hasFocus()) {
                option.state |= QStyle::State_HasFocus;
            }
            painter.drawControl(QStyle::CE_TabBarTab, option);
        };
        for (int index = 0; index < count(); ++index) {
            if (index != currentIndex()) {
                paintTab(index);
            }
        }
        if (currentIndex() >= 0) {
            paintTab(currentIndex());
        }
    }
};

} // namespace

PageControl::PageControl(QWidget* parent)
    : QWidget(parent)
    , tabs_(new TabStrip(this)) {
    // A click on a tab gives the control the focus; a click inside a page, where Qt would pass the focus
    // up to the first parent that takes it on a click, must leave the focus where it is.
    setFocusPolicy(Qt::TabFocus);
    tabs_->setObjectName(QStringLiteral("tabs"));
    connect(tabs_, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0) {
            setFocus(Qt::MouseFocusReason);
        }
    });
    connect(tabs_, &QTabBar::currentChanged, this, &PageControl::showPage);
}

TabSheet* PageControl::addPage(const QString& caption) {
    auto* page = new TabSheet(this);
    page->setGeometry(pageRect());
    page->setVisible(false);
    pages_.push_back(page);
    const QSignalBlocker quiet(tabs_);
    tabs_->addTab(caption);
    // The page is known to assistive technologies by the caption of its tab.
    page->setAccessibleName(caption);
    if (pages_.size() == 1) {
        showPage(0);
    }
    return page;
}

void PageControl::setActivePage(TabSheet* page) {
    for (std::size_t index = 0; index < pages_.size(); ++index) {
        if (pages_[index] == page) {
            // The tab row reports the change, which shows the page; a page already in front stays shown.
            tabs_->setCurrentIndex(static_cast<int>(index));
        }
    }
}

TabSheet* PageControl::activePage() const {
    const int index = tabs_->currentIndex();
    return index >= 0 ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

int PageControl::activePageIndex() const {
    return tabs_->currentIndex();
}

QRect PageControl::pageRect() const {
    return {PageInset, PageTop, width() - 2 * PageInset, height() - PageTop - PageInset};
}

QRect PageControl::tabRect(int index) const {
    return tabs_->tabRect(index).translated(tabs_->pos());
}

void PageControl::realign() {
    tabs_->setGeometry(TabsLeft, 0, width() - 2 * TabsLeft, TabsHeight);
    for (TabSheet* page : pages_) {
        page->setGeometry(pageRect());
        page->realign();
    }
}

void PageControl::showPage(int index) {
    // The focus on a page that goes behind comes to the control, as it would on a click on the tab, and
    // not to whatever control Qt would find next.
    const QWidget* focused = QApplication::focusWidget();
    for (std::size_t other = 0; other < pages_.size(); ++other) {
        if (static_cast<int>(other) != index) {
            if (focused != nullptr && isVisible() && pages_[other]->isVisible() &&
                pages_[other]->isAncestorOf(focused)) {
                setFocus(Qt::OtherFocusReason);
            }
            pages_[other]->setVisible(false);
        }
    }
    if (index >= 0 && index < static_cast<int>(pages_.size())) {
        bringInFront(pages_[static_cast<std::size_t>(index)]);
    }
    reportFocusedTab();
}

void PageControl::bringInFront(TabSheet* page) {
    // Qt's bridge tells a screen reader only that the page and its controls are showing, while the reader's
    // client library keeps the visibility it read while the page was behind. Made anew, under new ids, they
    // are objects the reader has never read; told of the new page, it reads them afresh. They are made anew
    // before the page shows, so that what Qt tells of each control coming to show is told of the new
    // objects, not of ones gone a moment later.
    const bool told = QAccessible::isActive() && isVisible();
    if (told) {
        renewAccessibleObjects(page);
    }
    page->setVisible(true);
    if (told) {
        QAccessibleEvent event(page, QAccessible::ObjectCreated);
        QAccessible::updateAccessibility(&event);
    }
}

void PageControl::reportFocusedTab() {
    const int index = tabs_->currentIndex();
    if (!QAccessible::isActive() || !hasFocus() || index < 0) {
        return;
    }
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
}

void PageControl::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.rect = QRect(0, PaneTop, width(), height() - PaneTop);
    frame.shape = QTabBar::RoundedNorth;
    frame.tabBarSize = tabs_->size();
    frame.tabBarRect = tabs_->geometry();
    frame.selectedTabRect = tabRect(tabs_->currentIndex());
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}

void PageControl::keyPressEvent(QKeyEvent* event) {
    const int current = tabs_->currentIndex();
    const int last = tabs_->count() - 1;
    // Ctrl+Tab reaches the control from the focused control on a page, which ignored it.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool backTab =
        event->key() == Qt::Key_Backtab || (event->key() == Qt::Key_Tab && (modifiers & Qt::ShiftModifier) != 0);
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
        (modifiers & ~Qt::ShiftModifier) == Qt::ControlModifier && last >= 0) {
        tabs_->setCurrentIndex(backTab ? (current + last) % (last + 1) : (current + 1) % (last + 1));
        return;
    }
    // Qt passes a key that a control on a page ignored on to its parents; only the control's own focus
    // turns the pages by the arrows, Home and End.
    if (!hasFocus()) {
        QWidget::keyPressEvent(event);
        return;
    }
    int next = current;
    switch (event->key()) {
    case Qt::Key_Left:
        next = current > 0 ? current - 1 : current;
        break;
    case Qt::Key_Right:
        next = current < last ? current + 1 : current;
        break;
    case Qt::Key_Home:
        next = 0;
        break;
    case Qt::Key_End:
        next = last;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    tabs_->setCurrentIndex(next);
}

void PageControl::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    tabs_->update();
    // Qt tells of the focus on the control itself once this returns; the tab that holds it follows.
    QMetaObject::invokeMethod(this, &PageControl::reportFocusedTab, Qt::QueuedConnection);
}

void PageControl::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    tabs_->update();
}

void PageControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    realign();
}

} // namespace toolkit
