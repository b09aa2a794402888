// A second bare window, for comparison only: the first one (baseline.cpp) with the kind of controls the detail
// pane has, four labels and three read-only text boxes, in Qt's own widgets and nothing of ours. A click on
// its empty left part sets them, by turns, to the texts of the two models the benchmark clicks in the program
// (tiles 22 and 24): the text work a click in the program must do, without the rest of the program.

#include "barewindow.h"
#include "catalogue.h"
#include "cataloguevalues.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>

#include <array>

namespace {

constexpr int FirstModel = 22;
constexpr int SecondModel = 24;
constexpr int PaneLeft = 460;
constexpr int PaneWidth = 440;
constexpr int BoxTop = 70;
constexpr int BoxHeight = 105;
constexpr int BoxStep = 115;

class TextPane final : public QObject {
public:
    explicit TextPane(QWidget* window)
        : QObject(window)
        , title_(new QLabel(window))
        , signal_(new QLabel(window))
        , pair_(new QLabel(window))
        , notes_(new QLabel(window)) {
        title_->move(PaneLeft + 20, 10);
        signal_->move(PaneLeft + 20, 40);
        pair_->move(PaneLeft + 140, 40);
        notes_->move(PaneLeft + 20, BoxTop + 3 * BoxStep);
        notes_->setWordWrap(true);
        notes_->setFixedWidth(PaneWidth - 20);
        for (std::size_t index = 0; index < boxes_.size(); ++index) {
            boxes_[index] = new QPlainTextEdit(window);
            boxes_[index]->setReadOnly(true);
            boxes_[index]->setGeometry(PaneLeft, BoxTop + static_cast<int>(index) * BoxStep, PaneWidth, BoxHeight);
        }
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            shown_ = shown_ == FirstModel ? SecondModel : FirstModel;
            const catalogue::ModelEntry& entry = catalogue::EntryOf(shown_);
            QString notes;
            for (const std::string_view line : entry.notes) {
                notes += textOf(line) + QLatin1Char('\n');
            }
            for (const auto& [label, text] :
                 {std::pair{title_, textOf(entry.title)}, std::pair{signal_, textOf(entry.signal)},
                  std::pair{pair_, textOf(entry.pairName)}, std::pair{notes_, notes}}) {
                label->setText(text);
                label->adjustSize();
            }
            boxes_[0]->setPlainText(textOf(entry.recognition));
            boxes_[1]->setPlainText(textOf(entry.strength));
            boxes_[2]->setPlainText(textOf(entry.confirmation));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel* title_;
    QLabel* signal_;
    QLabel* pair_;
    QLabel* notes_;
    std::array<QPlainTextEdit*, 3> boxes_{};
    int shown_ = SecondModel;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    bench::styleBareApplication();

    QWidget window;
    bench::sizeBareWindow(window);
    new TextPane(&window);
    window.show();
    return QApplication::exec();
}
