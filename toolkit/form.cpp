#include "form.h"

#include "colors.h"
#include "label.h"
#include "picture.h"

#include <QPalette>
#include <QScreen>

#include <algorithm>

#include <ranges>

namespace toolkit {

Form::Form(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    QPalette background = palette();
    background.setColor(QPalette::Window, clBtnFace());
    setPalette(background);
    setAutoFillBackground(true);
    WheelRouter::install();
}

void Form::setClientLimits(int width, int minHeight, int maxHeight) {
    setMinimumSize(width, minHeight);
    setMaximumSize(width, maxHeight);
}

void Form::setClientHeight(int height) {
    resize(width(), height);
    realign();
}

void Form::placeOnScreen(QPoint usual, QSize frame) {
    frame_ = frame;
    const QRect area = screenWorkArea();
    const QSize outer = size() + frame;
    const auto within = [](int place, int length, int first, int room) {
        return std::max(first, std::min(place, first + room - length));
    };
    move(within(usual.x(), outer.width(), area.left(), area.width()),
         within(usual.y(), outer.height(), area.top(), area.height()));
}

bool Form::fitsScreen() const {
    const QSize least = leastOuterSize();
    const QRect area = screenWorkArea();
    return least.width() <= area.width() && least.height() <= area.height();
}

QRect Form::screenWorkArea() const {
    return screen()->availableGeometry();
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
    return qobject_cast<const Label*>(control) == nullptr && qobject_cast<const Picture*>(control) == nullptr;
}

} // namespace toolkit
