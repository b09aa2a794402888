#pragma once

// Pages with tabs along the top. The page area is a fixed inset of the control, and every page is laid
// out there at once, shown or not. With the focus on the control, the arrow keys, Home and End turn the
// pages; with the focus on it or anywhere on its pages, Ctrl+Tab and Ctrl+Shift+Tab do, round the end.

#include "container.h"
#include "wheel.h"

#include <QWidget>

#include <vector>

class QTabBar;

namespace toolkit {

class TabSheet;

class PageControl final : public QWidget, public WheelTarget, public Container {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);

    // Adds a page with its tab; the new page is a child of this control.
    TabSheet* addPage(const QString& caption);

    void setActivePage(TabSheet* page);
    [[nodiscard]] TabSheet* activePage() const;
    [[nodiscard]] int activePageIndex() const;
    [[nodiscard]] const std::vector<TabSheet*>& pages() const { return pages_; }

    // The rectangle of the pages in this control's coordinates.
    [[nodiscard]] QRect pageRect() const;
    // The rectangle of a page's tab in this control's coordinates.
    [[nodiscard]] QRect tabRect(int index) const;

    void realign() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* wheelControl() override { return this; }
    void showPage(int index);
    // Shows the page in front, and tells assistive technologies that it and its controls are there to be read.
    void bringInFront(TabSheet* page);
    // Tells assistive technologies that the focus stands on the tab of the page in front.
    void reportFocusedTab();

    QTabBar* tabs_ = nullptr;
    std::vector<TabSheet*> pages_;
};

} // namespace toolkit
