/*
 * Both colours are read afresh on each call, so a later palette change shows.
 */
#include "colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace toolkit {

QColor clBtnFace() {
    return QGuiApplication::palette().color(QPalette::Button);
}

QColor clWindowText() {
    return QGuiApplication::palette().color(QPalette::WindowText);
}

} // namespace toolkit
