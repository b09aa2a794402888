#pragma once

// The one window of the program: every control of the fixed layout under its layout name, and its handlers.

#include "catalogue.h"
#include "form.h"

#include <array>
#include <cstdint>

namespace toolkit {
class Label;
class Memo;
class PageControl;
class Panel;
class Picture;
class ScrollBox;
class TabSheet;
} // namespace toolkit

class TForm1 final : public toolkit::Form {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    // The detail pane and the page control.
    toolkit::ScrollBox* ScrollBox1 = nullptr;
    toolkit::PageControl* PageControl1 = nullptr;
    toolkit::TabSheet* TabSheet1 = nullptr;
    toolkit::TabSheet* TabSheet2 = nullptr;
    toolkit::TabSheet* TabSheet3 = nullptr;
    // The scroll boxes of the continuation, reversal and help pages.
    toolkit::ScrollBox* ScrollBox2 = nullptr;
    toolkit::ScrollBox* ScrollBox3 = nullptr;
    toolkit::ScrollBox* ScrollBox4 = nullptr;

    toolkit::Label* Label1 = nullptr;
    toolkit::Label* Label2 = nullptr;
    toolkit::Label* Label3 = nullptr;
    toolkit::Label* Label4 = nullptr;
    toolkit::Label* Label5 = nullptr;
    toolkit::Label* Label6 = nullptr;
    toolkit::Label* Label7 = nullptr;
    toolkit::Label* Label8 = nullptr;
    toolkit::Label* Label9 = nullptr;
    toolkit::Label* Label10 = nullptr;
    toolkit::Label* Label11 = nullptr;
    toolkit::Memo* Memo1 = nullptr;
    toolkit::Memo* Memo2 = nullptr;
    toolkit::Memo* Memo3 = nullptr;

    // The legend panels of the help page follow the frames of the tiles: Panel70 to Panel72.
    static constexpr int FirstLegendPanel = catalogue::LastTile + 1;
    static constexpr int LastLegendPanel = FirstLegendPanel + 2;

    // Panel[n] is Panel<n>: the frames of the tiles and the legend panels. Index 0 is unused.
    std::array<toolkit::Panel*, LastLegendPanel + 1> Panel{};
    // Image[n] is Image<n>, the picture of tile n. Index 0 is unused.
    std::array<toolkit::Picture*, catalogue::LastTile + 1> Image{};

    // The tab sheet of a page and the scroll box that holds its tiles.
    [[nodiscard]] toolkit::TabSheet* pageSheet(catalogue::ModelPage page) const;
    [[nodiscard]] toolkit::ScrollBox* pageBox(catalogue::ModelPage page) const;

    // Image<n>Click: the click on the picture of tile n.
    void ImageClick(int tile);
    // Selects the model of a tile: marks its tiles and shows it in the detail pane.
    void SelectModel(int tile);
    // Returns every frame to the default colour and clears the notes and the transition.
    void RepaintImage();

    void FormMouseWheel(QWidget* Sender, toolkit::ShiftState Shift, std::int32_t WheelDelta, QPoint MousePos,
                        bool& Handled);
    void ScrollBox2MouseWheel(QWidget* Sender, toolkit::ShiftState Shift, std::int32_t WheelDelta, QPoint MousePos,
                              bool& Handled);
    void ScrollBox3MouseWheel(QWidget* Sender, toolkit::ShiftState Shift, std::int32_t WheelDelta, QPoint MousePos,
                              bool& Handled);

private:
    void createDetailPane();
    void createPages();
    void createTiles();
};
