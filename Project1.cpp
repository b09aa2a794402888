// The program entry: one application, its start-up, one window, the event loop.

#include "Unit1.h"
#include "programstart.h"

#include <QApplication>

int main(int, char* argv[]) {
    // The program takes no command line, not even Qt's own options: the application sees its name alone.
    int argumentCount = 1;
    char* arguments[] = {argv[0], nullptr};

    start::prepareApplication();
    QApplication application(argumentCount, arguments);
    start::setUpApplication();

    TForm1 window;
    start::showWindow(window);
    return QApplication::exec();
}
