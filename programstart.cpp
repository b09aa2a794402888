#include "programstart.h"

#include "startup.h"
#include "words.h"

#include <array>

namespace start {

namespace {

// The menu of a memo (a read-only text box offers only these two entries; the key to the right of the tab
// stays Qt's) and the menu a right click opens on a scroll bar: the memos', the pages' and the detail pane's.
// The accelerator stands on a letter of the Russian word.
constexpr std::array<toolkit::QtWord, 15> QtWordsInRussian{{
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

// What a screen reader says of a picture's one action, a click that selects its model, and the words above.
constexpr toolkit::Words WindowWords{"Нажать", "Выбрать модель", QtWordsInRussian};

} // namespace

void setUpApplication() {
    toolkit::startApplication(WindowWords);
}

} // namespace start
