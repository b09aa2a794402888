// The catalogue checked against its relation tables and against the form and repertoire of its texts.
// Each entry is one row, and a row lists every fault it finds, so that one run shows all that needs fixing.

#include "catalogue.h"
#include "conversions.h"
#include "relations.h"

#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <utility>

using catalogue::EntriesOf;
using catalogue::EntryOf;
using catalogue::HighlightColor;
using catalogue::HighlightKind;
using catalogue::ModelEntry;
using catalogue::ModelPage;
using catalogue::PageOf;
using support::Relations;
using support::relationsOf;
using support::SameAsTileName;

namespace {

// The copy gives the tile lists of an entry the same type as the expected lists, QList<int>, so
// that Faults::compare and QCOMPARE can take both sides. Order and duplicates are kept, and the
// comparisons therefore judge the order of the tiles too.
template <typename List> QList<int> tiles(const List& list) {
    QList<int> numbers;
    for (const int tile : list) {
        numbers.append(tile);
    }
    return numbers;
}

// An empty note is kept as an empty string and not dropped, since the tests count note lines and
// entry 48 has one on purpose.
QStringList notesOf(const ModelEntry& entry) {
    QStringList lines;
    for (const std::string_view line : entry.notes) {
        lines.append(textOf(line));
    }
    return lines;
}

// Adds the quotation marks that make a blank at the end of a text visible in a fault.
QString quoted(const QString& value) {
    return QLatin1Char('"') + value + QLatin1Char('"');
}

// Quotes a text for a fault, its line breaks made visible.
QString shown(const QString& value) {
    // Works on a copy because replace() changes the string in place. A text of a, CR LF, b comes
    // out as "a\r\nb" on one line, so a fault about line breaks does not itself break the report.
    QString visible = value;
    visible.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return quoted(visible);
}

// Writes the tiles 25, 16, 11 as {25, 16, 11} and an empty list as {}, so that a missing relation
// still reads as a list in a fault.
QString listed(const QList<int>& numbers) {
    QStringList parts;
    for (const int number : numbers) {
        parts.append(QString::number(number));
    }
    return QLatin1Char('{') + parts.join(QLatin1String(", ")) + QLatin1Char('}');
}

// The faults one row finds; the row fails with all of them listed.
class Faults {
public:
    void add(const QString& fault) { faults_.append(fault); }
    // The fault text is an argument and so is built even when the check holds. Whatever a caller
    // puts into it must therefore be valid in the passing case too, such as the first line of a
    // list that must not be empty.
    void expect(bool holds, const QString& fault) {
        if (!holds) {
            add(fault);
        }
    }
    void compare(const QString& field, const QString& actual, const QString& expected) {
        expect(actual == expected,
               field + QLatin1String(" is ") + shown(actual) + QLatin1String(", not ") + shown(expected));
    }
    // QList compares element by element, so the same tiles in another order are a fault: {25, 11,
    // 16} does not match {25, 16, 11}.
    void compare(const QString& field, const QList<int>& actual, const QList<int>& expected) {
        expect(actual == expected,
               field + QLatin1String(" is ") + listed(actual) + QLatin1String(", not ") + listed(expected));
    }
    // Sizes come from Qt and standard containers with differing integer types, so the callers cast
    // them to int before they get here.
    void compare(const QString& field, int actual, int expected) {
        expect(actual == expected, field + QLatin1String(" is ") + QString::number(actual) + QLatin1String(", not ") +
                                       QString::number(expected));
    }
    [[nodiscard]] bool none() const { return faults_.isEmpty(); }
    // The faults hold Russian text, hence UTF-8. The separator starts each further fault on its
    // own indented line below the first.
    [[nodiscard]] QByteArray report() const { return faults_.join(QLatin1String("\n   ")).toUtf8(); }

private:
    QStringList faults_;
};

// A macro and not a function, because QVERIFY2 records the place of the failure and returns from
// the function it stands in. In a helper it would only leave the helper. The byte array from
// report() is a temporary that lives until the call using its pointer is over. Each test puts this
// last, after its checks have been gathered.
#define VERIFY_NO_FAULTS(faults) QVERIFY2((faults).none(), (faults).report().constData())

// The phrases that may open a confirmation.
const QStringList& verdicts() {
    // confirmationForm looks for the whole first line in this list, so a phrase with a full stop
    // and the same phrase without one are two entries. A new or reworded verdict in the catalogue
    // has to be added here letter for letter.
    static const QStringList phrases{
        "Подтверждение обязательно",
        "Подтверждение обязательно.",
        "Подтверждение не требуется",
        "Подтверждение не требуется.",
        "Подтверждение не требуется, но лучше дождаться пробоя ценой минимума на «выбросе».",
        "Подтверждение не требуется для классической модели, обязательно FX Intraday",
        "Подтверждение не требуется для классической модели, обязательно для FOREX Intraday",
        "Подтверждение не требуется: модель сама по себе является подтверждением для модели \"Поглощение (б)\"",
        "Подтверждение не требуется: модель сама по себе является подтверждением для модели \"Поглощение (м)\"",
        "Подтверждение не требуется: модель сама по себе является подтверждением модели \"Харами (б).\"",
        "Подтверждение не требуется: модель сама по себе является подтверждением модели \"Харами (м)\".",
        "Подтверждение желательно",
        "Подтверждение не необходимо, но желательно",
    };
    return phrases;
}

// The value is 17, as the static_assert on the continuation page demands. checkRepertoire uses it
// to decide which of its two sets of rules an entry falls under.
constexpr int LastContinuationTile = catalogue::LastTileOf(ModelPage::ContinuationPage);
// Serves twice: notesForm takes it as the upper limit for each note line, and figures_data expects
// the longest note line to have exactly this many characters. Raising it without a line that
// reaches the new length fails the second check.
constexpr int LongestNoteLine = 82;
// The bounds apply only to a line that runsOn() finds to continue, and both are reached by texts
// given below: the second note line of entry 24 holds exactly 52 characters and the second of
// entry 1 exactly 80. The third line of entry 1 has only 38, which is allowed because it ends in a
// full stop and a capital follows. The name of the last row in figures_data spells out 52 and 80,
// so it has to change along with these constants.
constexpr int ShortestRunOnNoteLine = 52;
// Two less than LongestNoteLine, so a line of 81 or 82 characters passes only if its sentence does
// not go on in the next line.
constexpr int LongestRunOnNoteLine = 80;

// Used for splitting the catalogue's texts and for joining the expected ones, so both directions
// agree on what separates two lines.
const QString LineBreak = QStringLiteral("\r\n");

// The result has at least one element: a text without a break is a list of one line, and an empty
// text is a list of one empty line. That is why callers may take constFirst() without asking
// first. A lone CR or LF does not split and stays inside its line, where checkLineBreaks reports
// it from the whole text.
QStringList linesOf(std::string_view lines) {
    return textOf(lines).split(LineBreak);
}

// Counts code points and not UTF-16 units, so a character stored as a surrogate pair counts as
// one.
int characterCount(const QString& line) {
    return static_cast<int>(line.toUcs4().size());
}

// The range covers the capital and small letters from А to я. Ё and ё lie outside it in Unicode
// and are named one by one. Letters of other Cyrillic alphabets are not included, so
// checkRepertoire reports them as foreign characters.
bool isCyrillic(char32_t character) {
    return (character >= 0x0410 && character <= 0x044F) || character == 0x0401 || character == 0x0451;
}

// Unaccented letters only. An accented one, such as U+00E9, fails the repertoire check by its code
// before scripts matter.
bool isLatin(char32_t character) {
    return (character >= U'A' && character <= U'Z') || (character >= U'a' && character <= U'z');
}

// The one word that knowingly mixes scripts: entry 24 starts it with a Latin C.
const QString MixedWordOfEntry24 = QStringLiteral("C") + QStringLiteral("имметричная");

// The characters and blanks of one line. Entries 1 to 17 keep to ASCII, Russian letters and the em dash and are
// trimmed; the later entries may use guillemets and end a line in a blank. Line breaks are judged elsewhere.
void checkRepertoire(Faults& faults, int number, const QString& where, const QString& line) {
    const bool continuation = number <= LastContinuationTile;
    QStringList found;
    // The order of the branches matters. The ampersand lies within the printable ASCII range and ё
    // is accepted by isCyrillic(), so both must be caught before the last branch, which would let
    // them pass. The tab would be reported there too, but only by its code.
    for (const char32_t character : line.toUcs4()) {
        if (character == U'\r' || character == U'\n') {
            continue;
        }
        if (character == U'\t') {
            found.append(QStringLiteral("a tab"));
        } else if (character == U'&') {
            found.append(QStringLiteral("an ampersand"));
        } else if (character == 0x0451 || character == 0x0401) {
            // Both the small and the capital letter are reported with this one text, so a line
            // holding both gives a single fault.
            found.append(QStringLiteral("the letter \u0451 where the catalogue writes \u0435"));
        } else if (character == 0x00AB || character == 0x00BB) {
            // The test for the page stands inside the branch, so that a guillemet in a later entry
            // ends here without a fault. Moved into the condition above, it would let that
            // guillemet fall through to the last branch and be reported as a foreign character.
            if (continuation) {
                found.append(QStringLiteral("a guillemet"));
            }
        } else if (!(character >= 0x20 && character <= 0x7E) && !isCyrillic(character) && character != 0x2014) {
            // The code is padded to four hexadecimal digits, so a no-break space is shown as
            // U+00a0 and an en dash as U+2013.
            found.append(
                QStringLiteral("the character U+%1").arg(static_cast<uint>(character), 4, 16, QLatin1Char('0')));
        }
    }
    if (line.startsWith(QLatin1Char(' '))) {
        found.append(QStringLiteral("a leading blank"));
    }
    // Only entries 1 to 17 must be trimmed at the end. Note lines of later entries do end in a
    // blank, and figures_data lists exactly which.
    if (continuation && line.endsWith(QLatin1Char(' '))) {
        found.append(QStringLiteral("a trailing blank"));
    }
    if (line.contains(QLatin1String("  "))) {
        found.append(QStringLiteral("two blanks in a row"));
    }
    // Only a hyphen with a blank on both sides is a wrong dash. The one in "4-ю" and a strength
    // text that is just "-" are left alone.
    if (line.contains(QLatin1String(" - "))) {
        found.append(QStringLiteral("a hyphen-minus between blanks where the dash is \u2014"));
    }
    static const QRegularExpression word(QStringLiteral("\\p{L}+"));
    // A word is an unbroken run of letters, so digits, hyphens and quotation marks end it. "4-ю"
    // yields just "ю", and "FX" counts as purely Latin. This finds a Latin letter that looks like
    // a Russian one, which no check of single characters can see because both alphabets are
    // allowed.
    for (auto match = word.globalMatch(line); match.hasNext();) {
        const QString letters = match.next().captured();
        const QList<uint> codes = letters.toUcs4();
        const bool latin = std::any_of(codes.begin(), codes.end(), [](uint code) { return isLatin(code); });
        const bool cyrillic = std::any_of(codes.begin(), codes.end(), [](uint code) { return isCyrillic(code); });
        // The exception needs both the number and the exact word. The same word in another entry,
        // or another mixed word in entry 24, is still a fault.
        if (latin && cyrillic && !(number == 24 && letters == MixedWordOfEntry24)) {
            found.append(QStringLiteral("the word %1 mixing Latin and Cyrillic letters").arg(quoted(letters)));
        }
    }
    // Three tabs in one line give one fault. Different foreign characters stay apart because their
    // codes make the texts differ.
    found.removeDuplicates();
    for (const QString& fault : found) {
        faults.add(where + QLatin1String(" holds ") + fault + QLatin1String(": ") + shown(line));
    }
}

// Lines of a text box are joined by CR LF alone, with no empty line and no break at either end.
void checkLineBreaks(Faults& faults, const QString& field, const QString& value) {
    if (value.isEmpty()) {
        faults.add(field + QLatin1String(" is empty"));
        // An empty text has no breaks to judge, so the one fault about its being empty is enough.
        return;
    }
    // A CR needs an LF right after it, and an LF needs a CR right before it. The tests for the end
    // and the start come first in each condition, so that at() is not called outside the text. For
    // a, LF, CR, b both characters are reported, at 1 and 2. The positions count from 0 in UTF-16
    // units.
    for (qsizetype index = 0; index < value.size(); ++index) {
        if (value.at(index) == QLatin1Char('\r') &&
            (index + 1 == value.size() || value.at(index + 1) != QLatin1Char('\n'))) {
            faults.add(field + QLatin1String(" holds a lone CR at ") + QString::number(index));
        }
        if (value.at(index) == QLatin1Char('\n') && (index == 0 || value.at(index - 1) != QLatin1Char('\r'))) {
            faults.add(field + QLatin1String(" holds a lone LF at ") + QString::number(index));
        }
    }
    // These need their own checks, since a complete CR LF at either end passes the loop above. The
    // same holds for two CR LF pairs in a row, which form an empty line.
    if (value.startsWith(QLatin1Char('\r')) || value.startsWith(QLatin1Char('\n'))) {
        faults.add(field + QLatin1String(" begins with a line break"));
    }
    if (value.endsWith(QLatin1Char('\r')) || value.endsWith(QLatin1Char('\n'))) {
        faults.add(field + QLatin1String(" ends with a line break"));
    }
    if (value.contains(LineBreak + LineBreak)) {
        faults.add(field + QLatin1String(" holds an empty line"));
    }
}

// A note line runs on when the next line carries on its sentence: the next line begins with a small letter, or
// this line does not close a sentence. A line closes one when, blanks at its end aside, it ends in . ! ? : or »,
// or in a quotation mark straight after . ! or ?. Nothing runs on into an empty line.
bool runsOn(const QString& line, const QString& next) {
    if (next.isEmpty()) {
        return false;
    }
    // A small letter decides at once, even if this line ends in a full stop. A next line that
    // opens with a capital, a digit, a quotation mark or a dash leaves the decision to the end of
    // this line.
    if (next.at(0).isLower()) {
        return true;
    }
    // The blanks are taken off a copy, because later entries may end a note line in one and it
    // would hide the closing mark. A line of nothing but blanks ends up empty and does not run on.
    QString body = line;
    while (body.endsWith(QLatin1Char(' '))) {
        body.chop(1);
    }
    if (body.isEmpty()) {
        return false;
    }
    const QChar last = body.back();
    if (QStringLiteral(".!?:\u00BB").contains(last)) {
        return false;
    }
    // A closing quotation mark alone ends nothing, as it may just close a name. A line ending in
    // ."  closes its sentence, while one ending in a letter and a quotation mark runs on. The size
    // check protects the look at the character before the mark.
    return !(last == QLatin1Char('"') && body.size() >= 2 && QStringLiteral(".!?").contains(body.at(body.size() - 2)));
}

// A list of plain numbers lets QCOMPARE test the three parts at once, in the order red, green,
// blue.
QList<int> rgb(catalogue::Rgb colour) {
    return {colour.red, colour.green, colour.blue};
}

// Lets the rows of keptSpellings name a field as text. An unknown name yields a text that says so,
// and the comparison with the expected spelling then fails and shows it. A new field needs a
// branch here before a row can use it.
QString fieldOf(const ModelEntry& entry, const QString& field) {
    if (field == QLatin1String("tileName")) {
        return textOf(entry.tileName);
    }
    if (field == QLatin1String("title")) {
        return textOf(entry.title);
    }
    if (field == QLatin1String("signal")) {
        return textOf(entry.signal);
    }
    if (field == QLatin1String("pairName")) {
        return textOf(entry.pairName);
    }
    return QStringLiteral("<no field %1>").arg(field);
}

// Shared by the tests that judge entries one at a time. Qt Test runs such a test once for each
// row, so a bad entry fails under its own name and does not stop the others. The tests fetch the
// column by its name and type, so "number" and int must match their QFETCH.
void addEntryRows() {
    QTest::addColumn<int>("number");
    for (int number = catalogue::FirstTile; number <= catalogue::LastTile; ++number) {
        QTest::addRow("entry %d", number) << number;
    }
}

} // namespace

// The pages' tile ranges as the catalogue must have them. That every entry stands in its page's table at the
// place of its number, so that EntryOf and EntriesOf find it, the catalogue checks as it compiles.
static_assert(catalogue::FirstTileOf(ModelPage::ContinuationPage) == 1 &&
              catalogue::LastTileOf(ModelPage::ContinuationPage) == 17);
// The three ranges adjoin without gap or overlap: 1 to 17, 18 to 67, 68 to 69. The tests write out
// entry numbers such as 24, 48 and 69, so a shifted range would move their exceptions to the wrong
// entries.
static_assert(catalogue::FirstTileOf(ModelPage::ReversalPage) == 18 &&
              catalogue::LastTileOf(ModelPage::ReversalPage) == 67);
static_assert(catalogue::FirstTileOf(ModelPage::HelpPage) == 68 && catalogue::LastTileOf(ModelPage::HelpPage) == 69);

// Qt Test finds the tests through the private slots and takes the rows for a slot from the one
// with the same name and _data at its end, so the two must be renamed together. Slots without such
// a partner run once.
class CatalogueTest final : public QObject {
    Q_OBJECT

private slots:
    void relations_data() { addEntryRows(); }

    // Every field that the relation tables fix, as a selection shows or paints it.
    void relations() {
        QFETCH(int, number);
        const Relations& row = relationsOf(number);
        // Compared on its own and first, because a failure here ends the row. With the wrong
        // relation row in hand, each fault listed below it would mislead.
        QCOMPARE(row.number, number);
        const ModelEntry& entry = EntryOf(number);
        Faults faults;
        const QString tileName = QString::fromUtf8(row.tileName);
        faults.compare(QStringLiteral("tileName"), textOf(entry.tileName), tileName);
        // A relation row may carry the marker SameAsTileName in place of a title. The title is
        // then expected to repeat the tile name given in the same row.
        faults.compare(QStringLiteral("title"), textOf(entry.title),
                       row.title == SameAsTileName ? tileName : QString::fromUtf8(row.title));
        faults.compare(QStringLiteral("signal"), textOf(entry.signal), QString::fromUtf8(row.signal));
        faults.compare(QStringLiteral("pairName"), textOf(entry.pairName), QString::fromUtf8(row.pairName));
        faults.compare(QStringLiteral("pairTiles"), tiles(entry.pairTiles), row.pairTiles);
        faults.compare(QStringLiteral("linkTiles"), tiles(entry.linkTiles), row.linkTiles);
        faults.compare(QStringLiteral("transitionTiles"), tiles(entry.transitionTiles), row.transitionTiles);
        const QString none = QStringLiteral("<none>");
        faults.compare(QStringLiteral("transitionName"), entry.transitionName ? textOf(*entry.transitionName) : none,
                       row.transitionName != nullptr ? QString::fromUtf8(row.transitionName) : none);
        faults.compare(QStringLiteral("first line of confirmation"), linesOf(entry.confirmation).constFirst(),
                       QString::fromUtf8(row.verdict));
        faults.compare(QStringLiteral("number of note lines"), static_cast<int>(entry.notes.size()), row.noteLines);
        VERIFY_NO_FAULTS(faults);
    }

    void lineBreaks_data() { addEntryRows(); }

    // Covers the three texts that hold several lines in one string. Notes are stored line by line,
    // and notesForm checks that none of them contains a break.
    void lineBreaks() {
        QFETCH(int, number);
        const ModelEntry& entry = EntryOf(number);
        Faults faults;
        checkLineBreaks(faults, QStringLiteral("recognition"), textOf(entry.recognition));
        checkLineBreaks(faults, QStringLiteral("strength"), textOf(entry.strength));
        checkLineBreaks(faults, QStringLiteral("confirmation"), textOf(entry.confirmation));
        VERIFY_NO_FAULTS(faults);
    }

    void recognitionForm_data() { addEntryRows(); }

    // Plain prose: the marks belong to the strength and confirmation texts.
    void recognitionForm() {
        QFETCH(int, number);
        const QStringList lines = linesOf(EntryOf(number).recognition);
        Faults faults;
        // The upper limit fits figures_data, which puts texts of five or more lines into its last
        // group.
        faults.expect(lines.size() >= 2 && lines.size() <= 5,
                      QStringLiteral("recognition has %1 lines, not 2 to 5").arg(lines.size()));
        // Rejects one character in parentheses, as in "(+)", or a dash, hyphen, asterisk, bullet
        // or plus sign at the start. The hyphen comes first inside the brackets so that it stands
        // for itself and does not form a range.
        static const QRegularExpression mark(QStringLiteral("^(\\(.\\)|[-\u2014\u2013*\u2022+])"));
        for (qsizetype index = 0; index < lines.size(); ++index) {
            // Line numbers in the messages count from 1. The text of the line goes in as the last
            // argument, so that a percent sign followed by a digit in it cannot be taken for a
            // place to fill.
            faults.expect(!mark.match(lines.at(index)).hasMatch(),
                          QStringLiteral("recognition line %1 begins with a mark: %2")
                              .arg(index + 1)
                              .arg(shown(lines.at(index))));
        }
        VERIFY_NO_FAULTS(faults);
    }

    void strengthForm_data() { addEntryRows(); }

    // "-" alone, "?" for entry 69, or lines that each say with their mark whether they strengthen or weaken.
    void strengthForm() {
        QFETCH(int, number);
        const QString strength = textOf(EntryOf(number).strength);
        // Entry 69 must hold exactly "?", so it is settled before the general rules, which have no
        // place for that text.
        if (number == 69) {
            QCOMPARE(strength, QStringLiteral("?"));
            return;
        }
        if (strength == QLatin1String("-")) {
            return;
        }
        const QStringList lines = strength.split(LineBreak);
        Faults faults;
        faults.expect(lines.size() <= 8, QStringLiteral("strength has %1 lines, not 1 to 8").arg(lines.size()));
        // Two lines of the texts lack the blank after the mark, so a letter may follow it directly.
        static const QRegularExpression marked(QStringLiteral("^\\([+-]\\)( \\S|\\p{L})"));
        for (qsizetype index = 0; index < lines.size(); ++index) {
            faults.expect(marked.match(lines.at(index)).hasMatch(),
                          QStringLiteral("strength line %1 does not begin with \"(+) \" or \"(-) \": %2")
                              .arg(index + 1)
                              .arg(shown(lines.at(index))));
        }
        VERIFY_NO_FAULTS(faults);
    }

    void confirmationForm_data() { addEntryRows(); }

    // A verdict, then what confirms and what cancels the model.
    void confirmationForm() {
        QFETCH(int, number);
        const QStringList lines = linesOf(EntryOf(number).confirmation);
        Faults faults;
        faults.expect(
            verdicts().contains(lines.constFirst()),
            QStringLiteral("the first line of confirmation is no verdict: %1").arg(shown(lines.constFirst())));
        // The limit counts the verdict as well, so four lines are a verdict and three more. The
        // message subtracts it again.
        faults.expect(lines.size() <= 4,
                      QStringLiteral("confirmation has %1 lines after its verdict, not 0 to 3").arg(lines.size() - 1));
        static const QRegularExpression marked(QStringLiteral("^\\([+-]\\) \\S"));
        for (qsizetype index = 1; index < lines.size(); ++index) {
            // Entry 24 explains the sense of the model in a plain sentence.
            if (number == 24 && index == 1) {
                continue;
            }
            faults.expect(marked.match(lines.at(index)).hasMatch(),
                          QStringLiteral("confirmation line %1 does not begin with \"(+) \" or \"(-) \": %2")
                              .arg(index + 1)
                              .arg(shown(lines.at(index))));
        }
        VERIFY_NO_FAULTS(faults);
    }

    void notesForm_data() { addEntryRows(); }

    // Notes are broken by hand: each line is a line of the label, short enough for it, and a line that runs on
    // into the next is well filled.
    void notesForm() {
        QFETCH(int, number);
        const QStringList notes = notesOf(EntryOf(number));
        Faults faults;
        // An entry without notes skips the loop below, so this count is what catches notes that
        // have gone missing altogether.
        faults.compare(QStringLiteral("number of note lines"), static_cast<int>(notes.size()),
                       relationsOf(number).noteLines);
        for (qsizetype index = 0; index < notes.size(); ++index) {
            const QString& line = notes.at(index);
            const QString where = QStringLiteral("note line %1").arg(index + 1);
            const int length = characterCount(line);
            // A break inside a note would make the label show more lines than the entry counts.
            faults.expect(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')),
                          where + QLatin1String(" holds a line break: ") + shown(line));
            faults.expect(length <= LongestNoteLine,
                          where +
                              QStringLiteral(" holds %1 characters, more than %2: ").arg(length).arg(LongestNoteLine) +
                              shown(line));
            // Entry 48 ends its notes with an empty line.
            const bool emptyAllowed = number == 48 && index == notes.size() - 1;
            faults.expect(!line.isEmpty() || emptyAllowed, where + QLatin1String(" is empty"));
            // The last line has no successor and so cannot run on. The test of the index must come
            // first, as it guards the look at the next line.
            if (index + 1 < notes.size() && runsOn(line, notes.at(index + 1))) {
                faults.expect(length >= ShortestRunOnNoteLine && length <= LongestRunOnNoteLine,
                              where +
                                  QStringLiteral(" runs on into the next but holds %1 characters, not %2 to %3: ")
                                      .arg(length)
                                      .arg(ShortestRunOnNoteLine)
                                      .arg(LongestRunOnNoteLine) +
                                  shown(line));
            }
        }
        VERIFY_NO_FAULTS(faults);
    }

    // The figures of the texts over the whole catalogue. Each entry keeps its own form; these tie the entries
    // together, so that, say, a strength text that grows by a line in one entry must shrink in another. A figure
    // that lists places names the entries, so that a miscount of the marks shows as the wrong place.
    void figures_data() {
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("counted");
        // Round brackets make six zeros, one for each line count from 0 to 5. Curly ones would
        // make a list of the two numbers 6 and 0.
        QList<int> recognitionEntries(6, 0);
        int dashStrengths = 0;
        int strengthPlus = 0;
        int strengthMinus = 0;
        QStringList strengthWithoutBlank;
        int confirmationPlus = 0;
        int confirmationMinus = 0;
        QStringList confirmationPlain;
        QStringList notesEndingInBlank;
        int longest = 0;
        QStringList longestPlaces;
        QStringList runOnOutOfBounds;
        QMap<QString, int> signalEntries;
        QStringList pairsSignallingAlike;
        for (int number = catalogue::FirstTile; number <= catalogue::LastTile; ++number) {
            const ModelEntry& entry = EntryOf(number);
            // Looking up a signal for the first time enters it with 0, so each spelling gets its
            // own count without being known beforehand.
            ++signalEntries[textOf(entry.signal)];
            for (const int partner : entry.pairTiles) {
                // Asking for the higher number counts a pair once, from its lower entry, and also
                // passes over an entry that names itself as its pair, as 24 does.
                if (partner > number && entry.page != ModelPage::HelpPage && EntryOf(partner).signal == entry.signal) {
                    pairsSignallingAlike.append(QStringLiteral("%1 and %2").arg(number).arg(partner));
                }
            }
            const QString place = QStringLiteral("%1 line %2");
            const qsizetype recognitionLines = linesOf(entry.recognition).size();
            // Texts of more than five lines go into the last group, which keeps the index within
            // the six places.
            ++recognitionEntries[static_cast<int>(std::min<qsizetype>(recognitionLines, 5))];
            const QString strength = textOf(entry.strength);
            if (strength == QLatin1String("-")) {
                ++dashStrengths;
            } else {
                // The "?" of entry 69 also comes this way. It has no mark and so adds to none of
                // the figures, which is why the count of "-" does not include it.
                for (const QString& line : strength.split(LineBreak)) {
                    const bool plus = line.startsWith(QLatin1String("(+)"));
                    const bool minus = line.startsWith(QLatin1String("(-)"));
                    strengthPlus += plus ? 1 : 0;
                    strengthMinus += minus ? 1 : 0;
                    // Looks at the one character after the three of the mark. If the line ends
                    // there, mid() gives an empty string, which also counts as a missing blank.
                    // The entry is noted once for each such line.
                    if ((plus || minus) && line.mid(3, 1) != QLatin1String(" ")) {
                        strengthWithoutBlank.append(QString::number(number));
                    }
                }
            }
            const QStringList confirmation = linesOf(entry.confirmation);
            for (qsizetype index = 1; index < confirmation.size(); ++index) {
                const QString& line = confirmation.at(index);
                // The blank belongs to the prefix here, so a line with a mark but no blank is
                // listed as plain and not counted as marked.
                if (line.startsWith(QLatin1String("(+) "))) {
                    ++confirmationPlus;
                } else if (line.startsWith(QLatin1String("(-) "))) {
                    ++confirmationMinus;
                } else {
                    confirmationPlain.append(place.arg(number).arg(index + 1));
                }
            }
            const QStringList notes = notesOf(entry);
            for (qsizetype index = 0; index < notes.size(); ++index) {
                const QString& line = notes.at(index);
                const int length = characterCount(line);
                if (line.endsWith(QLatin1Char(' '))) {
                    notesEndingInBlank.append(place.arg(number).arg(index + 1));
                }
                // A longer line first discards the places found so far, then the next condition
                // enters it as the first of its length. Lines that merely equal the record skip
                // the reset and are added. Lengths 70, 82, 82 thus leave the two places with 82.
                if (length > longest) {
                    longest = length;
                    longestPlaces.clear();
                }
                if (length == longest) {
                    longestPlaces.append(place.arg(number).arg(index + 1));
                }
                // The same rule as in notesForm, gathered here for all entries in one list that
                // must be empty.
                if (index + 1 < notes.size() && runsOn(line, notes.at(index + 1)) &&
                    (length < ShortestRunOnNoteLine || length > LongestRunOnNoteLine)) {
                    runOnOutOfBounds.append(place.arg(number).arg(index + 1));
                }
            }
        }
        // The values go in by the order of the columns, expected before counted. Swapping them
        // would still compile, as both are strings, but a failure would report them the wrong way
        // round.
        const auto row = [](const char* figure, const QString& expected, const QString& counted) {
            QTest::newRow(figure) << expected << counted;
        };
        const auto count = [](int value) { return QString::number(value); };
        const auto places = [](const QStringList& list) { return list.join(QLatin1String(", ")); };
        // The four signal figures add up to 69, one for each entry: 32 + 34 + 2 + 1. An entry with
        // a new spelling would therefore lower one of them. value() gives 0 for a signal that does
        // not occur.
        row("entries signalling Buy", count(32), count(signalEntries.value(QStringLiteral("Buy"))));
        row("entries signalling Sell", count(34), count(signalEntries.value(QStringLiteral("Sell"))));
        row("entries signalling ?", count(2), count(signalEntries.value(QStringLiteral("?"))));
        // This is the spelling of entry 35, which keptSpellings fixes too. Evening it out to Buy
        // would change two figures here, to 33 and 0.
        row("entries signalling Byu", count(1), count(signalEntries.value(QStringLiteral("Byu"))));
        // A pair is a market's model and its mirror: a rise against a fall, so a buy against a sell.
        row("pairs outside the help page whose two entries signal alike", QString(), places(pairsSignallingAlike));
        // The four groups add up to 69 as well: 9 + 40 + 18 + 2. A text that gains or loses a line
        // moves its entry from one group to another and fails two rows.
        row("entries whose recognition has 2 lines", count(9), count(recognitionEntries.at(2)));
        row("entries whose recognition has 3 lines", count(40), count(recognitionEntries.at(3)));
        row("entries whose recognition has 4 lines", count(18), count(recognitionEntries.at(4)));
        row("entries whose recognition has 5 or more lines", count(2), count(recognitionEntries.at(5)));
        row("entries whose strength is \"-\" alone", count(21), count(dashStrengths));
        row("strength lines marked (+)", count(109), count(strengthPlus));
        row("strength lines marked (-)", count(10), count(strengthMinus));
        row("entries with a strength line lacking the blank after its mark", QStringLiteral("27, 28"),
            places(strengthWithoutBlank));
        row("confirmation lines after the verdict marked (+)", count(27), count(confirmationPlus));
        row("confirmation lines after the verdict marked (-)", count(20), count(confirmationMinus));
        row("plain confirmation lines after the verdict", QStringLiteral("24 line 2"), places(confirmationPlain));
        row("note lines ending in a blank",
            QStringLiteral("22 line 1, 33 line 1, 34 line 1, 35 line 1, 35 line 2, 41 line 2, 62 line 1"),
            places(notesEndingInBlank));
        row("characters in the longest note line", count(LongestNoteLine), count(longest));
        row("note lines of the longest length", QStringLiteral("41 line 1"), places(longestPlaces));
        row("note lines that run on outside 52 to 80 characters", QString(), places(runOnOutOfBounds));
    }

    void figures() {
        QFETCH(QString, expected);
        QFETCH(QString, counted);
        // The counted value comes first because QCOMPARE reports its first argument as the actual
        // one.
        QCOMPARE(counted, expected);
    }

    void repertoire_data() { addEntryRows(); }

    void repertoire() {
        QFETCH(int, number);
        const ModelEntry& entry = EntryOf(number);
        Faults faults;
        checkRepertoire(faults, number, QStringLiteral("tileName"), textOf(entry.tileName));
        checkRepertoire(faults, number, QStringLiteral("title"), textOf(entry.title));
        checkRepertoire(faults, number, QStringLiteral("signal"), textOf(entry.signal));
        checkRepertoire(faults, number, QStringLiteral("pairName"), textOf(entry.pairName));
        // The name is optional and may be read only when it is there. Whether an entry should have
        // one is for relations() to say.
        if (entry.transitionName) {
            checkRepertoire(faults, number, QStringLiteral("transitionName"), textOf(*entry.transitionName));
        }
        // The three texts are split into lines before they are checked, so that the rules on
        // leading and trailing blanks apply to each line and a fault can name its number.
        const std::pair<const char*, std::string_view> texts[]{
            {"recognition", entry.recognition}, {"strength", entry.strength}, {"confirmation", entry.confirmation}};
        for (const auto& [field, value] : texts) {
            const QStringList lines = linesOf(value);
            for (qsizetype index = 0; index < lines.size(); ++index) {
                checkRepertoire(faults, number, QStringLiteral("%1 line %2").arg(QLatin1String(field)).arg(index + 1),
                                lines.at(index));
            }
        }
        const QStringList notes = notesOf(entry);
        for (qsizetype index = 0; index < notes.size(); ++index) {
            checkRepertoire(faults, number, QStringLiteral("note line %1").arg(index + 1), notes.at(index));
        }
        VERIFY_NO_FAULTS(faults);
    }

    // Each text is a list of its lines, without the breaks, which givenTexts() puts in. The values
    // of a row must follow the order of the columns, since four of them have the same type and a
    // swap would go unnoticed until the comparison.
    void givenTexts_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("recognition");
        QTest::addColumn<QStringList>("strength");
        QTest::addColumn<QStringList>("confirmation");
        QTest::addColumn<QStringList>("notes");
        QTest::newRow("entry 1")
            << 1
            << QStringList{"Первые две свечи — два длинных белых дня с разрывом.",
                           "Третья свеча открывается внутри тела второй и заполняет разрыв."}
            << QStringList{"-"}
            << QStringList{"Подтверждение обязательно", "(-) Поглощение первой свечи.",
                           "(-) Разрыв является вторым или третьим в трендовом движении."}
            << QStringList{"Быстрое заполнение разрыва свидетельствует о том, что разрыв не представляет",
                           "собой серьезной области поддержки/сопротивления. Это находится в противоречии со",
                           "смыслом модели как модели продолжения.",
                           "Более надежной моделью яввляется модель \"Верхний разрыв тасуки\"."};
        // Literals with no comma between them form one line. The recognition text here has three
        // lines, although its second one is spread over several literals.
        QTest::newRow("entry 3")
            << 3
            << QStringList{"Первая свеча модели — длинный черный день.",
                           "Следующие несколько свечей — звезды с маленькими тенями. Цвет первой и последней свечи "
                           "противоположен тренду, цвет остальных свечей не имеет значения. Торговля идет в пределах "
                           "диапазона первого дня.",
                           "Последняя свеча — длинный черный день с ценой закрытия ниже Low первой свечи."}
            << QStringList{"(+) Цвет всех звезд противоположен тренду.",
                           "(-) Торговля на звездах выходит за пределы тела первой свечи."}
            << QStringList{"Подтверждение не требуется."}
            << QStringList{"Модель слабее, чем модель \"Удержание на татами (м).\""};
        // An empty list at the end means that the entry must have no notes at all.
        QTest::newRow("entry 5")
            << 5
            << QStringList{"Первая свеча модели — длинный черный день.",
                           "Белая свеча открывается ниже Low черной свечи и закрывается чуть выше Close черной свечи.",
                           "Белая свеча — не обязательно длинный день.", "Тело белой свечи меньше тела черной свечи.",
                           "Верхняя тень белой свечи очень маленькая."}
            << QStringList{"(+) Чем больше объем торговли на второй свече, тем сильнее сигнал."}
            << QStringList{"Подтверждение обязательно", "(+) Черная свеча с ценой закрытия ниже Low белой свечи."}
            << QStringList{};
        // The Latin C is a literal of its own in the second note line. Typing the word in one go
        // with a Cyrillic letter would look the same and fail.
        QTest::newRow("entry 24")
            << 24
            << QStringList{"Разрыв между белой и черными свечами.",
                           "Третья свеча открывается выше второй и поглощает ее."}
            << QStringList{"(+) Первая свеча модели — длинный день.", "(+) Рост объема торгов на воронах.",
                           "(+) Чем меньше отрыв второй вороны от белой свечи, тем сильнее сигнал. В идеале — "
                           "заполнение разрыва с образованием модели \"Две вороны\".",
                           "(+) Падение объемов на воронах."}
            << QStringList{"Подтверждение обязательно.",
                           "Смысл модели: если в 4-ю сессию ценам не удалось подняться наверх, следует ожидать падения "
                           "цен. При этом необходимо быть уверенным, что не образуется аналог модели \"Удержание на "
                           "татами (б)\"."}
            << QStringList{"Модель жесткая, отступлений от правил распознавания не допускает. На FX",
                           "реализуется только на недельных свечах. "
                           "C" /* Latin */ "имметричная",
                           "модель-двойник — \"Смежные белые свечи (м)\" — является моделью продолжения!",
                           "После подтверждения модели возможен откат к разрыву и его тестирование."};
        // The full stop inside the closing quotation mark is part of the expected text.
        QTest::newRow("entry 52")
            << 52
            << QStringList{"Три белых свечи со все более высокими ценами закрытия. Первые две свечи — длинные дни.",
                           "Цены открытий/закрытий белых свечей совпадают.",
                           "Третья свеча открывается примерно на уровне закрытия второй свечи.",
                           "Третья свеча — звезда или волчок."}
            << QStringList{"(+) Падение объемов на каждой следующей свече."}
            << QStringList{"Подтверждение обязательно", "(+) Дождаться образования модели \"Вечерняя звезда.\""}
            << QStringList{};
        QTest::newRow("entry 66")
            << 66
            << QStringList{"Тело первой свечи полностью поглощает тело второй.", "Тени значения не имеют.",
                           "FX Intraday: Close черной свечи и Open белой совпадают."}
            << QStringList{"(+) Рост объема торговли на коротком дне.",
                           "(+) Вторая свеча — полностью внутренний день, включая тени.",
                           "(+) Чем больше разница между размерами тел, тем сильнее сигнал."}
            << QStringList{"Подтверждение обязательно",
                           "(+) Любой разворотный сигнал. В идеале — дождаться модели Три дня изнутри вверх."}
            << QStringList{"Сама по себе модель Харами не относится к сильным разворотным сигналам."};
        QTest::newRow("entry 68")
            << 68 << QStringList{"За черным марибози следует белый марибози.", "Между телами свечей существует разрыв."}
            << QStringList{"-"} << QStringList{"Подтверждение не требуется"}
            << QStringList{"Независимо от существующего тренда, движение должно продолжиться в направлении",
                           "более длинной свечи."};
        // The notes match those of entry 68, but the strength is "?" and not "-", and the verdict
        // has a full stop that entry 68 lacks.
        QTest::newRow("entry 69")
            << 69 << QStringList{"За белым марибози следует черный марибози.", "Между телами свечей существует разрыв."}
            << QStringList{"?"} << QStringList{"Подтверждение не требуется."}
            << QStringList{"Независимо от существующего тренда, движение должно продолжиться в направлении",
                           "более длинной свечи."};
    }

    // The texts that the catalogue takes over word for word, down to their typos and odd punctuation.
    void givenTexts() {
        QFETCH(int, number);
        QFETCH(QStringList, recognition);
        QFETCH(QStringList, strength);
        QFETCH(QStringList, confirmation);
        QFETCH(QStringList, notes);
        const ModelEntry& entry = EntryOf(number);
        Faults faults;
        // The expected lines are joined by CR LF and compared as one string, so a wrong separator
        // fails as surely as a wrong letter.
        const auto compareText = [&faults](const char* field, std::string_view actual, const QStringList& lines) {
            const QString expected = lines.join(LineBreak);
            faults.expect(textOf(actual) == expected, QLatin1String(field) + QLatin1String(" is ") +
                                                          shown(textOf(actual)) + QLatin1String(", not ") +
                                                          shown(expected));
        };
        compareText("recognition", entry.recognition, recognition);
        compareText("strength", entry.strength, strength);
        compareText("confirmation", entry.confirmation, confirmation);
        const QStringList actualNotes = notesOf(entry);
        faults.compare(QStringLiteral("number of note lines"), static_cast<int>(actualNotes.size()),
                       static_cast<int>(notes.size()));
        // Stops at the shorter of the two lists. With four notes where three are expected, the
        // count above gives one fault and the first three lines are still compared.
        for (qsizetype index = 0; index < std::min(actualNotes.size(), notes.size()); ++index) {
            faults.compare(QStringLiteral("note line %1").arg(index + 1), actualNotes.at(index), notes.at(index));
        }
        VERIFY_NO_FAULTS(faults);
    }

    // Each row names an entry, a field and its exact spelling, and then a second entry and field
    // whose text must be different. The field names have to be ones that fieldOf() knows.
    void keptSpellings_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("other");
        QTest::addColumn<QString>("otherField");
        QTest::newRow("12 capitalises the no-pair text")
            << 12 << "pairName" << QStringLiteral("Не имеет пары") << 5 << "pairName";
        QTest::newRow("20 names 36 by its tile name")
            << 20 << "pairName" << QStringLiteral("Основание «башня»") << 36 << "title";
        QTest::newRow("36 names 20 with straight quotes and a capital")
            << 36 << "pairName" << QStringLiteral("Вершина \"Башня\"") << 20 << "title";
        QTest::newRow("36 writes its title with straight quotes")
            << 36 << "title" << QStringLiteral("Основание \"Башня\"") << 36 << "tileName";
        QTest::newRow("35 signals Byu") << 35 << "signal" << QStringLiteral("Byu") << 65 << "signal";
        QTest::newRow("7 title against its tile name")
            << 7 << "title" << QStringLiteral("Нижний разрыв тасуки") << 7 << "tileName";
        QTest::newRow("42 title against its tile name")
            << 42 << "title" << QStringLiteral("Повешанный (Висельник)") << 42 << "tileName";
        QTest::newRow("41 names 42 by its title")
            << 41 << "pairName" << QStringLiteral("Повешанный (Висельник)") << 42 << "tileName";
        QTest::newRow("43 title without a blank")
            << 43 << "title" << QStringLiteral("Поглощение(б)") << 43 << "tileName";
        QTest::newRow("44 title without a blank")
            << 44 << "title" << QStringLiteral("Поглощение(м)") << 44 << "tileName";
        QTest::newRow("43 names 44 by its title")
            << 43 << "pairName" << QStringLiteral("Поглощение(м)") << 44 << "tileName";
    }

    // Spellings that differ from a neighbouring name and must not be evened out.
    void keptSpellings() {
        QFETCH(int, number);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QFETCH(int, other);
        QFETCH(QString, otherField);
        const QString actual = fieldOf(EntryOf(number), field);
        QCOMPARE(actual, expected);
        // The exact spelling has been settled above, so this catches a change on the other side.
        // If the tile name of 36 were given the straight quotes of its title, the title would
        // still be right, and only this check would fail.
        QVERIFY2(actual != fieldOf(EntryOf(other), otherField),
                 qPrintable(QStringLiteral("matches %1 of entry %2").arg(otherField).arg(other)));
    }

    // Entries 43 and 44 lead to 56 and 57, and 66 and 67 to 58 and 59, so the two entries of a
    // pair have different targets. Entry 52 leads to a lower number, so nothing may assume that
    // targets lie further on.
    void transitions_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("name");
        QTest::newRow("43") << 43 << 56 << QStringLiteral("Три внешних дня вверх");
        QTest::newRow("44") << 44 << 57 << QStringLiteral("Три внешних дня вниз");
        QTest::newRow("52") << 52 << 21 << QStringLiteral("Вечерняя звезда");
        QTest::newRow("66") << 66 << 58 << QStringLiteral("Три дня изнутри вверх");
        QTest::newRow("67") << 67 << 59 << QStringLiteral("Три дня изнутри вниз");
    }

    // A transition shows the title of the model it paints, and the partner of a pair turns into another model.
    void transitions() {
        QFETCH(int, number);
        QFETCH(int, target);
        QFETCH(QString, name);
        const ModelEntry& entry = EntryOf(number);
        QCOMPARE(tiles(entry.transitionTiles), QList<int>{target});
        // Must come before the name is read: QVERIFY leaves the test when it fails, so the next
        // line is reached only with a name present.
        QVERIFY(entry.transitionName.has_value());
        QCOMPARE(textOf(*entry.transitionName), name);
        for (const int tile : entry.pairTiles) {
            // The list of pair tiles can contain the entry itself, as in entry 24. Its own
            // transition does lead to the target, so without this test it would fail against
            // itself.
            if (tile != number) {
                QVERIFY(!EntryOf(tile).transitionTiles.contains(target));
            }
        }
    }

    // Entry 24 paints its own tile as its pair, one link on its page and two on the continuation page.
    void entry24PaintsFourTiles() {
        const ModelEntry& entry = EntryOf(24);
        QCOMPARE(tiles(entry.pairTiles), QList<int>{24});
        // The brackets around the list are needed because the preprocessor would otherwise take
        // its commas for further arguments of the macro. The order counts: 25 is the link on the
        // reversal page, 16 and 11 lie on the continuation page, which ends at 17.
        QCOMPARE(tiles(entry.linkTiles), (QList<int>{25, 16, 11}));
        QVERIFY(entry.transitionTiles.empty());
        QCOMPARE(textOf(entry.pairName), QStringLiteral("не имеет пары"));
    }

    // The last word of entry 24's second note line starts with a Latin C, the rest of it being Cyrillic.
    void entry24KeepsItsLatinC() {
        const ModelEntry& entry = EntryOf(24);
        // Guards the access to the second note, since a failure returns before it.
        QVERIFY(entry.notes.size() >= 2);
        const QString line = textOf(entry.notes[1]);
        // Takes what follows the last blank, so the word must stand at the very end of the line
        // with no blank after it.
        const QString word = line.mid(line.lastIndexOf(QLatin1Char(' ')) + 1);
        // One Latin letter and eleven Cyrillic ones. The code 0x0043 tells the Latin C from its
        // Cyrillic twin at 0x0421, which looks the same on screen.
        QCOMPARE(word.size(), 12);
        QCOMPARE(word.at(0).unicode(), char16_t{0x0043});
        for (const QChar letter : word.mid(1)) {
            QVERIFY2(isCyrillic(letter.unicode()), qPrintable(word));
        }
    }

    void entry48EndsItsNotesWithAnEmptyLine() {
        const QStringList notes = notesOf(EntryOf(48));
        QCOMPARE(notes.size(), 2);
        QVERIFY(!notes.constFirst().isEmpty());
        // A null string equals an empty one when QString compares them, so this asks only that the
        // last line has no characters.
        QCOMPARE(notes.constLast(), QString());
    }

    // Three of the four colours are fixed by value. The one for pairs is only required to differ
    // from the others.
    void colours() {
        QCOMPARE(rgb(HighlightColor(HighlightKind::Transition)), (QList<int>{0, 128, 0}));
        QCOMPARE(rgb(HighlightColor(HighlightKind::Link)), (QList<int>{128, 128, 0}));
        QCOMPARE(rgb(catalogue::DefaultTileColor), (QList<int>{166, 202, 240}));
        const QList<catalogue::Rgb> colours{HighlightColor(HighlightKind::Pair),
                                            HighlightColor(HighlightKind::Transition),
                                            HighlightColor(HighlightKind::Link), catalogue::DefaultTileColor};
        // Starting the inner loop one further on compares each two colours once, six comparisons
        // for four colours. The numbers in the message count from 0 in the order of the list
        // above.
        for (qsizetype first = 0; first < colours.size(); ++first) {
            for (qsizetype second = first + 1; second < colours.size(); ++second) {
                QVERIFY2(!(colours.at(first) == colours.at(second)),
                         qPrintable(QStringLiteral("colours %1 and %2 are alike").arg(first).arg(second)));
            }
        }
    }
};

// Supplies a main() with a core application and no graphical one, so the tests run without a
// display and must not use anything that needs one. The generated file included below it is
// required because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(CatalogueTest)
#include "tst_catalogue.moc"
