#include "tabsheet.h"

namespace toolkit {

TabSheet::TabSheet(QWidget* parent)
    : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void TabSheet::realign() {
    alignChildren(this, rect());
}

} // namespace toolkit
