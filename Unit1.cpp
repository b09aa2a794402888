#include "Unit1.h"

#include "catalogue.h"
#include "cataloguevalues.h"
#include "clientarea.h"
#include "colors.h"
#include "label.h"
#include "memo.h"
#include "pagecontrol.h"
#include "panel.h"
#include "picture.h"
#include "pictures.h"
#include "scrollbox.h"
#include "style.h"
#include "tabsheet.h"

#include <QIcon>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

using catalogue::HighlightKind;
using catalogue::ModelPage;

using window::ClientHeight;
using window::ClientWidth;
using window::MaxClientHeight;

constexpr QPoint WindowPosition{210, 133};
// The frame and title bar the window's place is counted with around its client area: 912 x 580 outside.
constexpr QSize WindowFrame{8, 34};
// The page control keeps this width on the left, so 904 - 441 = 463 pixels remain for the detail
// pane, whose memos end at x = 457.
constexpr int PageControlWidth = 441;

enum class Face { Window, Title, Heading, Caption, Text };

// Every face of the layout is the window's own font at another size or weight.
QFont fontOf(Face face) {
    // Starting from the toolkit's default font keeps the family the same everywhere; a case
    // changes just size and weight.
    QFont font = toolkit::defaultFont();
    switch (face) {
    case Face::Window:
        break;
    case Face::Title:
        font.setPixelSize(19);
        font.setBold(true);
        break;
    case Face::Heading:
    case Face::Caption:
        font.setPixelSize(16);
        font.setBold(true);
        break;
    case Face::Text:
        font.setPixelSize(13);
        break;
    }
    return font;
}

// The labels of the detail pane, in order of creation: where each stands, its text at start and its font.
struct LabelLayout {
    // The field of the form that receives the created label. A label dropped from the table leaves
    // its field null, and RepaintImage and SelectModel use several of these fields
    // unconditionally.
    toolkit::Label* TForm1::*member;
    const char* name;
    int left;
    int top;
    const char* text;
    Face face;
};
// The array size must match the rows. With fewer than 11 the rest would be zero-filled, and
// createDetailPane would store through a null member pointer.
constexpr std::array<LabelLayout, 11> Labels{{
    {&TForm1::Label1, "Label1", 8, 8, "Название модели", Face::Title},
    {&TForm1::Label2, "Label2", 8, 40, "Смысл:", Face::Heading},
    {&TForm1::Label4, "Label4", 72, 40, "", Face::Heading},
    {&TForm1::Label5, "Label5", 192, 40, "", Face::Heading},
    {&TForm1::Label7, "Label7", 8, 64, "Распознование модели:", Face::Caption},
    {&TForm1::Label8, "Label8", 8, 200, "Усиление/ослабление сигнала: ", Face::Caption},
    {&TForm1::Label9, "Label9", 8, 344, "Подтверждение модели:", Face::Caption},
    {&TForm1::Label3, "Label3", 136, 40, "Пара:", Face::Heading},
    {&TForm1::Label6, "Label6", 3, 464, "", Face::Window},
    {&TForm1::Label10, "Label10", 256, 72, "Переход:", Face::Window},
    {&TForm1::Label11, "Label11", 304, 72, "", Face::Window},
}};

// The three read-only text boxes of the detail pane, in tab order, each with the label over it that a
// screen reader names it by.
struct MemoLayout {
    toolkit::Memo* TForm1::*member;
    const char* name;
    QRect geometry;
    bool verticalScrollBar;
    toolkit::Label* TForm1::*caption;
};
constexpr std::array<MemoLayout, 3> Memos{{
    {&TForm1::Memo1, "Memo1", QRect(5, 88, 452, 105), true, &TForm1::Label7},
    {&TForm1::Memo2, "Memo2", QRect(5, 224, 452, 113), true, &TForm1::Label8},
    {&TForm1::Memo3, "Memo3", QRect(4, 372, 453, 85), false, &TForm1::Label9},
}};

// What a screen reader calls the detail pane.
constexpr const char* DetailPaneName = "Описание модели";

// The tile grid: three columns, rows 136 apart, and the exceptions of the reversal page.
constexpr int TileSize = 130;
// A tile of 130 leaves a gap of 6 pixels; the columns below are 136 apart as well.
constexpr int RowPitch = 136;
constexpr std::array<int, 3> ColumnLeft{3, 139, 275};
// Reversal tiles of the third column that stand a pixel left of it, and of the middle column two pixels lower.
constexpr std::array<int, 12> ThirdColumnPixelLeft{29, 32, 35, 38, 41, 44, 47, 50, 53, 56, 59, 65};
constexpr std::array<int, 4> MiddleColumnLower{58, 61, 64, 67};
// The scroll range given to ScrollBox3 by hand, since its automatic range is switched off. It does
// not follow the tiles: a change to their rows needs a change here.
constexpr int ReversalRange = 2310;
constexpr QRect HelpBox{0, 0, 433, 529};
// The offsets at which the two pages open. Continuation rows stand at 3, 139, 275 and so on, so
// 299 puts the upper edge of the view 24 pixels into the third row.
constexpr int ContinuationStart = 299;
constexpr int ReversalStart = 48;

constexpr bool listed(std::span<const int> tiles, int tile) {
    return std::ranges::find(tiles, tile) != tiles.end();
}

// Turns a tile number into a position on its page: the zero-based index gives the column as its
// remainder by 3 and the row as its quotient. Index 7 on the continuation page is column 1, row 2,
// hence (139, 275).
QPoint tileOrigin(int tile) {
    const ModelPage page = catalogue::PageOf(tile);
    const int index = tile - catalogue::FirstTileOf(page);
    const int left = ColumnLeft[static_cast<std::size_t>(index % 3)];
    switch (page) {
    case ModelPage::ContinuationPage:
        return {left, 3 + RowPitch * (index / 3)};
    case ModelPage::ReversalPage: {
        const int row = index / 3;
        // The 3 pixel margin applies to the first row alone. Row 1 starts at 136, just 3 pixels
        // below the end of row 0 at 133, and later rows are 136 apart.
        int top = row == 0 ? 3 : RowPitch * row;
        if (listed(MiddleColumnLower, tile)) {
            top += 2;
        }
        return {listed(ThirdColumnPixelLeft, tile) ? left - 1 : left, top};
    }
    case ModelPage::HelpPage:
        // The help page has places for two tiles: any index after 0 lands on the same spot.
        return {index == 0 ? 3 : 136, 3};
    }
    return {};
}

// Where a picture lies on its frame: most are docked inside the bevel, a few cover the frame.
QRect imageGeometry(int tile) {
    // Leaves one pixel of the frame free on each side: 1 + 128 = 129 of 130.
    if (tile == 1 || catalogue::PageOf(tile) != ModelPage::ContinuationPage) {
        return {1, 1, 128, 128};
    }
    // This test is reached for continuation tiles only. The picture starts at the corner and
    // leaves one pixel free at the right and bottom.
    if (tile == 2 || tile == 3 || tile == 7) {
        return {0, 0, 129, 129};
    }
    return {0, 0, TileSize, TileSize};
}

// The legend panels of the help page, top to bottom.
struct LegendLayout {
    // Both the index in Panel and the number in the object name. It starts after the last tile, so
    // a legend panel never takes a tile's slot.
    int number;
    int top;
    HighlightKind kind;
    const char* caption;
};
constexpr std::array<LegendLayout, 3> Legend{{
    {TForm1::FirstLegendPanel, 176, HighlightKind::Pair, "Пара модели"},
    {TForm1::FirstLegendPanel + 1, 224, HighlightKind::Transition, "Переход модели в ..."},
    {TForm1::LastLegendPanel, 272, HighlightKind::Link, "Имеет связь с моделью... "},
}};
constexpr QSize LegendSize{185, 41};
constexpr int LegendLeft = 32;

// The legend's words for a mark: a screen reader gives them as the description of a marked picture.
QString legendCaption(HighlightKind kind) {
    // A kind without a legend row gives an empty string. RepaintImage takes an empty description
    // for an unmarked picture, so a kind used for marking needs a caption here.
    const auto legend = std::ranges::find(Legend, kind, &LegendLayout::kind);
    return legend != Legend.end() ? QString::fromUtf8(legend->caption) : QString();
}

// The selected model's title and signal as the detail pane shows them, or nothing before the first
// selection, while the signal is empty.
QString shownSelection(const TForm1& form) {
    if (form.Label4->text().isEmpty()) {
        return {};
    }
    return form.Label1->text() + QStringLiteral(", ") + form.Label2->text() + QLatin1Char(' ') + form.Label4->text();
}

// Moves a page by a wheel turn: the delta divided in floating point, rounded half to even.
void scrollByWheel(toolkit::ScrollBox* box, std::int32_t wheelDelta, double divisor) {
    // A positive delta lowers the position and so moves towards the top. With a divisor of 20, a
    // delta of 30 gives 1.5 and rounds to 2, and 50 gives 2.5 and also rounds to 2.
    const auto step = static_cast<long long>(std::nearbyint(static_cast<double>(wheelDelta) / divisor));
    const long long position = box->vertPosition() - step;
    // The subtraction is done in 64 bits and clamped before narrowing, so an extreme delta cannot
    // wrap round and jump to the opposite end.
    box->setVertPosition(static_cast<int>(std::clamp<long long>(position, INT_MIN, INT_MAX)));
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : Form(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Тарвена: справочник FOREX..."));
    setWindowIcon(QIcon(pictures::iconPath(pictures::WindowIconSize)));
    setFont(fontOf(Face::Window));
    setClientLimits(ClientWidth, ClientHeight, MaxClientHeight);
    resize(ClientWidth, ClientHeight);
    placeOnScreen(WindowPosition, WindowFrame);
    OnMouseWheel = [this](QWidget* sender, toolkit::ShiftState shift, std::int32_t delta, QPoint pos, bool& handled) {
        FormMouseWheel(sender, shift, delta, pos, handled);
    };

    // The order matters: createTiles asks pageBox for the parent of each frame, and those boxes
    // exist only after createPages.
    createDetailPane();
    createPages();
    createTiles();
    realign();

    // The start positions are set after the tiles exist and realign has run, so they apply to the
    // finished layout.
    ScrollBox2->setVertPosition(ContinuationStart);
    ScrollBox3->setVertPosition(ReversalStart);
    // Qt would give the first focus to the tabs; the layout's depth-first order starts at Memo1.
    Memo1->setFocus();
}

void TForm1::createDetailPane() {
    ScrollBox1 = new toolkit::ScrollBox(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setColor(toolkit::clBtnFace());
    toolkit::setAlign(ScrollBox1, toolkit::Align::Client);
    QWidget* pane = ScrollBox1->content();
    for (const LabelLayout& layout : Labels) {
        auto* label = new toolkit::Label(pane);
        label->setObjectName(QString::fromLatin1(layout.name));
        if (layout.face != Face::Window) {
            label->setFont(fontOf(layout.face));
        }
        label->setText(QString::fromUtf8(layout.text));
        label->move(layout.left, layout.top);
        this->*layout.member = label;
    }
    for (const MemoLayout& layout : Memos) {
        auto* memo = new toolkit::Memo(pane);
        memo->setObjectName(QString::fromLatin1(layout.name));
        memo->setFont(fontOf(Face::Text));
        memo->setVerticalScrollBarAlwaysOn(layout.verticalScrollBar);
        memo->setGeometry(layout.geometry);
        memo->setAccessibleName((this->*layout.caption)->text().trimmed());
        this->*layout.member = memo;
    }
    ScrollBox1->setAccessibleName(QString::fromUtf8(DetailPaneName));
}

void TForm1::createPages() {
    PageControl1 = new toolkit::PageControl(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->resize(PageControlWidth, ClientHeight);
    toolkit::setAlign(PageControl1, toolkit::Align::Left);
    TabSheet1 = PageControl1->addPage(QStringLiteral("Модели продолжения"));
    TabSheet2 = PageControl1->addPage(QStringLiteral("Разворотные модели"));
    TabSheet3 = PageControl1->addPage(QStringLiteral("Help... "));
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));

    const auto newPageBox = [this](toolkit::TabSheet* sheet, const char* name) {
        auto* box = new toolkit::ScrollBox(sheet);
        box->setObjectName(QString::fromLatin1(name));
        box->setColor(toolkit::clSilver);
        // A page's box is known by its page's caption; holding the focus after a click, it tells what the
        // detail pane shows of the selection.
        box->setAccessibleName(sheet->accessibleName());
        box->describe = [this] { return shownSelection(*this); };
        return box;
    };
    ScrollBox2 = newPageBox(TabSheet1, "ScrollBox2");
    toolkit::setAlign(ScrollBox2, toolkit::Align::Client);
    ScrollBox2->OnMouseWheel = [this](QWidget* sender, toolkit::ShiftState shift, std::int32_t delta, QPoint pos,
                                      bool& handled) { ScrollBox2MouseWheel(sender, shift, delta, pos, handled); };
    ScrollBox3 = newPageBox(TabSheet2, "ScrollBox3");
    toolkit::setAlign(ScrollBox3, toolkit::Align::Client);
    ScrollBox3->setAutoScroll(false);
    ScrollBox3->setFixedVertRange(ReversalRange);
    ScrollBox3->OnMouseWheel = [this](QWidget* sender, toolkit::ShiftState shift, std::int32_t delta, QPoint pos,
                                      bool& handled) { ScrollBox3MouseWheel(sender, shift, delta, pos, handled); };
    ScrollBox4 = newPageBox(TabSheet3, "ScrollBox4");
    ScrollBox4->setGeometry(HelpBox);
    PageControl1->setActivePage(TabSheet2);
}

void TForm1::createTiles() {
    for (int tile = catalogue::FirstTile; tile <= catalogue::LastTile; ++tile) {
        auto* frame = new toolkit::Panel(pageBox(catalogue::PageOf(tile))->content());
        frame->setObjectName(QStringLiteral("Panel%1").arg(tile));
        frame->setGeometry(QRect(tileOrigin(tile), QSize(TileSize, TileSize)));
        frame->setColor(colorOf(catalogue::DefaultTileColor));
        Panel[static_cast<std::size_t>(tile)] = frame;

        auto* picture = new toolkit::Picture(frame);
        picture->setObjectName(QStringLiteral("Image%1").arg(tile));
        picture->setGeometry(imageGeometry(tile));
        picture->setSource(pictures::tilePicturePath(tile));
        picture->setToolTip(textOf(catalogue::EntryOf(tile).tileName));
        picture->setAccessibleName(textOf(catalogue::EntryOf(tile).tileName));
        // The number is captured by value, so each picture keeps its own tile after the loop
        // variable has moved on.
        picture->OnClick = [this, tile] { ImageClick(tile); };
        Image[static_cast<std::size_t>(tile)] = picture;
    }
    // Legend panels have a frame but no picture, which is why Image ends at the last tile while
    // Panel goes on.
    for (const LegendLayout& legend : Legend) {
        auto* panel = new toolkit::Panel(ScrollBox4->content());
        panel->setObjectName(QStringLiteral("Panel%1").arg(legend.number));
        panel->setGeometry(QRect(QPoint(LegendLeft, legend.top), LegendSize));
        panel->setColor(colorOf(catalogue::HighlightColor(legend.kind)));
        panel->setCaption(QString::fromUtf8(legend.caption));
        Panel[static_cast<std::size_t>(legend.number)] = panel;
    }
}

// The cast is unchecked: putting a container between a sheet and its scroll box would make it
// invalid.
toolkit::TabSheet* TForm1::pageSheet(ModelPage page) const {
    // Each page's scroll box stands on its sheet.
    return static_cast<toolkit::TabSheet*>(pageBox(page)->parentWidget());
}

// The help page leaves the switch and shares the final return, so a value outside the enumeration
// also gives ScrollBox4.
toolkit::ScrollBox* TForm1::pageBox(ModelPage page) const {
    switch (page) {
    case ModelPage::ContinuationPage:
        return ScrollBox2;
    case ModelPage::ReversalPage:
        return ScrollBox3;
    case ModelPage::HelpPage:
        break;
    }
    return ScrollBox4;
}

void TForm1::ImageClick(int tile) {
    SelectModel(tile);
}

void TForm1::SelectModel(int tile) {
    const catalogue::ModelEntry& entry = catalogue::EntryOf(tile);
    // Clearing comes first; otherwise marks of successive selections would add up, and the notes
    // below would be appended to the old ones.
    RepaintImage();
    // Each tile of the entry's lists takes its list's colour; no tile is in two lists (the catalogue checks it).
    const auto mark = [this](const auto& tiles, HighlightKind kind) {
        const QColor color = colorOf(catalogue::HighlightColor(kind));
        const QString words = legendCaption(kind);
        // The listed numbers index both arrays without a bounds check, so the catalogue may name
        // only tiles from FirstTile to LastTile.
        for (const int marked : tiles) {
            Panel[static_cast<std::size_t>(marked)]->setColor(color);
            Image[static_cast<std::size_t>(marked)]->setAccessibleDescription(words);
        }
    };
    mark(entry.pairTiles, HighlightKind::Pair);
    mark(entry.linkTiles, HighlightKind::Link);
    mark(entry.transitionTiles, HighlightKind::Transition);
    pageBox(entry.page)->setFocus(Qt::OtherFocusReason);
    Label1->setText(textOf(entry.title));
    Label4->setText(textOf(entry.signal));
    Label5->setText(textOf(entry.pairName));
    // Without a transition, Label11 keeps the word that RepaintImage has just put there.
    if (entry.transitionName) {
        Label11->setText(textOf(*entry.transitionName));
    }
    Memo1->setText(textOf(entry.recognition));
    Memo2->setText(textOf(entry.strength));
    Memo3->setText(textOf(entry.confirmation));
    if (!entry.notes.empty()) {
        // RepaintImage has emptied the label, so the text starts with a break: notes A and B
        // become CR, A, CR, B.
        QString notes = Label6->text();
        for (const std::string_view line : entry.notes) {
            notes += QLatin1Char('\r');
            notes += textOf(line);
        }
        Label6->setText(notes);
    }
}

void TForm1::RepaintImage() {
    const QColor unmarked = colorOf(catalogue::DefaultTileColor);
    // The loop stops at the last tile, so the legend panels keep their colours.
    for (int tile = catalogue::FirstTile; tile <= catalogue::LastTile; ++tile) {
        Panel[static_cast<std::size_t>(tile)]->setColor(unmarked);
        // Qt tells a screen reader of every description set, changed or not: only a marked one is cleared.
        toolkit::Picture* picture = Image[static_cast<std::size_t>(tile)];
        if (!picture->accessibleDescription().isEmpty()) {
            picture->setAccessibleDescription(QString());
        }
    }
    Label6->setText(QString());
    Label11->setText(QStringLiteral("Нет"));
}

void TForm1::FormMouseWheel(QWidget*, toolkit::ShiftState Shift, std::int32_t WheelDelta, QPoint MousePos, bool&) {
    // The child under the pointer gets the turn for its own handlers only, and what it does is not asked.
    const QPoint client = mapFromGlobal(MousePos);
    // Where no child lies under the pointer, or it takes no wheel turns, the cast gives null and
    // the turn does nothing. The position passed on is in the form's coordinates, not the child's,
    // and the handled flag stays as it came.
    if (auto* child = dynamic_cast<toolkit::WheelTarget*>(controlAtPos(client))) {
        child->doMouseWheel(Shift, WheelDelta, client);
    }
}

// A usual wheel notch of 120 moves this page by 120 / 20 = 6 pixels.
void TForm1::ScrollBox2MouseWheel(QWidget*, toolkit::ShiftState, std::int32_t WheelDelta, QPoint, bool&) {
    scrollByWheel(ScrollBox2, WheelDelta, 20.0);
}

// The smaller divisor makes this page move twice as far: 12 pixels for a delta of 120.
void TForm1::ScrollBox3MouseWheel(QWidget*, toolkit::ShiftState, std::int32_t WheelDelta, QPoint, bool&) {
    scrollByWheel(ScrollBox3, WheelDelta, 10.0);
}
