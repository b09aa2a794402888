#pragma once

// What the selection and memory drivers share: the window started as the program starts it, clicks on tile
// pictures and the wait for the repaint a change causes.

#include <QApplication>

#include <memory>

class TForm1;

namespace bench {

// The application and its one window, set up as the program does it, shown and painted.
class Program {
public:
    Program(int& argc, char** argv);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    [[nodiscard]] TForm1& window() const { return *window_; }

    // Brings a tile's page to the front and scrolls it into view, as a user does before clicking it,
    // and waits for the repaint.
    void showTile(int tile) const;
    // A left-button press and release on the middle of the tile's picture; the handler runs at once.
    void clickTile(int tile) const;

private:
    QApplication application_;
    std::unique_ptr<TForm1> window_;
};

// Delivers every pending event, paint events and the backing store's flush among them, until none is left;
// on X11 it then waits until the X server has taken in what was drawn.
void finishRepaint();

// Lets the event loop run for a while, timers included, then finishes the repaint.
void settle(int milliseconds);

} // namespace bench
