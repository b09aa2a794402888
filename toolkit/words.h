#pragma once

// The words the toolkit's controls say that are the program's to choose, in the program's language: the
// program hands them to startApplication, and the toolkit has none of its own.

#include <span>

namespace toolkit {

// One of Qt's own words as the program says it: the source text a Qt widget asks to have translated in its
// context, and the program's word for it (an '&' in it marks the accelerator).
struct QtWord {
    const char* context;
    const char* source;
    const char* translation;
};

// Every pointer names text of static storage: the toolkit keeps the pointers, not copies.
struct Words {
    // What a screen reader calls the press action a picture offers, and what it says the action does.
    const char* pressActionName = "";
    const char* pressActionDescription = "";
    // The same for the focus action, which brings a picture into view without selecting anything.
    const char* focusActionName = "";
    const char* focusActionDescription = "";
    // The same for a page tab's press action, which brings its page in front.
    const char* tabActionName = "";
    const char* tabActionDescription = "";
    // The words of Qt's own menus on the toolkit's controls; a word not given stays Qt's.
    std::span<const QtWord> qtWords;
};

} // namespace toolkit
