#pragma once

// What the toolkit's own controls tell an assistive technology, so that a screen reader reads what the
// window shows: a label its text, a memo its text without letting it be edited, a picture and a page
// their names.

namespace toolkit {

// Installs the toolkit's accessible interfaces with Qt. Call it before the first control is created;
// calling it again changes nothing.
void installAccessibleInterfaces();

} // namespace toolkit
