#pragma once

// The committed picture files as the picture suites read them, from the source tree's pictures folder.

#include "picturefiles.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string_view>

namespace committed {

[[nodiscard]] inline QString path(std::string_view name) {
    return QStringLiteral(PICTURES_SOURCE_DIR "/") + QLatin1String(name.data(), static_cast<qsizetype>(name.size()));
}

[[nodiscard]] inline QString tilePath(int tile) {
    return path(pictures::tilePictureFile(tile));
}

// The whole file; empty when it cannot be read.
[[nodiscard]] inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

[[nodiscard]] inline QByteArray tileBytes(int tile) {
    return readBytes(tilePath(tile));
}

} // namespace committed
