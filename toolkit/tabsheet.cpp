#include "tabsheet.h"

#include "colors.h"

#include <QPalette>

namespace toolkit {

TabSheet::TabSheet(QWidget* parent)
    : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    // Where its controls leave room (the help page's box is shorter than the page of a tall window), a page
    // shows the window's own colour, not the near-white of the pane around it.
    QPalette own = palette();
    own.setColor(QPalette::Window, clBtnFace());
    setPalette(own);
    setAutoFillBackground(true);
}

void TabSheet::realign() {
    alignChildren(this, rect());
}

} // namespace toolkit
