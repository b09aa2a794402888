#include "form.h"

#include "colors.h"
#include "graphiccontrol.h"

#include <QPalette>

#include <ranges>

namespace toolkit {

Form::Form(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    QPalette background = palette();
    background.setColor(QPalette::Window, clBtnFace());
    setPalette(background);
    setAutoFillBackground(true);
}

void Form::setClientLimits(int width, int minHeight, int maxHeight) {
    setMinimumSize(width, minHeight);
    setMaximumSize(width, maxHeight);
}

QWidget* Form::controlAtPos(QPoint clientPos) const {
    const auto candidate = [&](const QWidget* child, bool windowed) {
        return child != nullptr && !child->isWindow() && isWindowedControl(child) == windowed && child->isVisible() &&
               child->isEnabled() && child->geometry().contains(clientPos);
    };
    for (const bool windowed : {true, false}) {
        for (QObject* object : std::views::reverse(children())) {
            auto* child = qobject_cast<QWidget*>(object);
            if (candidate(child, windowed)) {
                return child;
            }
        }
    }
    return nullptr;
}

void Form::realign() {
    alignChildren(this, rect());
}

void Form::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    realign();
}

bool isWindowedControl(const QWidget* control) {
    return dynamic_cast<const GraphicControl*>(control) == nullptr;
}

} // namespace toolkit
