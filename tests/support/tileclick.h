#pragma once

// A left click on the middle of a tile's picture, press and release sent straight to the picture as the window
// gets them from the platform; the handler runs at once. The in-process tests and the benchmark's drivers click
// this way.

#include "Unit1.h"
#include "picture.h"

#include <QApplication>
#include <QMouseEvent>

namespace support {

inline void pressTilePicture(const TForm1& form, int tile) {
    toolkit::Picture* picture = form.Image[static_cast<std::size_t>(tile)];
    const QPointF local = QRectF(picture->rect()).center();
    const QPointF global = picture->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(picture, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(picture, &release);
}

} // namespace support
