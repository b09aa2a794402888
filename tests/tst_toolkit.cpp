// The toolkit's controls on their own.

#include "form.h"
#include "label.h"
#include "memo.h"
#include "scrollbox.h"
#include "style.h"

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using toolkit::Label;
using toolkit::Memo;
using toolkit::ScrollBox;

class ToolkitTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { toolkit::applyFixedStyle(); }

    void labelLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << "" << QStringList{""};
        QTest::newRow("one line") << "Buy" << QStringList{"Buy"};
        QTest::newRow("lone CRs") << "\rA\rB" << QStringList{"", "A", "B"};
        QTest::newRow("CR LF") << "A\r\nB" << QStringList{"A", "B"};
        QTest::newRow("trailing CR") << "\rA\r" << QStringList{"", "A", ""};
        QTest::newRow("lone LF") << "A\nB" << QStringList{"A", "B"};
        QTest::newRow("LF then CR") << "A\n\rB" << QStringList{"A", "", "B"};
        QTest::newRow("CR LF at the end") << "A\r\n" << QStringList{"A", ""};
    }

    void labelLines() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        Label label;
        label.setText(QStringLiteral("something else"));
        label.setText(text);
        QCOMPARE(label.text(), text);
        QCOMPARE(label.lines(), lines);
        const QFontMetrics metrics(label.font());
        int width = 0;
        for (const QString& line : lines) {
            width = std::max(width, metrics.horizontalAdvance(line));
        }
        if (width == 0) {
            width = metrics.horizontalAdvance(QLatin1Char(' '));
        }
        QCOMPARE(label.size(), QSize(width, metrics.height() * static_cast<int>(lines.size())));
    }

    void labelFollowsItsFont() {
        Label label;
        label.setText(QStringLiteral("Название модели"));
        const QSize before = label.size();
        QFont large = label.font();
        large.setPixelSize(30);
        label.setFont(large);
        QVERIFY(label.width() > before.width());
        QCOMPARE(label.height(), QFontMetrics(large).height());
    }

    void memoReadsBackExactly() {
        Memo memo;
        const QString text = QStringLiteral("(+) Первая.\r\n(-) Вторая.\r\n");
        memo.setText(text);
        QCOMPARE(memo.text(), text);
        QCOMPARE(memo.toPlainText(), QStringLiteral("(+) Первая.\n(-) Вторая.\n"));
        QCOMPARE(memo.document()->blockCount(), 3);
    }

    void memoWrapsWords() {
        Memo memo;
        memo.resize(120, 200);
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        memo.setText(QStringLiteral("Одна длинная строка из многих слов, которая не помещается в узкое поле."));
        QCOMPARE(memo.document()->blockCount(), 1);
        QVERIFY(memo.document()->firstBlock().layout()->lineCount() > 1);
    }

    void scrollBoxClampsItsPosition_data() {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("kept");
        QTest::newRow("inside") << 120 << 120;
        QTest::newRow("below zero") << -5 << 0;
        QTest::newRow("past the end") << 5000 << 1796;
        QTest::newRow("largest") << 1796 << 1796;
    }

    void scrollBoxClampsItsPosition() {
        QFETCH(int, requested);
        QFETCH(int, kept);
        ScrollBox box;
        box.resize(433, 518);
        box.setAutoScroll(false);
        box.setFixedVertRange(2310);
        box.realign();
        QCOMPARE(box.maxVertPosition(), 2310 - 514);
        box.setVertPosition(requested);
        QCOMPARE(box.vertPosition(), kept);
        QCOMPARE(box.content()->y(), -kept);
    }

    void scrollBoxRangeFollowsChildren() {
        ScrollBox box;
        box.resize(463, 546);
        auto* child = new QWidget(box.content());
        child->setGeometry(5, 88, 452, 389);
        box.realign();
        QCOMPARE(box.vertRange(), 477);
        QCOMPARE(box.horzRange(), 457);
        QVERIFY(box.vertScrollBar()->isHidden());
        QVERIFY(box.horzScrollBar()->isHidden());
        // A taller child needs the vertical bar, which narrows the view below the child's width.
        child->resize(452, 800);
        box.realign();
        QVERIFY(!box.vertScrollBar()->isHidden());
        QVERIFY(!box.horzScrollBar()->isHidden());
        QVERIFY(box.visibleSize().width() < 457);
    }

    void scrollBoxShrinkingClampsPosition() {
        ScrollBox box;
        auto* child = new QWidget(box.content());
        child->setGeometry(3, 3, 130, 810);
        box.resize(433, 518);
        box.realign();
        QCOMPARE(box.maxVertPosition(), 813 - 514);
        box.setVertPosition(299);
        box.resize(433, 700);
        box.realign();
        QCOMPARE(box.vertPosition(), 813 - 696);
        box.resize(433, 817);
        box.realign();
        QCOMPARE(box.vertPosition(), 0);
        QVERIFY(box.vertScrollBar()->isHidden());
    }

    void controlAtPosTakesWindowedChildrenFirst() {
        toolkit::Form form;
        form.resize(600, 300);
        auto* first = new ScrollBox(&form);
        first->setGeometry(0, 0, 100, 100);
        auto* second = new ScrollBox(&form);
        second->setGeometry(50, 50, 100, 100);
        auto* label = new Label(&form);
        label->setText(QStringLiteral("над всеми"));
        label->move(60, 60);
        auto* lonelyLabel = new Label(&form);
        lonelyLabel->setText(QStringLiteral("один"));
        lonelyLabel->move(400, 10);
        auto* disabled = new ScrollBox(&form);
        disabled->setGeometry(200, 0, 50, 50);
        disabled->setEnabled(false);
        auto* hidden = new ScrollBox(&form);
        hidden->setGeometry(300, 0, 50, 50);
        form.show();
        hidden->hide();
        QCOMPARE(form.controlAtPos(QPoint(60, 60)), second);
        QCOMPARE(form.controlAtPos(QPoint(10, 10)), first);
        QCOMPARE(form.controlAtPos(QPoint(402, 12)), lonelyLabel);
        QCOMPARE(form.controlAtPos(QPoint(210, 10)), nullptr);
        QCOMPARE(form.controlAtPos(QPoint(310, 10)), nullptr);
        QCOMPARE(form.controlAtPos(QPoint(590, 290)), nullptr);
    }
};

QTEST_MAIN(ToolkitTest)
#include "tst_toolkit.moc"
