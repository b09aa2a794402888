#include "style.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPolygonF>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>

#include <utility>

namespace toolkit {

namespace {

// Qt's raster engine hands a fill of many spans to its pool of worker threads when its colour is not
// opaque or when it fills a path: Fusion draws its scroll bars, the tab pane's frame and the focus mark with
// translucent lines, and strokes its tabs as paths above a device pixel ratio of 1. Here they are drawn
// flat, as rectangles in opaque colours, which the engine fills on the calling thread. Everything else is
// Fusion's.
class FixedStyle final : public QProxyStyle {
public:
    FixedStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        switch (element) {
        case PE_FrameTabWidget:
            drawPaneFrame(option, painter);
            return;
        case PE_FrameFocusRect:
            drawFocusMark(option, painter);
            return;
        default:
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (tab == nullptr || tab->shape != QTabBar::RoundedNorth) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        switch (element) {
        case CE_TabBarTab:
            drawTabShape(tab, painter, widget);
            drawControl(CE_TabBarTabLabel, option, painter, widget);
            return;
        case CE_TabBarTabShape:
            drawTabShape(tab, painter, widget);
            return;
        case CE_TabBarTabLabel:
            drawTabLabel(tab, painter, widget);
            return;
        default:
            QProxyStyle::drawControl(element, option, painter, widget);
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        if (control == CC_ScrollBar) {
            if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
                drawScrollBar(bar, painter, widget);
                return;
            }
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

private:
    // An opaque colour over another, as the given alpha would blend it.
    static QColor over(const QColor& top, int alpha, const QColor& under) {
        const auto mix = [alpha](int a, int b) { return (a * alpha + b * (255 - alpha) + 127) / 255; };
        return {mix(top.red(), under.red()), mix(top.green(), under.green()), mix(top.blue(), under.blue())};
    }

    // The colours are taken from the button face, which no control changes: a scroll bar looks the same
    // in a silver box as in a white memo. Fusion's outline of frames and grooves:
    static QColor outline(const QPalette& palette) { return palette.button().color().darker(140); }
    // The face of the tab pane and of the arrow buttons, near-white.
    static QColor face(const QPalette& palette) { return palette.button().color().lighter(105); }
    static QColor grooveColor(const QPalette& palette) { return palette.button().color().darker(104); }
    // Dark enough to stand out from the groove by more than 3:1 in contrast.
    static QColor handleColor(const QPalette& palette) { return palette.shadow().color(); }
    // Fusion's outline of a focused control; it stands out from a tab's face by more than 3:1.
    static QColor focusMarkColor(const QPalette& palette) { return palette.highlight().color().darker(125); }

    // A rectangle's edge one logical pixel wide, as four fills.
    static void edge(QPainter* painter, const QRect& rect, const QColor& color) {
        painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), color);
        painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), color);
        painter->fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), color);
        painter->fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), color);
    }

    // Fusion's pane under the tabs: a near-white fill in an outline, with a faint shadow below.
    static void drawPaneFrame(const QStyleOption* option, QPainter* painter) {
        const QRect area = option->rect;
        const QPalette& palette = option->palette;
        painter->fillRect(area.adjusted(0, 0, 0, -1), face(palette));
        edge(painter, area.adjusted(0, 0, 0, -1), outline(palette));
        painter->fillRect(QRect(area.left(), area.bottom(), area.width(), 1),
                          over(Qt::black, 15, palette.window().color()));
    }

    // The keyboard focus, shown once the keyboard has moved it, as Fusion does: a solid outline.
    static void drawFocusMark(const QStyleOption* option, QPainter* painter) {
        if (!(option->state & State_KeyboardFocusChange)) {
            return;
        }
        edge(painter, option->rect, focusMarkColor(option->palette));
    }

    // A tab along the top as Fusion shapes it, flat: the current tab in the pane's face, standing two pixels
    // higher and open into the pane below it; the others a shade darker. Corners are cut by a pixel.
    static void drawTabShape(const QStyleOptionTab* tab, QPainter* painter, const QWidget* widget) {
        const QPalette& palette = tab->palette;
        const bool selected = tab->state & State_Selected;
        const QRect shape = selected ? tab->rect : tab->rect.adjusted(0, 2, 0, 0);
        const QColor line = selected ? outline(palette) : outline(palette).lighter(110);
        const QColor fill = selected ? face(palette) : palette.button().color().darker(108);
        // The current tab reaches down over the pane's top edge, to the bottom of the tab row.
        const int bottom = selected && widget != nullptr ? widget->height() - 1 : shape.bottom();
        const int left = shape.left();
        const int right = shape.right();
        const int top = shape.top();
        painter->fillRect(QRect(QPoint(left + 1, top + 1), QPoint(right - 1, bottom)), fill);
        painter->fillRect(QRect(QPoint(left + 2, top), QPoint(right - 2, top)), line);
        painter->fillRect(QRect(QPoint(left, top + 2), QPoint(left, selected ? bottom - 1 : bottom)), line);
        painter->fillRect(QRect(QPoint(right, top + 2), QPoint(right, selected ? bottom - 1 : bottom)), line);
        painter->fillRect(QRect(left + 1, top + 1, 1, 1), line);
        painter->fillRect(QRect(right - 1, top + 1, 1, 1), line);
        if (!selected) {
            // Fusion's light inner edge.
            const QColor inner = over(Qt::white, 30, fill);
            painter->fillRect(QRect(QPoint(left + 2, top + 1), QPoint(right - 2, top + 1)), inner);
            painter->fillRect(QRect(QPoint(left + 1, top + 2), QPoint(left + 1, bottom)), inner);
            painter->fillRect(QRect(QPoint(right - 1, top + 2), QPoint(right - 1, bottom)), inner);
        }
    }

    // Fusion marks the focus from inside the label, past this proxy: the label is drawn without it and the
    // mark is added where Fusion would put it, a frame's width inside the tab.
    void drawTabLabel(const QStyleOptionTab* tab, QPainter* painter, const QWidget* widget) const {
        QStyleOptionTab label = *tab;
        label.state &= ~State_HasFocus;
        QProxyStyle::drawControl(CE_TabBarTabLabel, &label, painter, widget);
        if (tab->state & State_HasFocus) {
            const int inset = 1 + proxy()->pixelMetric(PM_DefaultFrameWidth, tab, widget);
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(*tab);
            focus.rect = tab->rect.adjusted(inset + 1, inset, -inset - 1, -inset);
            drawFocusMark(&focus, painter);
        }
    }

    // A flat bar: the groove in a light grey with an outline towards the content, the arrow buttons in the
    // pane's near-white, and a dark handle that stands out from the groove.
    void drawScrollBar(const QStyleOptionSlider* bar, QPainter* painter, const QWidget* widget) const {
        const QPalette& palette = bar->palette;
        const bool horizontal = bar->orientation == Qt::Horizontal;
        const bool movable = bar->minimum != bar->maximum && (bar->state & State_Enabled);
        const QRect area = bar->rect;
        painter->fillRect(area, grooveColor(palette));
        painter->fillRect(horizontal ? QRect(area.left(), area.top(), area.width(), 1)
                                     : QRect(area.left(), area.top(), 1, area.height()),
                          outline(palette));

        const QRect sub = proxy()->subControlRect(CC_ScrollBar, bar, SC_ScrollBarSubLine, widget);
        const QRect add = proxy()->subControlRect(CC_ScrollBar, bar, SC_ScrollBarAddLine, widget);
        for (const auto& [button, pointsBack] : {std::pair{sub, true}, std::pair{add, false}}) {
            if (!button.isValid()) {
                continue;
            }
            // Inside the groove's outline, a line apart from the groove.
            const QRect inner = horizontal ? button.adjusted(0, 1, 0, 0) : button.adjusted(1, 0, 0, 0);
            painter->fillRect(inner, face(palette));
            const QRect line = horizontal
                                   ? QRect(pointsBack ? inner.right() : inner.left(), inner.top(), 1, inner.height())
                                   : QRect(inner.left(), pointsBack ? inner.bottom() : inner.top(), inner.width(), 1);
            painter->fillRect(line, outline(palette));
            drawArrow(painter, inner, horizontal, pointsBack, movable ? handleColor(palette) : palette.mid().color());
        }

        if (movable) {
            const QRect slider = proxy()->subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
            QColor handle = handleColor(palette);
            if ((bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & State_Sunken)) {
                handle = handle.darker(130);
            }
            // Clear of the outline and the arrow buttons, by a pixel of groove on each side.
            painter->fillRect(horizontal ? slider.adjusted(1, 3, -1, -2) : slider.adjusted(3, 1, -2, -1), handle);
        }
    }

    // A small solid triangle in the middle of a button, drawn as a polygon in an opaque colour.
    static void drawArrow(QPainter* painter, const QRect& face, bool horizontal, bool pointsBack, const QColor& color) {
        const QPointF centre = QRectF(face).center();
        constexpr qreal Half = 3.5;
        constexpr qreal Depth = 2.0;
        const qreal tip = pointsBack ? -Depth : Depth;
        QPolygonF arrow;
        if (horizontal) {
            arrow << centre + QPointF(tip, 0) << centre + QPointF(-tip, -Half) << centre + QPointF(-tip, Half);
        } else {
            arrow << centre + QPointF(0, tip) << centre + QPointF(-Half, -tip) << centre + QPointF(Half, -tip);
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::NoPen);
        painter->setBrush(color);
        painter->drawPolygon(arrow);
        painter->restore();
    }
};

} // namespace

QFont defaultFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    // Cyrillic and Latin need no shaping: glyphs are looked up and placed by their advances, and every
    // control's font is drawn from this one. Shaping each text through HarfBuzz took a fifth of a selection.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

void applyFixedStyle() {
    QApplication::setStyle(new FixedStyle);
    QApplication::setPalette(QApplication::style()->standardPalette());
    // The text boxes lay out their empty document in the default font as they are made: with the window's
    // own font as the default, the desktop's font is never loaded for that alone.
    QApplication::setFont(defaultFont());
}

} // namespace toolkit
