// A bare Qt window of plain widgets, for comparing what Qt's accessibility bridge does under the same calls as
// the program: a label, a read-only text box, a button, a scroll area and tabs, in Qt's own classes only.

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare widgets"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Тарвена"), &window));
    auto* memo = new QPlainTextEdit(QStringLiteral("Строка первая\r\nСтрока вторая, длиннее первой"), &window);
    memo->setReadOnly(true);
    layout->addWidget(memo);
    layout->addWidget(new QPushButton(QStringLiteral("Кнопка"), &window));
    auto* tabs = new QTabWidget(&window);
    auto* area = new QScrollArea(tabs);
    auto* inside = new QLabel(QStringLiteral("Внутри"), area);
    inside->setMinimumSize(600, 900);
    area->setWidget(inside);
    tabs->addTab(area, QStringLiteral("Первая"));
    tabs->addTab(new QLabel(QStringLiteral("Вторая страница"), tabs), QStringLiteral("Вторая"));
    layout->addWidget(tabs);
    window.resize(904, 546);
    window.show();
    return QApplication::exec();
}
