/*
 * Compares the live form with the expected state and words the first difference for the report.
 * checkAll() runs the four checks in turn; they take what they expect from the model, from support
 * functions fed with the model's selected tile, or from constants. They read the form and the
 * model without changing them. The model must already have had the same event applied, or a
 * correct window is reported as wrong.
 */
#include "soakchecks.h"

#include "Unit1.h"
#include "catalogue.h"
#include "conversions.h"
#include "expected.h"
#include "label.h"
#include "memo.h"
#include "pagecontrol.h"
#include "panel.h"
#include "scrollbox.h"
#include "tabsheet.h"

#include <QApplication>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace soak {

QString nameOf(const QWidget* widget) {
    return widget == nullptr ? QStringLiteral("nothing") : widget->objectName();
}

// The colours of the frames follow from the selected tile alone, so a mark left over from an
// earlier selection shows up as a mismatch too.
QString checkFrames(const TForm1& form, const Model& model) {
    const support::FrameColors colors = support::expectedColors(model.selected);
    for (std::size_t tile = catalogue::FirstTile; tile <= catalogue::LastTile; ++tile) {
        if (form.Panel[tile]->color() != colors[tile]) {
            return QStringLiteral("frame %1 shows %2, expected %3 (selected %4)")
                .arg(tile)
                .arg(form.Panel[tile]->color().name(), colors[tile].name())
                .arg(model.selected);
        }
    }
    using catalogue::HighlightKind;
    // The order matters: entry 0 is compared with the panel at FirstLegendPanel, entry 1 with the
    // next and entry 2 with the one after. These colours do not depend on the selection.
    const std::array<HighlightKind, 3> legend{HighlightKind::Pair, HighlightKind::Transition, HighlightKind::Link};
    for (std::size_t index = 0; index < legend.size(); ++index) {
        const std::size_t panel = TForm1::FirstLegendPanel + index;
        if (form.Panel[panel]->color() != support::markColor(legend[index])) {
            return QStringLiteral("legend panel %1 changed its colour").arg(panel);
        }
    }
    return {};
}

QString checkDetail(const TForm1& form, const Model& model) {
    const support::Detail detail = support::expectedDetail(model.selected);
    const std::array<std::pair<const toolkit::Label*, const QString*>, 5> labels{{{form.Label1, &detail.title},
                                                                                  {form.Label4, &detail.signal},
                                                                                  {form.Label5, &detail.pair},
                                                                                  {form.Label11, &detail.transition},
                                                                                  {form.Label6, &detail.notes}}};
    for (const auto& [label, expected] : labels) {
        if (label->text() != *expected) {
            // The whole texts are compared; the cut to 60 characters only shortens the report.
            // Passing the strings to a single arg() call keeps a %1 inside a text from being
            // replaced.
            return QStringLiteral("%1 shows \"%2\", expected \"%3\"")
                .arg(label->objectName(), label->text().left(60), expected->left(60));
        }
    }
    const std::array<std::pair<const toolkit::Memo*, const QString*>, 3> memos{
        {{form.Memo1, &detail.recognition}, {form.Memo2, &detail.strength}, {form.Memo3, &detail.confirmation}}};
    for (const auto& [memo, expected] : memos) {
        QString lines = *expected;
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // A memo is checked in two forms: text() must match the expected string with its CR LF
        // line ends, toPlainText() the same string with each CR LF turned into LF.
        if (memo->text() != *expected || memo->toPlainText() != lines) {
            return QStringLiteral("%1 holds \"%2\", expected \"%3\"")
                .arg(memo->objectName(), memo->toPlainText().left(60), lines.left(60));
        }
    }
    return {};
}

QString checkScrolling(const TForm1& form, const Model& model) {
    for (int page : {ContinuationPage, ReversalPage}) {
        const toolkit::ScrollBox* box = form.pageBox(static_cast<catalogue::ModelPage>(page));
        const int expected = model.position[static_cast<std::size_t>(page)];
        const int largest = maxPosition(page, model.height);
        // Position and content must agree: a box at position 120 has its content at y = -120.
        // Checking both catches a position that changed without its content moving.
        if (box->maxVertPosition() != largest || box->vertPosition() != expected || box->content()->y() != -expected ||
            box->horzPosition() != 0 || box->content()->x() != 0) {
            return QStringLiteral("%1 stands at %2 of %3 (content at %4), expected %5 of %6")
                .arg(box->objectName())
                .arg(box->vertPosition())
                .arg(box->maxVertPosition())
                .arg(box->content()->y())
                .arg(expected)
                .arg(largest);
        }
    }
    if (form.ScrollBox4->vertPosition() != 0 || form.ScrollBox4->content()->pos() != QPoint(0, 0)) {
        return QStringLiteral("the help page scrolled");
    }
    // The vertical position is compared with the model, the horizontal one is not: any value
    // within the bar's range passes if the content is offset by the same amount.
    const toolkit::ScrollBox* pane = form.ScrollBox1;
    const QScrollBar* across = pane->horzScrollBar();
    if (pane->vertPosition() != model.panePosition || pane->vertPosition() < 0 ||
        pane->content()->y() != -pane->vertPosition() || across->value() < across->minimum() ||
        across->value() > across->maximum() || pane->content()->x() != -across->value()) {
        return QStringLiteral("the detail pane stands at %1 of %2 (content at %3), expected %4")
            .arg(pane->vertPosition())
            .arg(pane->maxVertPosition())
            .arg(pane->content()->y())
            .arg(model.panePosition);
    }
    return {};
}

QString checkWindow(const TForm1& form, const Model& model) {
    // Minimum and maximum share the same width, so just the height can vary.
    if (form.size() != QSize(ClientWidth, model.height) || form.minimumSize() != QSize(ClientWidth, MinClientHeight) ||
        form.maximumSize() != QSize(ClientWidth, MaxClientHeight)) {
        return QStringLiteral("the window is %1x%2, expected %3x%4")
            .arg(form.width())
            .arg(form.height())
            .arg(ClientWidth)
            .arg(model.height);
    }
    if (form.PageControl1->geometry() != QRect(0, 0, PageControlWidth, model.height) ||
        form.ScrollBox1->geometry() != QRect(PageControlWidth, 0, ClientWidth - PageControlWidth, model.height)) {
        return QStringLiteral("the panes do not fill the window's height %1").arg(model.height);
    }
    const toolkit::TabSheet* sheet = form.pageSheet(static_cast<catalogue::ModelPage>(model.page));
    // isVisible() is true only while the ancestors are shown as well, so the window itself must be
    // shown for this to pass.
    if (form.PageControl1->activePage() != sheet || !sheet->isVisible()) {
        return QStringLiteral("page %1 is shown, expected page %2")
            .arg(nameOf(form.PageControl1->activePage()), sheet->objectName());
    }
    QWidget* focus = QApplication::focusWidget();
    const QWidget* const mayHoldFocus[] = {form.Memo1,      form.Memo2,      form.Memo3,     form.PageControl1,
                                           form.ScrollBox2, form.ScrollBox3, form.ScrollBox4};
    // When no widget has the focus the pointer is null, which is not in the list, so losing the
    // focus altogether fails as well.
    if (std::find(std::begin(mayHoldFocus), std::end(mayHoldFocus), focus) == std::end(mayHoldFocus)) {
        return QStringLiteral("the focus is in %1").arg(nameOf(focus));
    }
    return {};
}

QString checkAll(const TForm1& form, const Model& model) {
    // The loop stops at the first failure, so a wrong colour hides a wrong position found after
    // the same event.
    for (const auto check : {checkFrames, checkDetail, checkScrolling, checkWindow}) {
        if (QString failure = check(form, model); !failure.isEmpty()) {
            return failure;
        }
    }
    return {};
}

} // namespace soak
