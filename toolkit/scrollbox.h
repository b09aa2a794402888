#pragma once

// A bordered box whose content scrolls. Its children are placed on content() in content coordinates; the
// range follows them (automatic scrolling) or is fixed, and the vertical position always stays within its
// bounds. The box never scrolls by itself on the wheel: its owner's wheel handler moves it. While it holds
// the keyboard focus, the arrow keys turn the wheel by a notch, Page Up and Page Down move it by its visible
// height and Home and End to its ends, as a desktop scroll area does.

#include "container.h"
#include "wheel.h"

#include <QFrame>
#include <QSet>

#include <functional>

class QScrollBar;

namespace toolkit {

class ScrollBox final : public QFrame, public WheelTarget, public Container {
    Q_OBJECT
public:
    explicit ScrollBox(QWidget* parent = nullptr);

    // The widget that holds the box's children.
    [[nodiscard]] QWidget* content() const { return content_; }

    void setColor(const QColor& color);

    // With automatic scrolling the ranges follow the children; otherwise the vertical range is fixed
    // and there is no horizontal range.
    void setAutoScroll(bool on);
    void setFixedVertRange(int range);

    [[nodiscard]] int vertRange() const { return vertRange_; }
    [[nodiscard]] int horzRange() const { return horzRange_; }
    [[nodiscard]] int vertPosition() const;
    [[nodiscard]] int horzPosition() const;
    [[nodiscard]] int maxVertPosition() const;
    // Kept within 0 and the largest position.
    void setVertPosition(int position);

    // The area of the content that can be seen at a time.
    [[nodiscard]] QSize visibleSize() const;
    [[nodiscard]] QScrollBar* vertScrollBar() const { return vertBar_; }
    [[nodiscard]] QScrollBar* horzScrollBar() const { return horzBar_; }

    // Recomputes the ranges, the scroll bars and the view from the box's current size.
    void realign() override;

    // The part of the screen the content shows through, in global coordinates.
    [[nodiscard]] QRect globalViewRect() const;
    // Whether any of a descendant's rectangle lies in view.
    [[nodiscard]] bool showsInView(const QWidget* descendant) const;
    // Moves the vertical position as little as it takes for a descendant to lie in view, its top first
    // where it is taller than the view.
    void scrollIntoView(const QWidget* descendant);
    // The nearest scroll box a control lies in, or none.
    [[nodiscard]] static ScrollBox* around(const QWidget* control);

    // What a screen reader reads as the box's description, asked each time it reads it; empty without.
    std::function<QString()> describe;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* wheelControl() override { return this; }
    void placeContent();
    // Tells assistive technologies of the children that came into view or left it.
    void reportViewChanges();

    QWidget* viewport_ = nullptr;
    QWidget* content_ = nullptr;
    QScrollBar* vertBar_ = nullptr;
    QScrollBar* horzBar_ = nullptr;
    bool autoScroll_ = true;
    int fixedVertRange_ = 0;
    int vertRange_ = 0;
    int horzRange_ = 0;
    bool realigning_ = false;
    // The children of the content that were in view when it last moved.
    QSet<const QObject*> inView_;
};

} // namespace toolkit
