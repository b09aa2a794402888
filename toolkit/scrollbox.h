#pragma once

// A bordered box whose content scrolls. Its children are placed on content() in content coordinates; the
// range follows them (automatic scrolling) or is fixed, and the vertical position always stays within its
// bounds. The box never scrolls by itself on the wheel: its owner's wheel handler moves it.

#include "container.h"
#include "wheel.h"

#include <QFrame>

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

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* wheelControl() override { return this; }
    void placeContent();

    QWidget* viewport_ = nullptr;
    QWidget* content_ = nullptr;
    QScrollBar* vertBar_ = nullptr;
    QScrollBar* horzBar_ = nullptr;
    bool autoScroll_ = true;
    int fixedVertRange_ = 0;
    int vertRange_ = 0;
    int horzRange_ = 0;
    bool realigning_ = false;
};

} // namespace toolkit
