/*
 * Predicts how the window reacts to input. hitAt() maps a point to what lies under it; turn(),
 * boxKey(), pageKey(), cyclePages() and resize() update the page, positions or height, while
 * afterBarClick() only returns a position for the caller to use. Scroll positions are kept between
 * 0 and maxPosition(), which depends on the height. The tab rectangles and scrollBarExtent have to
 * be set before hitAt() is used.
 */
#include "soakmodel.h"

#include "catalogue.h"
#include "tiletable.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cstdlib>

namespace soak {

int pageOfTile(int tile) {
    return static_cast<int>(catalogue::PageOf(tile));
}

int visibleHeight(int clientHeight) {
    return clientHeight - support::PageAreaOrigin.y() - support::PageBottomInset - 2 * support::PageBorder;
}

int maxPosition(int page, int clientHeight) {
    return std::max(0, Scrolling[static_cast<std::size_t>(page)].contentHeight - visibleHeight(clientHeight));
}

// Divides and rounds to the nearest whole number, a tie going to the even one. With divisor 8, 12
// gives quotient 1 and twice the rest 8, a tie on an odd quotient, so 2; 20 ties on the even 2 and
// stays 2; -12 gives -2. The divisor must be positive.
long long wheelStep(std::int32_t delta, int divisor) {
    const long long quotient = delta / divisor;
    const long long twiceRest = 2LL * (delta % divisor);
    const long long sign = delta < 0 ? -1 : 1;
    if (std::abs(twiceRest) > divisor || (std::abs(twiceRest) == divisor && quotient % 2 != 0)) {
        return quotient + sign;
    }
    return quotient;
}

Hit Model::hitAt(QPoint point) const {
    if (point.x() >= PageControlWidth) {
        return {Hit::Pane, 0, {}};
    }
    for (std::size_t tab = 0; tab < tabs.size(); ++tab) {
        if (tabs[tab].contains(point)) {
            return {Hit::Tab, static_cast<int>(tab), {}};
        }
    }
    const QRect pageArea(support::PageAreaOrigin,
                         QSize(support::PageWidth, height - support::PageAreaOrigin.y() - support::PageBottomInset));
    if (!pageArea.contains(point)) {
        return {};
    }
    const bool help = page == HelpPage;
    const QRect inner =
        QRect(pageArea.topLeft(), help ? support::HelpBoxSize : pageArea.size())
            .adjusted(support::PageBorder, support::PageBorder, -support::PageBorder, -support::PageBorder);
    const int scrolled = help ? 0 : position[static_cast<std::size_t>(page)];
    const bool bar = !help && maxPosition(page, height) > 0;
    QRect view = inner;
    if (bar) {
        view.setWidth(inner.width() - scrollBarExtent);
        // right() is the last column of the view, so the bar starts one further: a view of columns
        // 2 to 84 puts it at 85.
        const QRect barRect(view.right() + 1, inner.top(), scrollBarExtent, inner.height());
        if (barRect.contains(point)) {
            return {Hit::ScrollBar, page, point - barRect.topLeft()};
        }
    }
    // The page clips the help page's box, which is taller than the page at the lowest height.
    if (!(view & pageArea).contains(point)) {
        return {};
    }
    // Frames are laid out in unscrolled content coordinates: a point 10 below the top of the view,
    // on a page scrolled by 300, is at content row 310.
    const QPoint content = point - inner.topLeft() + QPoint(0, scrolled);
    const auto modelPage = static_cast<catalogue::ModelPage>(page);
    for (int tile = catalogue::FirstTileOf(modelPage); tile <= catalogue::LastTileOf(modelPage); ++tile) {
        const QRect frame = support::expectedFrame(tile);
        if (frame.contains(content)) {
            const bool onPicture = support::expectedPicture(tile).contains(content - frame.topLeft());
            return {onPicture ? Hit::Picture : Hit::Bevel, tile, {}};
        }
    }
    if (help) {
        for (int legend = support::FirstLegendPanel; legend <= support::LastFrame; ++legend) {
            if (support::expectedFrame(legend).contains(content)) {
                return {Hit::Legend, legend, {}};
            }
        }
    }
    return {Hit::Silver, 0, {}};
}

// Describes the bar to the current style, which says what part the point hits; a hit on the slider
// changes nothing. With 500 visible, a largest position of 800 and a current one of 400, a click
// below the slider gives 900, clamped to 800.
int Model::afterBarClick(int barPage, QPoint onBar) const {
    const int visible = visibleHeight(height);
    const int largest = maxPosition(barPage, height);
    const int current = position[static_cast<std::size_t>(barPage)];
    QStyleOptionSlider option;
    option.orientation = Qt::Vertical;
    option.state = QStyle::State_Enabled;
    option.rect = QRect(0, 0, scrollBarExtent, visible);
    option.minimum = 0;
    option.maximum = largest;
    option.sliderPosition = current;
    option.sliderValue = current;
    option.singleStep = support::ArrowStep;
    option.pageStep = visible;
    option.subControls = QStyle::SC_All;
    int change = 0;
    switch (QApplication::style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, onBar)) {
    case QStyle::SC_ScrollBarAddLine:
        change = support::ArrowStep;
        break;
    case QStyle::SC_ScrollBarSubLine:
        change = -support::ArrowStep;
        break;
    case QStyle::SC_ScrollBarAddPage:
        change = visible;
        break;
    case QStyle::SC_ScrollBarSubPage:
        change = -visible;
        break;
    default:
        break;
    }
    return std::clamp(current + change, 0, largest);
}

void Model::resize(QSize requested) {
    // The height must be set first, as maxPosition() below uses it. A taller window lowers the
    // largest position, so a page at its end moves back.
    height = std::clamp(requested.height(), MinClientHeight, MaxClientHeight);
    for (int scrolling : {ContinuationPage, ReversalPage}) {
        int& kept = position[static_cast<std::size_t>(scrolling)];
        kept = std::min(kept, maxPosition(scrolling, height));
    }
}

bool Model::turn(int turned, std::int32_t delta) {
    int& kept = position[static_cast<std::size_t>(turned)];
    // A positive delta moves towards the top. The arithmetic is in long long so that an extreme
    // delta cannot wrap before it is clamped.
    const long long moved = kept - wheelStep(delta, Scrolling[static_cast<std::size_t>(turned)].wheelDivisor);
    const int clamped = static_cast<int>(std::clamp<long long>(moved, 0, maxPosition(turned, height)));
    const bool changed = clamped != kept;
    kept = clamped;
    return changed;
}

void Model::pageKey(int key) {
    switch (key) {
    case Qt::Key_Left:
        page = std::max(page - 1, ContinuationPage);
        break;
    case Qt::Key_Right:
        page = std::min(page + 1, HelpPage);
        break;
    case Qt::Key_Home:
        page = ContinuationPage;
        break;
    case Qt::Key_End:
        page = HelpPage;
        break;
    default:
        break;
    }
}

void Model::cyclePages(bool backwards) {
    // Unlike pageKey(), this wraps. Adding HelpPage steps back by one modulo the page count: with
    // pages 0 to 2, page 0 gives (0 + 2) % 3 = 2.
    page = (page + (backwards ? HelpPage : 1)) % (HelpPage + 1);
}

void Model::boxKey(int turned, int key, Qt::KeyboardModifiers keys) {
    // Shift is not in the mask, so keys with Shift still scroll.
    if ((keys & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::KeypadModifier)) != 0 ||
        turned == HelpPage) {
        return;
    }
    int& kept = position[static_cast<std::size_t>(turned)];
    const int largest = maxPosition(turned, height);
    switch (key) {
    case Qt::Key_Up:
        // An arrow key counts as one wheel notch of 120 and so goes through the same divisor,
        // rounding and clamping.
        turn(turned, 120);
        break;
    case Qt::Key_Down:
        turn(turned, -120);
        break;
    case Qt::Key_PageUp:
        kept = std::max(kept - visibleHeight(height), 0);
        break;
    case Qt::Key_PageDown:
        kept = std::min(kept + visibleHeight(height), largest);
        break;
    case Qt::Key_Home:
        kept = 0;
        break;
    case Qt::Key_End:
        kept = largest;
        break;
    default:
        break;
    }
}

} // namespace soak
