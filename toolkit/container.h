#pragma once

// Docking of controls to their parent, done by the toolkit itself: a hidden page gets no resize event
// from Qt until it is shown, yet its scroll box must know its size (and keep its position) from the start.

#include <QRect>

class QWidget;

namespace toolkit {

enum class Align { None, Left, Client };

// A control that lays out its own children whenever its parent sets its size.
class Container {
public:
    virtual ~Container() = default;
    virtual void realign() = 0;

protected:
    Container() = default;
    Container(const Container&) = default;
    Container& operator=(const Container&) = default;
};

void setAlign(QWidget* control, Align align);
[[nodiscard]] Align alignOf(const QWidget* control);

// Docks the aligned direct children of a parent into the given client rectangle, in creation order,
// and lets every child that is a container lay out its own children.
void alignChildren(QWidget* parent, const QRect& clientRect);

} // namespace toolkit
