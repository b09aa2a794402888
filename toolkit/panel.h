#pragma once

// A plain panel that paints its own colour inside a raised one-pixel bevel, with an optional centred caption.

#include <QColor>
#include <QString>
#include <QWidget>

namespace toolkit {

class Panel final : public QWidget {
    Q_OBJECT
public:
    explicit Panel(QWidget* parent = nullptr);

    void setColor(const QColor& color);
    [[nodiscard]] QColor color() const { return color_; }

    void setCaption(const QString& caption);
    [[nodiscard]] const QString& caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
    QString caption_;
};

} // namespace toolkit
