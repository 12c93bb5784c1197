/*
 * Tests TextMatcher against QTextDocument::find, using the editor's find as the reference: the hit
 * positions the matcher reports must equal the selection starts that repeated finds yield, in the
 * same order. matches gathers positions through forEachMatch's callback, and editorFinds walks
 * find forward from the previous cursor until it returns a null cursor. Other slots check
 * matchesCaption, which under whole words compares the entire caption, and contextAround, which
 * keeps forty characters on each side of a hit but never splits a surrogate pair.
 */
#include "types/search/TextMatcher.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using namespace nw;

namespace {

std::vector<qsizetype> matches(const TextMatcher& matcher, const QString& text)
{
    std::vector<qsizetype> positions;
    // The callback returns true after every position, so the scan covers the whole text and each
    // hit is recorded.
    matcher.forEachMatch(text, [&](qsizetype position) {
        positions.push_back(position);
        return true;
    });
    return positions;
}

// The positions the editor's find selects, one find after the other.
std::vector<qsizetype> editorFinds(const QString& text, const QString& needle, bool caseSensitive, bool wholeWords)
{
    QTextDocument document;
    document.setPlainText(text);
    QTextDocument::FindFlags flags;
    if (caseSensitive)
        flags |= QTextDocument::FindCaseSensitively;
    if (wholeWords)
        flags |= QTextDocument::FindWholeWords;
    std::vector<qsizetype> positions;
    QTextCursor cursor(&document);
    for (;;) {
        // Passing the previous cursor resumes the search after its selection, so hits never
        // overlap: "aa" in "aaaa" is found at 0 and 2 only.
        cursor = document.find(needle, cursor, flags);
        // find returns a null cursor once nothing further matches, which ends the loop.
        if (cursor.isNull())
            return positions;
        positions.push_back(cursor.selectionStart());
    }
}

} // namespace

class TestTextMatcher : public QObject
{
    Q_OBJECT

private slots:
    void countsAsTheEditorFinds_data();
    void countsAsTheEditorFinds();
    void captions_data();
    void captions();
    void contextAround_data();
    void contextAround();
};

// The n-th hit here is the n-th the editor selects: the desktop program goes to a hit that way.
void TestTextMatcher::countsAsTheEditorFinds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<int>("count");

    QTest::newRow("any case") << "Notes, notes and NOTES"
                              << "notes" << false << false << 3;
    QTest::newRow("case") << "Notes, notes and NOTES"
                          << "notes" << true << false << 1;
    QTest::newRow("at the first character") << "quartz first"
                                            << "quartz" << false << false << 1;
    QTest::newRow("no overlap") << "aaaa"
                                << "aa" << false << false << 2;
    // Under whole words, "note" is found at 0 and at 18, where a full stop follows it; "notes" and
    // "denote" are refused.
    QTest::newRow("whole words") << "note notes denote note."
                                 << "note" << false << true << 2;
    // Only the "note" at 6 counts; "note1" and "2note" touch digits, so they are not whole words.
    QTest::newRow("digits are word characters") << "note1 note 2note"
                                                << "note" << false << true << 1;
    // The row checks where the scan goes on after a candidate is refused under whole words. The
    // editor finds no hit in this text and the matcher must agree.
    QTest::newRow("past a refused candidate") << "xa-a-"
                                              << "a-" << false << true << 0;
    // Line breaks bound words, so hits are at 0 and 4, while the "end" inside "friend" is refused.
    QTest::newRow("over line ends") << "end\nend\nfriend"
                                    << "end" << false << true << 2;
    // Case-insensitive matching here does not fold the sharp s to "SS", so "STRASSE" is not a hit
    // and only the two spellings with the sharp s count.
    QTest::newRow("beyond Latin") << "Stra\u00dfe STRASSE stra\u00dfe"
                                  << "stra\u00dfe" << false << false << 2;
    QTest::newRow("nothing") << "plain text"
                             << "absent" << false << false << 0;
}

void TestTextMatcher::countsAsTheEditorFinds()
{
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, wholeWords);
    QFETCH(int, count);

    const TextMatcher matcher(needle, caseSensitive, wholeWords);
    const std::vector<qsizetype> found = matches(matcher, text);
    // Comparing the whole vectors checks both the positions and their order, not just the count.
    QCOMPARE(found, editorFinds(text, needle, caseSensitive, wholeWords));
    QCOMPARE(int(found.size()), count);
    // contains must agree with forEachMatch: true exactly when at least one hit exists.
    QCOMPARE(matcher.contains(text), count > 0);
}

// Whole words compare whole captions; otherwise a caption matches where it holds the text.
void TestTextMatcher::captions_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<bool>("matches");

    QTest::newRow("whole caption") << "Notes"
                                   << "notes" << false << true << true;
    QTest::newRow("word of a caption") << "My Notes"
                                       << "notes" << false << true << false;
    QTest::newRow("part of a caption") << "My Notes"
                                       << "notes" << false << false << true;
    QTest::newRow("case") << "Notes"
                          << "notes" << true << true << false;
    // An empty needle matches no caption, even though every caption contains the empty string.
    QTest::newRow("empty text") << "Notes"
                                << "" << false << false << false;
}

void TestTextMatcher::captions()
{
    QFETCH(QString, caption);
    QFETCH(QString, needle);
    QFETCH(bool, caseSensitive);
    QFETCH(bool, wholeWords);
    QFETCH(bool, matches);
    QCOMPARE(TextMatcher(needle, caseSensitive, wholeWords).matchesCaption(caption), matches);
}

void TestTextMatcher::contextAround_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("context");

    const QString before(50, QLatin1Char('b'));
    const QString after(50, QLatin1Char('a'));
    // 50 b's, "HIT" at 50, then 50 a's. The context keeps 40 characters on each side, 83 in all.
    QTest::newRow("forty on either side")
        << before + "HIT" + after << 50 << 3 << QString(40, QLatin1Char('b')) + "HIT" + QString(40, QLatin1Char('a'));
    // A text shorter than the window comes back whole.
    QTest::newRow("short text") << "a HIT b" << 2 << 3 << "a HIT b";
    // A character of two halves is never cut: the context takes the whole of it.
    const QString clef = QStringLiteral("\U0001D11E");
    // The clef is two UTF-16 units, so "HIT" sits at 41. A 40-unit window would start at index 1,
    // between the halves, so the context widens to 41 units and takes the whole pair.
    QTest::newRow("pair at the start") << clef + QString(39, QLatin1Char('x')) + "HIT" << 41 << 3
                                       << clef + QString(39, QLatin1Char('x')) + "HIT";
    // The 40th unit after "HIT" is the first half of the clef, so the window grows by one unit to
    // take its second half too.
    QTest::newRow("pair at the end") << "HIT" + QString(39, QLatin1Char('x')) + clef << 0 << 3
                                     << "HIT" + QString(39, QLatin1Char('x')) + clef;
}

void TestTextMatcher::contextAround()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, length);
    QFETCH(QString, context);
    QCOMPARE(TextMatcher::contextAround(text, position, length), context);
}

QTEST_MAIN(TestTextMatcher)
#include "tst_textmatcher.moc"
