#pragma once

class QWidget;

namespace start {

// Tells screen readers that a control came into a scroll box's view or left it as a change of its state
// "visible". Qt's bridge reports "visible" and "showing" together when it is asked, but on a control's show or
// hide event it sends a change of "showing" alone; a reader's AT-SPI library keeps the other states it once
// read, so that a review (Orca's flat review) which takes only what is visible would go on leaving out a
// control that was out of view when first read. The change goes out on the bridge's own connection, from the
// control's object as the bridge serves it and in the form of the bridge's own state changes.
class VisibleState final {
public:
    // Has the toolkit's scroll boxes tell of each control that comes into view or leaves it from now on.
    static void followScrolling();

private:
    static void tell(QWidget* control, bool inView);
};

} // namespace start
