/*
 * Tests that RtfWriter output reads back into the same document and is written identically a
 * second time. It also checks that the output is plain ASCII, that unknown picture and object
 * groups pass through byte for byte, that images held only as document resources are written as
 * PNG, and that writePlainText matches writing a document made from the same text.
 * compareDocuments compares blocks and fragments pairwise, and shownSizes gives the point size
 * each fragment is displayed at.
 */
#include "types/rich/RichFormat.h"
#include "types/rich/RtfReader.h"
#include "types/rich/RtfWriter.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

using namespace nw;

namespace {

// Creates a solid green PNG of the given size as hex digits, ready to place inside a \pict group.
QByteArray pngHex(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toHex();
}

// Text, block formats, list styles and the formats of all fragments must match.
void compareDocuments(const QTextDocument& actual, const QTextDocument& expected)
{
    // Raw text and block count are compared first, so the pairwise loop that stops at the shorter
    // document misses no blocks.
    QCOMPARE(actual.toRawText(), expected.toRawText());
    QCOMPARE(actual.blockCount(), expected.blockCount());
    for (QTextBlock a = actual.begin(), e = expected.begin(); a.isValid() && e.isValid(); a = a.next(), e = e.next()) {
        QTextBlockFormat af = a.blockFormat();
        QTextBlockFormat ef = e.blockFormat();
        // ObjectIndex ties a block to a list object of its own document. The indices differ
        // between documents, so they are removed before the formats are compared.
        af.clearProperty(QTextFormat::ObjectIndex);
        ef.clearProperty(QTextFormat::ObjectIndex);
        QCOMPARE(af, ef);
        QCOMPARE(bool(a.textList()), bool(e.textList()));
        if (a.textList())
            QCOMPARE(a.textList()->format().style(), e.textList()->format().style());
        auto ai = a.begin();
        auto ei = e.begin();
        for (; !ai.atEnd() && !ei.atEnd(); ++ai, ++ei) {
            QCOMPARE(ai.fragment().text(), ei.fragment().text());
            // text without a font takes the document's default font, which the writer names
            QTextCharFormat af = ai.fragment().charFormat();
            const QTextCharFormat ef = ei.fragment().charFormat();
            if (!ef.hasProperty(QTextFormat::FontFamilies))
                af.clearProperty(QTextFormat::FontFamilies);
            QCOMPARE(af, ef);
        }
        // Both blocks must run out of fragments together; one having extra fragments fails here.
        QCOMPARE(ai.atEnd(), ei.atEnd());
    }
}

} // namespace

class TestRtfWriter : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void outputIsAscii();
    void writesFromQtFormats();
    void rawGroupsWrittenVerbatim();
    void imageWithoutDataBecomesPng();
    void plainTextAsItsDocumentIsWritten();
    void sizesComeBackAsTheyWereShown();
};

void TestRtfWriter::roundTrip_data()
{
    QTest::addColumn<QByteArray>("rtf");
    // A shared header for the rows that need font and color tables: index 1 is red, index 2
    // another color.
    const QByteArray table = "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
                             "{\\colortbl;\\red255\\green0\\blue0;\\red10\\green20\\blue30;}";
    QTest::newRow("characters") << table + "\\b b\\i i\\b0 I\\i0\\ul u\\ulwave w\\ulnone\\uld d\\strike s\\strike0"
                                           "\\f1\\fs40 f\\f0\\fs24\\cf1 c\\highlight2 h\\cf0\\highlight0\\super p"
                                           "\\sub q\\nosupersub\\protect r\\protect0 end}";
    QTest::newRow("text") << QByteArray("{\\rtf1 a\\{b\\}c\\\\d\\tab e\\line f\\~g\\'e9\\u8364?\\u1055?"
                                        "\\u-10179?\\u-8704? \\par\\par last}");
    QTest::newRow("paragraphs") << QByteArray("{\\rtf1\\pard\\qc\\li720\\ri360\\fi-180\\sb120\\sa240 a\\par"
                                              "\\pard\\qr\\sl360\\slmult1 b\\par\\pard\\qj\\sl-300 c\\par"
                                              "\\pard\\sl280 d}");
    QTest::newRow("tab stops") << QByteArray("{\\rtf1\\pard\\tx720\\tqr\\tldot\\tx2880\\tqc\\tlhyph\\tx1440"
                                             "\\tb3600\\tqdec\\tleq\\tx4320\\tlul\\tx5040\\tlth\\tx5760 a\\tab b}");
    QTest::newRow("lists") << QByteArray("{\\rtf1\\pard{\\*\\pn\\pnlvlblt}\\li720\\fi-360 one\\par two\\par"
                                         "\\pard x\\par{\\*\\pn\\pnlvlbody\\pndec} n1\\par n2\\par\\pard"
                                         "{\\*\\pn\\pnlvlbody\\pnucrm} r\\par\\pard end}");
    QTest::newRow("link") << QByteArray("{\\rtf1 see {\\field{\\*\\fldinst{HYPERLINK \"https://x.org/?a=1\"}}"
                                        "{\\fldrslt{\\ul site}\\b  bold}} after}");
    // clang-format off
    QTest::newRow("picture") << "{\\rtf1 a{\\pict\\pngblip\\picwgoal600\\pichgoal450 " + pngHex(3, 2)
                                    // clang-format on
                                    + "}b{\\pict\\pngblip " + pngHex(5, 5) + "}}";
    // A metafile picture Qt cannot decode must still survive the round trip.
    QTest::newRow("placeholder") << QByteArray("{\\rtf1 a{\\pict\\wmetafile8\\picwgoal300 0102}b}");
    QTest::newRow("code page") << QByteArray("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}"
                                             "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}");
}

void TestRtfWriter::roundTrip()
{
    QFETCH(QByteArray, rtf);
    QTextDocument first;
    QVERIFY(RtfReader::read(rtf, first));
    const QByteArray written = RtfWriter::write(first);
    QTextDocument second;
    QString warning;
    // The written bytes are printed if reading fails, and a warning from the second read also
    // fails the test.
    QVERIFY2(RtfReader::read(written, second, &warning), written.constData());
    QVERIFY(warning.isEmpty());
    // The second document is compared to the first, not to the source RTF, because the writer need
    // only keep what the reader built.
    compareDocuments(second, first);
    if (QTest::currentTestFailed())
        qWarning().noquote() << written;
    // writing again gives the same bytes
    QCOMPARE(RtfWriter::write(second), written);
}

void TestRtfWriter::outputIsAscii()
{
    QTextDocument document;
    document.setPlainText(QString::fromUtf8("Grüße, Привет, 日本, 😀, \\{}\x01"));
    const QByteArray written = RtfWriter::write(document);
    // Every byte is printable ASCII apart from CR and LF. The \x01 control character is dropped,
    // as the expected text shows.
    for (char c : written)
        QVERIFY2(uchar(c) >= 0x20 || c == '\r' || c == '\n', written.constData());
    for (char c : written)
        QVERIFY(uchar(c) < 0x80);
    QVERIFY(written.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"));
    QTextDocument back;
    QVERIFY(RtfReader::read(written, back));
    QCOMPARE(back.toPlainText(), QString::fromUtf8("Grüße, Привет, 日本, 😀, \\{}"));
}

void TestRtfWriter::writesFromQtFormats()
{
    // What the editor builds through Qt alone: a list with Qt's own indent, Qt tab positions.
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("item"));
    cursor.createList(QTextListFormat::ListDisc);
    QTextBlockFormat block;
    // A right tab at 96 units must come back as 1440 twips: 96 × 15.
    block.setTabPositions({QTextOption::Tab(96, QTextOption::RightTab)});
    cursor.insertBlock(block);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("a\tb"), bold);
    const QByteArray written = RtfWriter::write(document);
    QTextDocument back;
    QVERIFY(RtfReader::read(written, back));
    QCOMPARE(back.toPlainText(), QStringLiteral("item\na\tb"));
    QVERIFY(back.firstBlock().textList());
    // The list item's left margin comes back as Qt's indent width, because the writer takes Qt's
    // own list indent as the margin.
    QCOMPARE(back.firstBlock().blockFormat().leftMargin(), double(document.indentWidth()));
    QVERIFY(!back.lastBlock().textList());
    QCOMPARE(richTabStops(back.lastBlock().blockFormat()),
             QList<RichTabStop>({{1440, RichTabStop::Right, RichTabStop::NoLeader}}));
    QCOMPARE(back.lastBlock().begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
}

void TestRtfWriter::rawGroupsWrittenVerbatim()
{
    // Neither this EMF picture nor the embedded object is decoded. Each group must appear
    // unchanged in the output.
    const QByteArray pict = "{\\pict\\emfblip\\picw10\\pich10 01020304}";
    const QByteArray object = "{\\object\\objemb{\\*\\objdata 0a0b}{\\result{\\pict\\pngblip " + pngHex(2, 2) + "}}}";
    QTextDocument document;
    QVERIFY(RtfReader::read("{\\rtf1 a" + pict + "b" + object + "c}", document));
    const QByteArray written = RtfWriter::write(document);
    QVERIFY(written.contains(pict));
    QVERIFY(written.contains(object));
}

void TestRtfWriter::imageWithoutDataBecomesPng()
{
    QTextDocument document;
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    document.addResource(QTextDocument::ImageResource, QUrl("mem:pic"), image);
    QTextCursor cursor(&document);
    QTextImageFormat format;
    format.setName(QStringLiteral("mem:pic"));
    // A width of 12 units is written as 180 twips (12 × 15), and it comes back as 12 with the 6×4
    // image found under the read name.
    format.setWidth(12);
    cursor.insertImage(format);
    const QByteArray written = RtfWriter::write(document);
    QVERIFY(written.contains("\\pngblip"));
    QVERIFY(written.contains("\\picwgoal180"));
    QTextDocument back;
    QVERIFY(RtfReader::read(written, back));
    QTextCursor probe(&back);
    // The character before position 1 is the image, so this cursor's char format is the image
    // format.
    probe.setPosition(1);
    const QTextImageFormat read = probe.charFormat().toImageFormat();
    QCOMPARE(read.width(), 12.0);
    QCOMPARE(back.resource(QTextDocument::ImageResource, QUrl(read.name())).value<QImage>().size(), QSize(6, 4));
}

void TestRtfWriter::plainTextAsItsDocumentIsWritten()
{
    // Characters that end paragraphs, are escaped, dropped or written in one of the other forms.
    const QString alphabet = QString::fromUtf16(u"ab \r\n\t\\{}~\x01\x7f\x00a0\x00ad\x00e9\x20ac\x0416\x2011\x2028"
                                                u"\x2029\xfdd0\xfdd1\xfffc\xd83d\xde00\xd800");
    QRandomGenerator random(99);
    for (int round = 0; round < 400; ++round) {
        QString text;
        const int length = random.bounded(60);
        for (int i = 0; i < length; ++i)
            text.append(alphabet[random.bounded(int(alphabet.size()))]);
        QTextDocument document;
        // Odd rounds use a font family with braces in it, so writePlainText must escape the family
        // as RtfWriter::write does.
        if (round % 2)
            document.setDefaultFont(QFont(QStringLiteral("Courier New {x}")));
        document.setPlainText(text);
        const QByteArray written = RtfWriter::writePlainText(text, document.defaultFont());
        // Both paths must give identical bytes for random text of up to 59 characters, with the
        // seed fixed at 99.
        QVERIFY2(written == RtfWriter::write(document), written.constData());
    }
}

// The size text is shown at, whether it has one of its own or the document's default.
QList<double> shownSizes(const QTextDocument& document)
{
    QList<double> sizes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            sizes << it.fragment().charFormat().font().resolve(document.defaultFont()).pointSizeF();
    }
    return sizes;
}

// Text typed at the editor's default size (10 points, not RTF's 12), a heading and a bulleted list
// after it: each comes back at the size it was shown at, in a document of any default size.
void TestRtfWriter::sizesComeBackAsTheyWereShown()
{
    QTextDocument document;
    QFont editorFont = document.defaultFont();
    editorFont.setPointSize(10);
    document.setDefaultFont(editorFont);
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("typed "));
    QTextCharFormat heading;
    heading.setFontPointSize(16);
    heading.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Heading"), heading);
    // An empty char format stops the heading's 16 points from carrying into the list.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.createList(QTextListFormat::ListDisc);
    cursor.insertText(QStringLiteral("first"), QTextCharFormat());
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("second"), QTextCharFormat());
    QCOMPARE(shownSizes(document), (QList<double>{10, 16, 10, 10}));

    const QByteArray written = RtfWriter::write(document);
    // Read into documents with defaults of 10 and 12 points, the sizes must be 10, 16, 10 and 10
    // in both. This shows the written RTF states the 10-point size rather than leaving it to the
    // reader's default.
    for (const int readerDefault : {10, 12}) {
        QTextDocument back;
        QFont font = back.defaultFont();
        font.setPointSize(readerDefault);
        back.setDefaultFont(font);
        QVERIFY(RtfReader::read(written, back));
        QCOMPARE(shownSizes(back), (QList<double>{10, 16, 10, 10}));
        QCOMPARE(back.lastBlock().textList() != nullptr, true);
    }
    // What the storage writes for a document that is a text file (an import) says its size too.
    QTextDocument back;
    // The font passed to writePlainText carries 10 points, and each line must come back at that
    // size.
    QVERIFY(RtfReader::read(RtfWriter::writePlainText(QStringLiteral("a\nb"), editorFont), back));
    QCOMPARE(shownSizes(back), (QList<double>{10, 10}));
}

int main(int argc, char** argv)
{
    // Fonts and image handling in the tests need a QGuiApplication to exist first.
    QGuiApplication app(argc, argv);
    TestRtfWriter test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_rtfwriter.moc"
