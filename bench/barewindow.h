#pragma once

// What the bare windows the program is measured against share: Qt's Fusion style, Liberation Sans at 11 px and
// a 904 x 546 window, nothing of the program's own.

#include <QApplication>
#include <QFont>
#include <QStyleFactory>
#include <QWidget>

namespace bench {

inline void styleBareApplication() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    QApplication::setFont(font);
}

inline void sizeBareWindow(QWidget& window) {
    window.resize(904, 546);
}

} // namespace bench
