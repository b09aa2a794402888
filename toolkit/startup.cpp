#include "startup.h"

#include "accessible.h"
#include "qtwords.h"
#include "style.h"
#include "wheel.h"

#include <QCoreApplication>

namespace toolkit {

void startApplication(const Words& words) {
    // Everything the program needs is built in or already loaded with the platform. Without this, reading
    // the window icon would list the plug-in folders and load every image format plug-in to ask whether
    // it reads PNG.
    QCoreApplication::setLibraryPaths({});
    applyFixedStyle();
    installAccessibleInterfaces(words);
    WheelRouter::install();
    QtWords::install(words.qtWords);
}

} // namespace toolkit
