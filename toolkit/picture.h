#pragma once

// A picture stretched to the control's size, its transparent pixels left undrawn so that whatever lies
// beneath shows through. The whole rectangle takes a left-button click.

#include "graphiccontrol.h"
#include "picturecache.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

namespace toolkit {

class Picture final : public QWidget, public GraphicControl {
    Q_OBJECT
public:
    static constexpr int MaxCachedSide = PictureCache::MaxCachedSide;

    explicit Picture(QWidget* parent = nullptr);

    // The GIF resource shown; it is read and scaled only when the picture is first painted.
    void setSource(const QString& resourcePath);
    [[nodiscard]] const QString& source() const { return cache_.source(); }

    // What the picture keeps between paints: see PictureCache.
    [[nodiscard]] QImage cachedImage() const { return cache_.image(); }
    [[nodiscard]] int preparations() const { return cache_.preparations(); }
    [[nodiscard]] qsizetype keptBytes() const { return cache_.keptBytes(); }

    // Runs on a left-button click: pressed and released over the picture.
    std::function<void()> OnClick;

    // What a click does: runs the click handler, if there is one. A screen reader speaks of a control as the
    // focus comes to it; a handler that leaves the focus where it was, as a second click on a page leaves it
    // on the page's box, has the focused control tell again what it holds.
    void click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PictureCache cache_;
    bool pressed_ = false;
};

} // namespace toolkit
