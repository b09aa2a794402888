#pragma once

// A picture stretched to the control's size, its transparent pixels left undrawn so that whatever lies
// beneath shows through. The whole rectangle takes a left-button click.

#include "graphiccontrol.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

namespace toolkit {

class Picture final : public QWidget, public GraphicControl {
    Q_OBJECT
public:
    // The largest device width or height kept scaled between paints; a picture drawn larger is scaled from
    // its GIF, part by part, each time it is painted, so that no scale makes it keep more than about 1 MiB.
    static constexpr int MaxCachedSide = 512;

    explicit Picture(QWidget* parent = nullptr);

    // The GIF resource shown; it is read and scaled only when the picture is first painted.
    void setSource(const QString& resourcePath);
    [[nodiscard]] const QString& source() const { return source_; }

    // The picture as last drawn, scaled once to the control's size in device pixels, as premultiplied ARGB
    // with its device pixel ratio; null before the first paint and while it is drawn beyond MaxCachedSide.
    [[nodiscard]] QImage cachedImage() const;
    // How many times the GIF has been read and scaled for the cache.
    [[nodiscard]] int preparations() const { return preparations_; }
    // The bytes the picture keeps between paints.
    [[nodiscard]] qsizetype keptBytes() const;

    // Runs on a left-button click: pressed and released over the picture.
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool prepare(QSize deviceSize, qreal ratio);
    bool readStored();
    // Forgets the scaled copy, in whichever form it is kept.
    void dropScaled();
    void drawLarge(QPainter& painter, const QRect& exposed, QSize deviceSize, qreal ratio);

    QString source_;
    bool unreadable_ = false;
    int preparations_ = 0;
    // The scaled picture: 8-bit indices into its own table of premultiplied colours when it has at most 256
    // colours (a quarter of the size, and lossless), else the scaled image itself.
    QSize cachedSize_;
    qreal cachedRatio_ = 0;
    std::vector<std::uint8_t> indices_;
    std::vector<QRgb> colours_;
    QImage cachedArgb_;
    // The decoded GIF, kept only while the picture is drawn beyond MaxCachedSide.
    QImage stored_;
    bool pressed_ = false;
};

} // namespace toolkit
