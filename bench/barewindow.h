#pragma once

// What the bare windows the program is measured against share: Qt's Fusion style, the window's font face and
// size, and the window's client size, nothing of the program's own.

#include "clientarea.h"
#include "style.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>
#include <QWidget>

namespace bench {

inline void styleBareApplication() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Only the face and the size of the window's font: the font itself also turns text shaping off, which is
    // the program's own saving, and the bare windows set their text as plain Qt does.
    const QFont windowFont = toolkit::defaultFont();
    QFont font(windowFont.family());
    font.setPixelSize(windowFont.pixelSize());
    QApplication::setFont(font);
}

inline void sizeBareWindow(QWidget& bare) {
    bare.resize(window::ClientWidth, window::ClientHeight);
}

} // namespace bench
