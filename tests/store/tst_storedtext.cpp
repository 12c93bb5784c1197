/*
 * Checks the conversions a stored text goes through. These are the Windows-1252 code page to and
 * from QString, UTF-8 validation, Base64 in 76-character CR LF lines with a lenient decoder, and
 * streaming Base64 from a QIODevice. It also covers EncodeStoredText and DecodeStoredText under
 * each marker. markerForLanguage picks the marker, and the marker decides the form. Marker 1
 * stores code-page bytes as Base64, marker 2 stores UTF-16LE with a mark and a final line break as
 * Base64, and other markers store the text unchanged. TrickleDevice makes the streaming encoder
 * face short reads and a read failure.
 */
#include "store/Base64.h"
#include "store/CodePage.h"
#include "store/StoredText.h"

#include <QBuffer>
#include <QtTest>

#include <cstring>

using namespace nw;

namespace {

// Hands out at most maxPerRead bytes per call and fails for good after failAfter bytes, like a
// pipe or a file on a dropped network share.
class TrickleDevice : public QIODevice
{
public:
    // A negative failAfter, the default, means the device never fails.
    TrickleDevice(QByteArray data, qint64 maxPerRead, qint64 failAfter = -1)
        : data_(std::move(data)), maxPerRead_(maxPerRead), failAfter_(failAfter)
    {
    }

    // Marked sequential, as a pipe is, so QIODevice does not treat it as a random-access file with
    // a known size.
    bool isSequential() const override { return true; }

protected:
    // Each call returns the least of maxSize, maxPerRead, the bytes left and the bytes before
    // failAfter. With 6000 bytes, 1000 per read and failAfter 3500, the calls return 1000, 1000,
    // 1000 and 500, then -1 on every later call. Without a failure point, the end of the data
    // gives 0.
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (failAfter_ >= 0 && position_ >= failAfter_)
            return -1;
        qint64 count = qMin(qMin(maxSize, maxPerRead_), qint64(data_.size()) - position_);
        if (failAfter_ >= 0)
            count = qMin(count, failAfter_ - position_);
        std::memcpy(data, data_.constData() + position_, std::size_t(count));
        position_ += count;
        return count;
    }

    // Writing always fails; the device is only opened for reading.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray data_;
    qint64 maxPerRead_;
    qint64 failAfter_;
    qint64 position_ = 0;
};

// Makes a repeatable byte pattern of any length; the i / 256 term shifts the pattern every 256
// bytes, so neighbouring 256-byte blocks are not equal.
QByteArray countingBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 256) & 0xFF);
    return bytes;
}

// Returns each byte value from 0 to 255 once, in order.
QByteArray allBytes()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

} // namespace

class TestStoredText : public QObject
{
    Q_OBJECT

private slots:
    void toCodePage_data();
    void toCodePage();
    void everyByteRoundTrips();
    void isValidUtf8_data();
    void isValidUtf8();

    void base64TextForm_data();
    void base64TextForm();
    void base64DecodingSkipsJunk_data();
    void base64DecodingSkipsJunk();
    void base64OfText();
    void encodeStream_data();
    void encodeStream();
    void encodeStreamStopsAtFailure();

    void markers_data();
    void markers();
    void encodeStoredText_data();
    void encodeStoredText();
    void roundTrip_data();
    void roundTrip();
    void decodeStoredText_data();
    void decodeStoredText();
    void emptyTexts();
};

void TestStoredText::toCodePage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("fits");

    QTest::newRow("ascii") << QStringLiteral("abc") << QByteArray("abc") << true;
    // The euro sign maps to byte 0x80, which shows the code page is Windows-1252 and not Latin-1.
    QTest::newRow("euro sign") << QString::fromUtf16(u"\u20AC5")
                               << QByteArray("\x80"
                                             "5")
                               << true;
    QTest::newRow("latin-1 letters") << QString::fromUtf16(u"\u00E9\u00FF\u00A0") << QByteArray("\xE9\xFF\xA0") << true;
    QTest::newRow("1252 extras") << QString::fromUtf16(u"\u0178\u2122\u201E") << QByteArray("\x9F\x99\x84") << true;
    // Two of the bytes Windows-1252 leaves undefined map to the C1 control of the same value and
    // back, so U+0081 becomes 0x81 and still fits.
    QTest::newRow("undefined byte's control") << QString::fromUtf16(u"\u0081\u009D") << QByteArray("\x81\x9D") << true;
    // A real U+001A passes through as byte 0x1A, and the text still counts as fitting.
    QTest::newRow("real SUB stays") << QString::fromUtf16(u"a\u001Ab")
                                    << QByteArray("a\x1A"
                                                  "b")
                                    << true;
    // A character with no code-page byte becomes '?', and fitsCodePage turns false.
    QTest::newRow("greek is ?") << QString::fromUtf16(u"\u03A9=1") << QByteArray("?=1") << false;
    // U+0080 does not fit even though byte 0x80 exists, because that byte already stands for the
    // euro sign.
    QTest::newRow("C1 control 80 is ?") << QString::fromUtf16(u"\u0080") << QByteArray("?") << false;
    // An astral character is a surrogate pair in QString but gives a single '?', not two.
    QTest::newRow("astral char is one ?") << QString::fromUtf16(u"k\U0001F511y") << QByteArray("k?y") << false;
    QTest::newRow("lone surrogate is ?") << QString(QChar(0xD800)) + QLatin1Char('x') << QByteArray("?x") << false;
}

void TestStoredText::toCodePage()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, fits);

    QCOMPARE(nw::toCodePage(text).toHex(' '), bytes.toHex(' '));
    QCOMPARE(fitsCodePage(text), fits);
    // The reverse check runs only for texts that fit, since a '?' substitution cannot be undone.
    if (fits)
        QCOMPARE(fromCodePage(bytes), text);
}

// Even the five bytes Windows-1252 leaves undefined must come back, or a stored name changes
// on its way through the program.
void TestStoredText::everyByteRoundTrips()
{
    const QByteArray bytes = allBytes();
    const QString text = fromCodePage(bytes);
    QCOMPARE(text.size(), 256);
    // Byte 0x80 reads as the euro sign, while the undefined 0x8D reads as U+008D, so toCodePage
    // can write it back.
    QCOMPARE(text.at(0x80), QChar(0x20AC));
    QCOMPARE(text.at(0x8D), QChar(0x008D));
    QVERIFY(fitsCodePage(text));
    QCOMPARE(nw::toCodePage(text), bytes);
}

void TestStoredText::isValidUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");

    // Besides broken and truncated sequences, the validator rejects overlong encodings, UTF-16
    // surrogates, code points above U+10FFFF and the lead byte F5; empty input counts as valid.
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("ascii") << QByteArray("plain") << true;
    QTest::newRow("2, 3 and 4 bytes") << QByteArray("\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\x91") << true;
    QTest::newRow("highest code point") << QByteArray("\xF4\x8F\xBF\xBF") << true;
    // A lone 0xE9 after ASCII letters is not valid UTF-8.
    QTest::newRow("windows-1252 text") << QByteArray("caf\xE9") << false;
    QTest::newRow("lone continuation") << QByteArray("a\x80") << false;
    QTest::newRow("truncated") << QByteArray("\xE2\x82") << false;
    QTest::newRow("broken sequence") << QByteArray("\xE2"
                                                   "a\xAC")
                                     << false;
    QTest::newRow("overlong 2") << QByteArray("\xC0\xAF") << false;
    QTest::newRow("overlong 3") << QByteArray("\xE0\x80\xAF") << false;
    QTest::newRow("overlong 4") << QByteArray("\xF0\x8F\xBF\xBF") << false;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("beyond 10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("F5 lead") << QByteArray("\xF5\x80\x80\x80") << false;
}

void TestStoredText::isValidUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);

    QCOMPARE(nw::isValidUtf8(bytes), valid);
}

void TestStoredText::base64TextForm_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("textForm");

    // 57 bytes encode to 76 characters, one full line; the later rows go one byte past that and to
    // two full lines.
    const QByteArray line(57, 'x'); // exactly one line of 76 characters
    const QString lineText = QStringLiteral("eHh4").repeated(19);

    // Empty input gives a null QString, with no line break.
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("one byte") << QByteArray("a") << QStringLiteral("YQ==");
    QTest::newRow("two bytes") << QByteArray("ab") << QStringLiteral("YWI=");
    QTest::newRow("three bytes") << QByteArray("abc") << QStringLiteral("YWJj");
    QTest::newRow("high bits") << QByteArray("\x00\xFF\xFB\xEF", 4) << QStringLiteral("AP/77w==");
    QTest::newRow("one full line") << line << lineText;
    // 58 bytes need a second line: the first 76 characters, then CR LF, then four characters with
    // padding for the last byte; no CR LF follows the last line.
    QTest::newRow("one byte over") << line + 'x' << lineText + QStringLiteral("\r\neA==");
    QTest::newRow("two full lines") << line + line << lineText + QStringLiteral("\r\n") + lineText;
}

void TestStoredText::base64TextForm()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, textForm);

    QCOMPARE(nw::base64TextForm(bytes), textForm);
    // Each text form must also decode back to the original bytes.
    QCOMPARE(base64Bytes(textForm), bytes);
}

void TestStoredText::base64DecodingSkipsJunk_data()
{
    QTest::addColumn<QString>("textForm");
    QTest::addColumn<QByteArray>("bytes");

    // The decoder skips every character outside the standard alphabet, including '-', '_', '.',
    // blanks and non-ASCII letters, so these rows decode as if the junk were absent.
    QTest::newRow("LF breaks and blanks") << QStringLiteral(" YW\nJj \t") << QByteArray("abc");
    QTest::newRow("punctuation and url alphabet") << QStringLiteral("Y-W_J.j") << QByteArray("abc");
    QTest::newRow("non-ascii characters") << QString::fromUtf16(u"Y\u00E9WJ\u20ACj") << QByteArray("abc");
    // The first '=' ends the data, so the group after it is ignored and only one byte comes out.
    QTest::newRow("padding ends the data") << QStringLiteral("YQ==YWJj") << QByteArray("a");
    // Unpadded input still decodes: three characters give two bytes.
    QTest::newRow("missing padding") << QStringLiteral("YWI") << QByteArray("ab");
    // A single character left at the end carries only six bits, too few for a byte, so it is
    // dropped.
    QTest::newRow("lone last character") << QStringLiteral("YWJjY") << QByteArray("abc");
    QTest::newRow("nothing usable") << QStringLiteral("!!\r\n") << QByteArray();
}

void TestStoredText::base64DecodingSkipsJunk()
{
    QFETCH(QString, textForm);
    QFETCH(QByteArray, bytes);

    QCOMPARE(base64Bytes(textForm), bytes);
    // Base64DecodeToStream must agree with base64Bytes on every row.
    QCOMPARE(Base64DecodeToStream(textForm), bytes);
}

void TestStoredText::base64OfText()
{
    // Base64EncodeText encodes the code-page bytes of the text, so the euro sign is byte 0x80 and
    // Omega is '?'.
    QCOMPARE(Base64EncodeText(QString::fromUtf16(u"\u20AC")), QStringLiteral("gA=="));
    QCOMPARE(Base64EncodeText(QString::fromUtf16(u"\u03A9")), QStringLiteral("Pw==")); // "?"
    QCOMPARE(Base64DecodeText(QStringLiteral("gA==")), QString::fromUtf16(u"\u20AC"));
    // Base64EncodeLines encodes all its lines as one block: two one-letter lines give eight
    // characters with no padding, and an empty list gives a null string.
    QCOMPARE(Base64EncodeLines({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("YQ0KYg0K"));
    QCOMPARE(Base64EncodeLines({QString::fromUtf16(u"\u20AC")}), QStringLiteral("gA0K"));
    QCOMPARE(Base64EncodeLines({}), QString());
}

// Chunked reading must give exactly the text form of all the bytes at once, whatever the size
// and however the device hands the bytes out.
void TestStoredText::encodeStream_data()
{
    // Each size runs twice, once from a QBuffer (maxPerRead 0) and once from a TrickleDevice that
    // hands out at most 1000 bytes per read.
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<qint64>("maxPerRead");

    // 2736 is 48 lines of 57 bytes and 5472 is twice that, so the sizes fall one byte short of, on
    // and one byte past those multiples, along with empty, single-byte and larger inputs.
    for (const qsizetype size : {0, 1, 2735, 2736, 2737, 5472, 9000}) {
        QTest::addRow("%lld bytes", qlonglong(size)) << size << qint64(0);
        QTest::addRow("%lld bytes, trickled", qlonglong(size)) << size << qint64(1000);
    }
}

void TestStoredText::encodeStream()
{
    QFETCH(qsizetype, size);
    QFETCH(qint64, maxPerRead);

    const QByteArray bytes = countingBytes(size);
    QString textForm;
    // maxPerRead 0 picks a QBuffer, which can hand out all the data in one read.
    if (maxPerRead == 0) {
        QBuffer buffer;
        buffer.setData(bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        textForm = Base64EncodeStream(buffer);
    } else {
        TrickleDevice device(bytes, maxPerRead);
        // Unbuffered makes each read reach readData, so QIODevice's own buffer cannot gather the
        // 1000-byte pieces into larger ones.
        QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        textForm = Base64EncodeStream(device);
    }
    // Whatever the read sizes, the text form must equal encoding all the bytes in one call, so
    // line breaks cannot depend on where reads end.
    QCOMPARE(textForm, nw::base64TextForm(bytes));
}

void TestStoredText::encodeStreamStopsAtFailure()
{
    const QByteArray bytes = countingBytes(6000);
    // The device fails after 3500 bytes, partway through the fourth read of 1000.
    TrickleDevice device(bytes, 1000, 3500);
    QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    // The bytes read before the failure are still encoded and returned.
    QCOMPARE(Base64EncodeStream(device), nw::base64TextForm(bytes.left(3500)));

    // A buffer that was never opened gives an empty string.
    QBuffer closed;
    closed.setData(bytes);
    QCOMPARE(Base64EncodeStream(closed), QString());
}

void TestStoredText::markers_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("marker");

    // Language 0 maps to marker 1 and language 1 to marker 2; languages 2 and -1 map to marker 0.
    QTest::newRow("language 0") << 0 << 1;
    QTest::newRow("language 1") << 1 << 2;
    QTest::newRow("language 2") << 2 << 0;
    QTest::newRow("language -1") << -1 << 0;
}

void TestStoredText::markers()
{
    QFETCH(int, language);
    QFETCH(int, marker);

    QCOMPARE(markerForLanguage(language), marker);
}

void TestStoredText::encodeStoredText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("marker");
    QTest::addColumn<QString>("stored");

    const QString longName = QStringLiteral("Meeting notes for the quarterly review of the north-east region");
    // Marker 1 is Base64 of the code-page bytes: the euro sign is byte 0x80, and a 63-byte name
    // breaks after its first 76 characters.
    QTest::newRow("marker 1") << QStringLiteral("abc") << 1 << QStringLiteral("YWJj");
    QTest::newRow("marker 1, euro") << QString::fromUtf16(u"\u20AC") << 1 << QStringLiteral("gA==");
    QTest::newRow("marker 1, 63 bytes")
        << longName << 1
        << QStringLiteral("TWVldGluZyBub3RlcyBmb3IgdGhlIHF1YXJ0ZXJseSByZXZpZXcgb2YgdGhlIG5vcnRoLWVhc3Qg\r\ncmVnaW9u");
    // FF FE, then "abc" CR LF in UTF-16LE
    QTest::newRow("marker 2") << QStringLiteral("abc") << 2 << QStringLiteral("//5hAGIAYwANAAoA");
    // Under marker 2, each line, including the last, ends with CR LF in the UTF-16LE bytes before
    // Base64.
    QTest::newRow("marker 2, two lines") << QStringLiteral("line1\nline2") << 2
                                         << QStringLiteral("//5sAGkAbgBlADEADQAKAGwAaQBuAGUAMgANAAoA");
    // Markers 0 and 7 store the text unchanged, line breaks included.
    QTest::newRow("marker 0") << QStringLiteral("abc") << 0 << QStringLiteral("abc");
    QTest::newRow("marker 7") << QStringLiteral("a\nb") << 7 << QStringLiteral("a\nb");
}

void TestStoredText::encodeStoredText()
{
    QFETCH(QString, text);
    QFETCH(int, marker);
    QFETCH(QString, stored);

    QCOMPARE(EncodeStoredText(text, marker), stored);
    // encodeItemName matches EncodeStoredText for these non-empty texts; they differ on empty
    // input, as emptyTexts shows.
    QCOMPARE(encodeItemName(text, marker), stored);
}

void TestStoredText::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("marker");
    QTest::addColumn<QString>("decoded");

    const QString longName = QStringLiteral("Meeting notes for the quarterly review of the north-east region");
    const QString beyond = QString::fromUtf16(u"\u65E5\u672C \u03A9 \U0001F511 \u20AC");
    // Long names, code-page characters including the undefined 0x81 control, and CR LF lines must
    // survive both markers unchanged.
    for (const int marker : {1, 2}) {
        QTest::addRow("marker %d, long name", marker) << longName << marker << longName;
        QTest::addRow("marker %d, code page", marker) << QString::fromUtf16(u"\u00C9t\u00E9 \u20AC \u0081") << marker
                                                      << QString::fromUtf16(u"\u00C9t\u00E9 \u20AC \u0081");
        QTest::addRow("marker %d, CR LF lines", marker)
            << QStringLiteral("one\r\ntwo") << marker << QStringLiteral("one\r\ntwo");
    }
    // Under marker 1, each character without a code-page byte becomes one '?', the astral key
    // included, while the euro sign survives.
    QTest::newRow("marker 1, beyond 1252 becomes ?") << beyond << 1 << QStringLiteral("?? ? ? \u20AC");
    QTest::newRow("marker 2, beyond 1252 kept") << beyond << 2 << beyond;
    // Marker 2 turns bare LF and bare CR into CR LF, so a text comes back unchanged only when it
    // already uses CR LF.
    QTest::newRow("marker 2, LF and CR lines") << QStringLiteral("a\nb\rc") << 2 << QStringLiteral("a\r\nb\r\nc");
    // The encoder adds one CR LF and the decoder removes one, so a text that already ends with a
    // break keeps it.
    QTest::newRow("marker 2, trailing break kept") << QStringLiteral("a\r\n") << 2 << QStringLiteral("a\r\n");
    QTest::newRow("marker 2, blank lines") << QStringLiteral("\n\nx\n\n") << 2 << QStringLiteral("\r\n\r\nx\r\n\r\n");
    QTest::newRow("marker 7") << QStringLiteral("as is\n") << 7 << QStringLiteral("as is\n");
}

void TestStoredText::roundTrip()
{
    QFETCH(QString, text);
    QFETCH(int, marker);
    QFETCH(QString, decoded);

    // Encoding and then decoding with the same marker is the full path a stored text takes.
    QCOMPARE(DecodeStoredText(EncodeStoredText(text, marker), marker), decoded);
}

// Stored texts from other writers: rewrapped, without the mark, or without the final line break.
void TestStoredText::decodeStoredText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("marker");
    QTest::addColumn<QString>("text");

    QTest::newRow("marker 1 rewrapped") << QStringLiteral("YW\r\nJj\n") << 1 << QStringLiteral("abc");
    QTest::newRow("marker 2 with junk") << QStringLiteral(" //5h AGIA\nYwAN\tAAoA ") << 2 << QStringLiteral("abc");
    // Under marker 2 the mark and the final break are optional; without them, the UTF-16LE bytes
    // decode as they are.
    QTest::newRow("marker 2 without mark or break") << QStringLiteral("YQBiAGMA") << 2 << QStringLiteral("abc");
    // Only one final CR LF is removed, so a text stored with two keeps the first.
    QTest::newRow("marker 2 drops one break only")
        << QStringLiteral("//5hAA0ACgANAAoA") << 2 << QStringLiteral("a\r\n");
    // A mark with nothing after it decodes to an empty text.
    QTest::newRow("marker 2 mark alone") << QStringLiteral("//4=") << 2 << QString();
    QTest::newRow("marker 7 unchanged") << QStringLiteral("YWJj") << 7 << QStringLiteral("YWJj");
    // Markers other than 1 and 2, including -1, return the stored text untouched, with no Base64
    // decoding.
    QTest::newRow("marker -1 unchanged") << QStringLiteral("YWJj") << -1 << QStringLiteral("YWJj");
}

void TestStoredText::decodeStoredText()
{
    QFETCH(QString, stored);
    QFETCH(int, marker);
    QFETCH(QString, text);

    QCOMPARE(DecodeStoredText(stored, marker), text);
}

void TestStoredText::emptyTexts()
{
    // An empty text encodes and decodes to an empty string under every marker, with no mark or
    // line break added.
    for (const int marker : {0, 1, 2, 7}) {
        QCOMPARE(EncodeStoredText(QString(), marker), QString());
        QCOMPARE(DecodeStoredText(QString(), marker), QString());
    }
    // An item name is written even when empty; under marker 2 that is the mark alone.
    QCOMPARE(encodeItemName(QString(), 2), QStringLiteral("//4="));
    QCOMPARE(DecodeStoredText(encodeItemName(QString(), 2), 2), QString());
    // Under markers 1 and 0, an empty item name is still written as an empty string.
    QCOMPARE(encodeItemName(QString(), 1), QString());
    QCOMPARE(encodeItemName(QString(), 0), QString());
}

QTEST_GUILESS_MAIN(TestStoredText)
#include "tst_storedtext.moc"
