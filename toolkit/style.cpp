#include "style.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace toolkit {

QFont defaultFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

void applyFixedStyle() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    // The text boxes lay out their empty document in the default font as they are made: with the window's
    // own font as the default, the desktop's font is never loaded for that alone.
    QApplication::setFont(defaultFont());
}

} // namespace toolkit
