#pragma once

// A line or lines of text that size the control to themselves. Words never wrap; a lone CR, a lone LF and a
// CR LF each start a new line. The text reads back exactly as it was given.

#include "graphiccontrol.h"

#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QWidget>

#include <memory>
#include <vector>

namespace toolkit {

class Label final : public QWidget, public GraphicControl {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);

    void setText(const QString& text);
    [[nodiscard]] const QString& text() const { return text_; }
    // The lines the label shows.
    [[nodiscard]] const QStringList& lines() const { return lines_; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Sizes the control to its text; QWidget::adjustSize would size it to its children.
    void fitToText();
    // Each line shaped once, for the size and for every paint; made again when the text or the font changes.
    const std::vector<std::unique_ptr<QTextLayout>>& laidOutLines() const;

    QString text_;
    QStringList lines_;
    mutable std::vector<std::unique_ptr<QTextLayout>> layouts_;
};

} // namespace toolkit
