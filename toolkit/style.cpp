#include "style.h"

#include <QApplication>
#include <QFont>
#include <QStyle>
#include <QStyleFactory>

namespace toolkit {

void applyFixedStyle() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    // The window's own font, Liberation Sans at 11 px, is the default too: the text boxes lay out their
    // empty document in the default font as they are made, and the desktop's font would be loaded for
    // that alone.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    QApplication::setFont(font);
}

} // namespace toolkit
