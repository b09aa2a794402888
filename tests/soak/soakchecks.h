#pragma once

// What the soak checks after every event: the window against the model, part by part. Each check gives an
// empty text when it holds and says what it found otherwise.

#include "soakmodel.h"

#include <QString>

class QWidget;
class TForm1;

namespace soak {

[[nodiscard]] QString nameOf(const QWidget* widget);

// The frames' marks and the legend.
[[nodiscard]] QString checkFrames(const TForm1& form, const Model& model);
// The labels and memos of the detail pane.
[[nodiscard]] QString checkDetail(const TForm1& form, const Model& model);
// The positions of the pages and of the detail pane.
[[nodiscard]] QString checkScrolling(const TForm1& form, const Model& model);
// The window's size, its panes, the page in front and where the focus is.
[[nodiscard]] QString checkWindow(const TForm1& form, const Model& model);

// All of the above, in that order; the first failure.
[[nodiscard]] QString checkAll(const TForm1& form, const Model& model);

} // namespace soak
