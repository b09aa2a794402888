#pragma once

// A control without a window of its own: it is drawn on its parent's, and a form looks for the control at a
// point among its windowed children first (Form::controlAtPos).

namespace toolkit {

class GraphicControl {
public:
    virtual ~GraphicControl() = default;

protected:
    GraphicControl() = default;
    GraphicControl(const GraphicControl&) = default;
    GraphicControl& operator=(const GraphicControl&) = default;
};

} // namespace toolkit
