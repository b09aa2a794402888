// The bare window the program is measured against: one window of the program's client size holding one label,
// in the Fusion style and the program's font face, nothing more; a click on the window changes the label's text,
// the least a click can do that shows. Keep it so: the start and click figures are ratios to this window.

#include "barewindow.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>

namespace {

class TextSwitch final : public QObject {
public:
    explicit TextSwitch(QLabel* label)
        : QObject(label)
        , label_(label) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            label_->setText(label_->text() == QStringLiteral("Тарвена") ? QStringLiteral("Название модели")
                                                                        : QStringLiteral("Тарвена"));
            label_->adjustSize();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel* label_;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    bench::styleBareApplication();

    QWidget window;
    bench::sizeBareWindow(window);
    QLabel label(QStringLiteral("Тарвена"), &window);
    label.move(8, 8);
    window.installEventFilter(new TextSwitch(&label));
    window.show();
    return QApplication::exec();
}
