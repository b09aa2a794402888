#pragma once

// The top-level window: a fixed client width, a limited client height, a caption, and a title bar with the
// close button only.

#include "container.h"
#include "wheel.h"

#include <QWidget>

namespace toolkit {

class Form : public QWidget, public WheelTarget, public Container {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);

    // The client width is fixed; the client height may run between the two limits.
    void setClientLimits(int width, int minHeight, int maxHeight);

    // Moves the window to its usual place, its outer top-left corner there. Where the window, with a frame
    // of the given size around it, would reach beyond the work area of its screen there, it moves as little
    // as it takes to lie within; where even its least size is larger than the work area, it stands at the
    // work area's top left. Its size and limits stay as they are.
    void placeOnScreen(QPoint usual, QSize frame);
    // The window's least size in the frame it was placed with, and whether that fits its screen's work area.
    [[nodiscard]] QSize leastOuterSize() const { return minimumSize() + frame_; }
    [[nodiscard]] bool fitsScreen() const;
    [[nodiscard]] QRect screenWorkArea() const;

    // The window's direct child at a point of its client area: windowed children first, last to first,
    // then the others; the first that is visible, enabled and contains the point.
    [[nodiscard]] QWidget* controlAtPos(QPoint clientPos) const;

    void realign() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* wheelControl() override { return this; }

    QSize frame_;
};

// Whether a control has a window of its own, that is, whether it is no GraphicControl.
[[nodiscard]] bool isWindowedControl(const QWidget* control);

} // namespace toolkit
