#pragma once

// A picture stretched to the control's size, its transparent pixels left undrawn so that whatever lies
// beneath shows through. The whole rectangle takes a left-button click.

#include "graphiccontrol.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>

namespace toolkit {

class Picture final : public QWidget, public GraphicControl {
    Q_OBJECT
public:
    explicit Picture(QWidget* parent = nullptr);

    // The GIF resource shown; it is read and scaled only when the picture is first painted.
    void setSource(const QString& resourcePath);
    [[nodiscard]] const QString& source() const { return source_; }

    // The picture as last drawn, scaled once to the control's size in device pixels.
    [[nodiscard]] const QPixmap& cachedPixmap() const { return cached_; }

    // Runs on a left-button click: pressed and released over the picture.
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ensureCached();

    QString source_;
    QPixmap cached_;
    bool pressed_ = false;
};

} // namespace toolkit
