#pragma once

// What the toolkit's own controls tell an assistive technology, so that a screen reader reads what the
// window shows: a label its text, a memo its text without letting it be edited, a picture and a page
// their names.

#include "words.h"

class QWidget;

namespace toolkit {

// Installs the toolkit's accessible interfaces with Qt, a picture's press action worded as given. Call it
// before the first control is created.
void installAccessibleInterfaces(const Words& words);

// Brings a control placed in a scroll box into view, as an assistive technology asks to show it: its page in
// front and each scroll box around it scrolled as little as it takes. Nothing is selected and the focus stays,
// unless it stood on a page that went behind: it then comes to the page control, as after a click on the tab.
// False, with nothing moved, for a control placed in no scroll box, and for a box's own view, content and
// scroll bars, which never scroll out of it.
bool bringIntoView(QWidget* control);

// What the program is told of a control that came into a scroll box's view or left it, after the accessible
// show or hide event that says so: the program may tell assistive technologies more than Qt passes on.
using ViewChangeHook = void (*)(QWidget* control, bool inView);
// The program's hook, none until the program sets one at start-up.
void setViewChangeHook(ViewChangeHook hook);

// Tells that a control of a scroll box on the screen came into its view or left it: a listening reader hears
// it as the control shows or hides, then the program's hook is told.
void tellViewChange(QWidget* control, bool inView);

// Has a screen reader hear again what the focused control holds, after a change that left the focus where it
// was and so sent no focus change to carry it: a scroll box raises its description as a notification of its
// own. Other controls tell nothing.
void retellFocus(QWidget* focus);

// Makes the accessible objects of a control and of everything in it anew, under ids no object had before, so
// that a screen reader reads them afresh rather than as it kept them; its hold on the former ones ends.
void renewAccessibleObjects(QWidget* control);

} // namespace toolkit
