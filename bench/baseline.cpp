// The bare window the program's start is measured against: one 904 x 546 window holding one label, in the
// Fusion style and Liberation Sans, nothing more. Keep it so: the start figures are ratios to this window.

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QStyleFactory>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    QApplication::setFont(font);

    QWidget window;
    window.resize(904, 546);
    QLabel label(QStringLiteral("Тарвена"), &window);
    label.move(8, 8);
    window.show();
    return QApplication::exec();
}
