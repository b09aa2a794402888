#include "style.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace toolkit {

void applyFixedStyle() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
}

} // namespace toolkit
