/*
 * Tests decodeExchangeBytes, which turns the raw bytes of an imported file into text and reports
 * which encoding it chose, along with the code-page helpers isKnownCodePage and offeredCodePages.
 * The decoding table ranks the evidence. A byte-order mark comes first, then UTF-16 recognised
 * without a mark, then bytes that are valid UTF-8. Only after those does the code page the caller
 * passed count, and the default is used when that is empty or unknown. The utf16 helper builds
 * UTF-16 bytes by hand in either byte order, so the input does not depend on the decoder under
 * test.
 */
#include "types/common/TextDecoding.h"

#include <QStringEncoder>
#include <QTest>

using namespace nw;

namespace {

// Splits each UTF-16 code unit into its low and high byte and appends them in the chosen order;
// 'N' (0x004E) gives 4E 00 little-endian and 00 4E big-endian.
QByteArray utf16(const QString& text, bool littleEndian)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char low = char(c.unicode() & 0xFF), high = char(c.unicode() >> 8);
        bytes += littleEndian ? QByteArray{&low, 1} + QByteArray{&high, 1} : QByteArray{&high, 1} + QByteArray{&low, 1};
    }
    return bytes;
}

} // namespace

class TestTextDecoding : public QObject
{
    Q_OBJECT

private slots:
    void bytesAreDecoded_data();
    void bytesAreDecoded();
    void codePagesAreKnownByName_data();
    void codePagesAreKnownByName();
    void everyOfferedCodePageIsKnown();
};

void TestTextDecoding::bytesAreDecoded_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoding");

    const QString line = QStringLiteral("Name,E-mail\r\n\u0141ukasz,l@example.pl\r\n");
    QTest::newRow("UTF-16 little-endian behind its mark")
        << "\xFF\xFE" + utf16(line, true) << QString() << line << "UTF-16LE";
    QTest::newRow("UTF-16 big-endian behind its mark")
        << "\xFE\xFF" + utf16(line, false) << QString() << line << "UTF-16BE";
    QTest::newRow("UTF-16 little-endian without a mark") << utf16(line, true) << QString() << line << "UTF-16LE";
    QTest::newRow("UTF-16 big-endian without a mark") << utf16(line, false) << QString() << line << "UTF-16BE";
    // Shift_JIS is passed but ignored, because the zero bytes of ASCII text in UTF-16 are checked
    // first.
    QTest::newRow("UTF-16 without a mark wins over a code page given")
        << utf16(line, true) << QStringLiteral("Shift_JIS") << line << "UTF-16LE";
    // Only one leading mark is consumed; the second stays in the text as U+FEFF.
    QTest::newRow("UTF-8 behind its mark, a second mark kept")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFZo\xC3\xAB") << QString() << QStringLiteral("\uFEFFZo\u00EB") << "UTF-8";
    QTest::newRow("UTF-8 without a mark")
        << QByteArray("Zo\xC3\xAB") << QStringLiteral("Shift_JIS") << QStringLiteral("Zo\u00EB") << "UTF-8";
    // With no code page given and bytes that are not valid UTF-8, the text is read as
    // windows-1252.
    QTest::newRow("the default code page")
        << QByteArray("Zo\xEB \x80") << QString() << QStringLiteral("Zo\u00EB \u20AC") << "windows-1252";
    QTest::newRow("a code page chosen") << QByteArray("\x91\xBE\x98\x59") << QStringLiteral("shift_jis")
                                        << QStringLiteral("\u592A\u90CE") << "shift_jis";
    QTest::newRow("an unknown code page reads as the default")
        << QByteArray("Zo\xEB") << QStringLiteral("klingon-8") << QStringLiteral("Zo\u00EB") << "windows-1252";
    QTest::newRow("one odd byte") << QByteArray("\xE9") << QString() << QStringLiteral("\u00E9") << "windows-1252";
    // Empty input reports UTF-8, not the default code page.
    QTest::newRow("nothing") << QByteArray() << QString() << QString() << "UTF-8";
}

// What names itself, or shows itself by its NULs, is read as such; the rest is the user's choice.
void TestTextDecoding::bytesAreDecoded()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, codePage);
    QFETCH(QString, text);
    QFETCH(QString, encoding);
    const DecodedText decoded = decodeExchangeBytes(bytes, codePage);
    QCOMPARE(decoded.text, text);
    QCOMPARE(decoded.encoding, encoding);
}

void TestTextDecoding::codePagesAreKnownByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("known");
    QTest::newRow("the default") << "windows-1252" << true;
    QTest::newRow("none given") << "" << true;
    QTest::newRow("Shift-JIS") << "Shift_JIS" << true;
    QTest::newRow("letter case") << "SHIFT_JIS" << true;
    QTest::newRow("an alias") << "cp1250" << true;
    QTest::newRow("nonsense") << "klingon-8" << false;
    // Names match without regard to letter case and through aliases, but surrounding blanks and
    // non-ASCII letters make a name unknown.
    QTest::newRow("blanks around") << " Shift_JIS" << false;
    QTest::newRow("beyond ASCII") << "Shift_JIS\u00E9" << false;
}

void TestTextDecoding::codePagesAreKnownByName()
{
    QFETCH(QString, name);
    QFETCH(bool, known);
    QCOMPARE(isKnownCodePage(name), known);
}

void TestTextDecoding::everyOfferedCodePageIsKnown()
{
    const QStringList offered = offeredCodePages();
    // value(0) returns an empty string on an empty list, so this also fails when nothing is
    // offered.
    QCOMPARE(offered.value(0), defaultCodePage);
    QVERIFY(offered.contains(QStringLiteral("Shift_JIS")));
    for (const QString& name : offered)
        QVERIFY2(isKnownCodePage(name), qPrintable(name));
}

QTEST_GUILESS_MAIN(TestTextDecoding)
#include "tst_textdecoding.moc"
