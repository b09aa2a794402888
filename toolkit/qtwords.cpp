#include "qtwords.h"

#include <QCoreApplication>

#include <array>
#include <cstring>

namespace toolkit {

namespace {

struct Words {
    const char* context;
    const char* english;
    const char* russian;
};

// The menu of a memo (a read-only text box offers only these two entries; the key to the right of the tab
// stays Qt's) and the menu a right click opens on a scroll bar: the memos', the pages' and the detail pane's.
// The accelerator stands on a letter of the Russian word.
constexpr std::array<Words, 15> RussianWords{{
    {"QWidgetTextControl", "&Copy", "&Копировать"},
    {"QWidgetTextControl", "Select All", "Выделить &все"},
    {"QScrollBar", "Scroll here", "Прокрутить сюда"},
    {"QScrollBar", "Left edge", "К левому краю"},
    {"QScrollBar", "Top", "В начало"},
    {"QScrollBar", "Right edge", "К правому краю"},
    {"QScrollBar", "Bottom", "В конец"},
    {"QScrollBar", "Page left", "На страницу влево"},
    {"QScrollBar", "Page up", "На страницу вверх"},
    {"QScrollBar", "Page right", "На страницу вправо"},
    {"QScrollBar", "Page down", "На страницу вниз"},
    {"QScrollBar", "Scroll left", "Прокрутить влево"},
    {"QScrollBar", "Scroll up", "Прокрутить вверх"},
    {"QScrollBar", "Scroll right", "Прокрутить вправо"},
    {"QScrollBar", "Scroll down", "Прокрутить вниз"},
}};

} // namespace

QString QtWords::translate(const char* context, const char* sourceText, const char*, int) const {
    if (context == nullptr || sourceText == nullptr) {
        return {};
    }
    for (const Words& words : RussianWords) {
        if (std::strcmp(context, words.context) == 0 && std::strcmp(sourceText, words.english) == 0) {
            return QString::fromUtf8(words.russian);
        }
    }
    return {};
}

void QtWords::install() {
    QCoreApplication::installTranslator(new QtWords(QCoreApplication::instance()));
}

} // namespace toolkit
