#pragma once

// A picture stretched to the control's size, its transparent pixels left undrawn so that whatever lies
// beneath shows through. The whole rectangle takes a left-button click.

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace toolkit {

class Picture final : public QWidget {
    Q_OBJECT
public:
    explicit Picture(QWidget* parent = nullptr);
    ~Picture() override;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // The GIF resource shown; it is read and scaled only when the picture is about to be seen.
    void setSource(const QString& resourcePath);
    [[nodiscard]] const QString& source() const { return source_; }

    // The picture as last drawn, scaled once to the control's size in device pixels. Only the pictures drawn
    // last keep theirs; the others make it again when they are drawn again.
    [[nodiscard]] const QPixmap& cachedPixmap() const { return cached_; }

    // Runs on a left-button click: pressed and released over the picture.
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Preparation;

    void ensureCached();
    // Keeps the scaled copy as the one drawn last, letting go of the one drawn longest ago.
    void keepCopy();
    void releaseCopy();
    [[nodiscard]] QSize deviceSize() const;

    QString source_;
    QPixmap cached_;
    // The reading and scaling begun on another thread when the picture came into view.
    std::shared_ptr<Preparation> pending_;
    bool pressed_ = false;
};

} // namespace toolkit
