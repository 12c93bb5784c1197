/*
 * Tests SearchHistory's three static calls: add, which puts a text at the head of a newest-first
 * list, and encode and decode, which turn that list into a single Base64 line and back. Each data
 * function feeds rows to its slot through QFETCH. numbered builds newest-first lists long enough
 * to press against the cap of thirty entries. Decoding is also checked against input from other
 * writers: Base64 in wrapped lines, bare line feeds, text that is not Base64 at all, and lists
 * longer than the cap.
 */
#include "types/search/SearchHistory.h"

#include "store/Base64.h"
#include "store/CodePage.h"

#include <QTest>

using namespace nw;

namespace {

QStringList numbered(int count)
{
    QStringList entries;
    // numbered(3) gives "search 3", "search 2", "search 1". Index 0 is the newest entry and the
    // last index is the oldest, the same order add produces.
    for (int i = count; i >= 1; --i)
        entries << QStringLiteral("search %1").arg(i); // newest first
    return entries;
}

} // namespace

class TestSearchHistory : public QObject
{
    Q_OBJECT

private slots:
    void add_data();
    void add();
    void storedForm_data();
    void storedForm();
    void readsWhatOthersWrote_data();
    void readsWhatOthersWrote();
};

void TestSearchHistory::add_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("first") << QStringList() << "one" << QStringList{"one"};
    QTest::newRow("newest first") << QStringList{"one"} << "two" << QStringList{"two", "one"};
    QTest::newRow("a repeated text moves to the top")
        << QStringList{"three", "two", "one"} << "one" << QStringList{"one", "three", "two"};
    QTest::newRow("case makes another text") << QStringList{"one"} << "One" << QStringList{"One", "one"};
    QTest::newRow("empty text changes nothing") << QStringList{"one"} << "" << QStringList{"one"};
    // The 31st search drops the oldest; the 30 newest stay.
    QStringList thirty = numbered(30);
    // mid(0, 29) keeps "search 30" down to "search 2". With "search 31" prepended, the expected
    // list is again thirty long and "search 1" is gone.
    QStringList kept = thirty.mid(0, 29);
    kept.prepend(QStringLiteral("search 31"));
    QTest::newRow("thirty newest") << thirty << "search 31" << kept;
    QStringList repeated = thirty;
    // Moving index 29, "search 1" and the oldest entry, to index 0 models a repeat. The entry
    // moves to the top instead of being added, so nothing drops off and the list stays at thirty.
    repeated.move(29, 0);
    QTest::newRow("repeat of the oldest keeps thirty") << thirty << "search 1" << repeated;
}

void TestSearchHistory::add()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    const QStringList added = SearchHistory::add(entries, text);
    QCOMPARE(added, expected);
    // This check runs for every row, so a list that grew past the cap fails here even when the
    // expected column is wrong too.
    QVERIFY(added.size() <= SearchHistory::maxEntries);
}

void TestSearchHistory::storedForm_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("bytes"); // what the Base64 holds

    QTest::newRow("none") << QStringList() << QByteArray();
    QTest::newRow("code page") << QStringList{"Gr\u00fc\u00dfe", "two"}
                               << QByteArray("Gr\xfc\xdf"
                                             "e\r\ntwo\r\n");
    QTest::newRow("beyond the code page")
        << QStringList{"\u65e5\u672c", "one"} << QByteArray("\xef\xbb\xbf\xe6\x97\xa5\xe6\x9c\xac\r\none\r\n");
    // The empty byte column makes storedForm skip the byte check. This row only tests the
    // single-line rule and the round trip for a longer payload.
    QTest::newRow("thirty long entries") << numbered(30) << QByteArray();
}

// One line of Base64, whatever its length, in the code page when every character fits.
void TestSearchHistory::storedForm()
{
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, bytes);
    const QString stored = SearchHistory::encode(entries);
    QVERIFY(!stored.contains(QLatin1Char('\n')) && !stored.contains(QLatin1Char('\r')));
    // An empty expected byte string means the row pins no stored bytes. Only the line rule and
    // decode's round trip are checked for it.
    if (!bytes.isEmpty())
        QCOMPARE(base64Bytes(stored), bytes);
    QCOMPARE(SearchHistory::decode(stored), entries);
}

void TestSearchHistory::readsWhatOthersWrote_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("entries");

    // Base64 in lines of 76, as other writers wrap it.
    const QStringList many = numbered(12);
    // The entries are joined with CR LF plus a trailing CR LF, like the stored form in
    // storedForm_data, before being wrapped.
    QTest::newRow("wrapped Base64") << base64TextForm(toCodePage(many.join("\r\n") + "\r\n")) << many;
    // Bare line feeds also separate entries on reading.
    QTest::newRow("line feeds only") << base64TextForm("one\ntwo\n") << QStringList{"one", "two"};
    // Input that is not Base64 decodes to an empty list instead of failing.
    QTest::newRow("not Base64 at all") << "%%%" << QStringList();
    // The text has no trailing CR LF after its last entry. Of forty entries, decode keeps the
    // first thirty, "search 40" down to "search 11", which are the newest.
    QTest::newRow("more than thirty") << base64TextForm(toCodePage(numbered(40).join("\r\n")))
                                      << numbered(40).mid(0, 30);
}

void TestSearchHistory::readsWhatOthersWrote()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, entries);
    QCOMPARE(SearchHistory::decode(stored), entries);
}

QTEST_MAIN(TestSearchHistory)
#include "tst_searchhistory.moc"
