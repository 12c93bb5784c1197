#include "types/rich/RichExport.h"
#include "types/rich/RichFormat.h"
#include "types/rich/RtfReader.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

using namespace nw;

namespace {

// The character format at a position of the document's plain text.
QTextCharFormat formatAt(QTextDocument& document, int position)
{
    // The anchor sits at position and the cursor one character later, so charFormat reports the
    // character at position, not the one before it.
    QTextCursor cursor(&document);
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    return cursor.charFormat();
}

QByteArray pngHex(int width, int height)
{
    // A solid-red image of the given size, encoded as PNG and returned as hex digits, as a \pict
    // group holds it; tests check the decoded size.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toHex();
}

} // namespace

class TestRtfReader : public QObject
{
    Q_OBJECT

private slots:
    void detectsRtf_data();
    void detectsRtf();
    void text_data();
    void text();
    void characterFormats();
    void defaultCharacterFormat();
    void paragraphFormats();
    void tabStops();
    void bullets();
    void hyperlinkField();
    void pictures();
    void unknownPictureKeepsItsGroup();
    void objectKeepsResultAndData();
    void wordProcessorDocument();
    void wordProcessorParts_data();
    void wordProcessorParts();
    void shapePictureWithoutTextIsKept();
    void brokenInput_data();
    void brokenInput();
    void randomBytes();
    void textAloneMatchesTheDocument();
};

void TestRtfReader::detectsRtf_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("rtf");
    QTest::newRow("plain") << QByteArray("{\\rtf1 a}") << true;
    // Leading whitespace is allowed before the opening brace, but any other text before it is not.
    QTest::newRow("leading blanks") << QByteArray(" \r\n\t{\\rtf1 a}") << true;
    QTest::newRow("text") << QByteArray("hello {\\rtf1}") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("other group") << QByteArray("{\\foo}") << false;
}

void TestRtfReader::detectsRtf()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, rtf);
    QCOMPARE(looksLikeRtf(bytes), rtf);
    QTextDocument document;
    // Starting from non-empty content shows that read replaces the document, and that non-RTF
    // input leaves it empty.
    document.setPlainText(QStringLiteral("old"));
    QCOMPARE(RtfReader::read(bytes, document), rtf);
    if (!rtf)
        QVERIFY(document.isEmpty());
}

void TestRtfReader::text_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    // Raw line ends in RTF add nothing; only \par breaks paragraphs.
    QTest::newRow("paragraphs") << QByteArray("{\\rtf1 one\\par two\\par\r\nthree}") << "one\ntwo\nthree";
    // A backslash followed by a newline acts as a paragraph break.
    QTest::newRow("line end after backslash") << QByteArray("{\\rtf1 a\\\nb}") << "a\nb";
    // Escaped backslash and braces give literal characters, and \~ gives a no-break space.
    QTest::newRow("escapes") << QByteArray("{\\rtf1 \\\\ \\{\\}\\~x}") << QString::fromUtf8("\\ {}\u00a0x");
    // \line becomes the Unicode line separator, not a new paragraph.
    QTest::newRow("line and tab") << QByteArray("{\\rtf1 a\\line b\\tab c}") << QString::fromUtf8("a\u2028b\tc");
    // The \ansicpg code page decides how each \' hex byte is decoded; the following rows do the
    // same for other code pages.
    QTest::newRow("1252") << QByteArray("{\\rtf1\\ansi\\ansicpg1252 \\'80\\'e9}") << QString::fromUtf8("€é");
    QTest::newRow("1250") << QByteArray("{\\rtf1\\ansi\\ansicpg1250 \\'9a\\'e8}") << QString::fromUtf8("šč");
    QTest::newRow("1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0}") << QString::fromUtf8("Пр");
    QTest::newRow("1253") << QByteArray("{\\rtf1\\ansi\\ansicpg1253 \\'e1}") << QString::fromUtf8("α");
    QTest::newRow("1255") << QByteArray("{\\rtf1\\ansi\\ansicpg1255 \\'e0}") << QString::fromUtf8("א");
    QTest::newRow("1258") << QByteArray("{\\rtf1\\ansi\\ansicpg1258 \\'d0}") << QString::fromUtf8("Đ");
    // Unescaped 8-bit bytes are decoded through the same code page.
    QTest::newRow("raw 8-bit text") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \xcf\xf0}") << QString::fromUtf8("Пр");
    // A font's \fcharset overrides the document code page for text in that font: the same \'e9
    // reads as é in f0 and as й in f1.
    QTest::newRow("font charset")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}"
                      "\\'e9\\f1\\'e9}")
        << QString::fromUtf8("éй");
    // clang-format off
    QTest::newRow("symbol charset")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}}\\f0\\'80}") << QString(QChar(0x80));
    // Under charset 128, a lead byte and the byte after it form one character.
    QTest::newRow("shift-jis pair")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0\\'82\\'a0x}") << QString::fromUtf8("あx");
    QTest::newRow("unicode with fallback") << QByteArray("{\\rtf1\\uc1\\u8364?x}") << QString::fromUtf8("€x");
    // Negative values are taken modulo 65536: -3913 + 65536 = 61623, which is 0xF0B7.
    QTest::newRow("unicode negative") << QByteArray("{\\rtf1\\u-3913?}") << QString(QChar(0xF0B7));
    QTest::newRow("uc2 skips two") << QByteArray("{\\rtf1\\uc2\\u1055\\'cf\\'cfx}") << QString::fromUtf8("Пx");
    QTest::newRow("uc0") << QByteArray("{\\rtf1\\uc0\\u1055 x}") << QString::fromUtf8("Пx");
    // -10179 and -8704 become 0xD83D and 0xDE00, a surrogate pair that combines into one
    // character.
    QTest::newRow("surrogate pair") << QByteArray("{\\rtf1\\u-10179?\\u-8704?}") << QString::fromUtf8("😀");
    // A \* destination the reader does not know is dropped together with its content.
    QTest::newRow("unknown destination") << QByteArray("{\\rtf1 a{\\*\\foo secret}b}") << "ab";
    QTest::newRow("known skipped destinations")
        << QByteArray("{\\rtf1{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}a{\\*\\generator G;}}") << "a";
    QTest::newRow("unknown word is ignored") << QByteArray("{\\rtf1 a\\foobar b}") << "ab";
    QTest::newRow("text after root is ignored") << QByteArray("{\\rtf1 a}b") << "a";
    // An invalid hex escape is dropped, and the zz after it stays as text.
    QTest::newRow("hex error skipped") << QByteArray("{\\rtf1 a\\'zzb}") << "azzb";
    // \bin3 takes the three bytes after its space, "}{x", as data, so those braces neither open
    // nor close groups.
    QTest::newRow("bin skipped") << QByteArray("{\\rtf1 a{\\*\\foo\\bin3 }{x}b}") << "ab";
    // clang-format on
}

void TestRtfReader::text()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument document;
    QVERIFY(RtfReader::read(rtf, document));
    // raw text: no-break spaces and soft breaks stay what they are
    QCOMPARE(document.toRawText(), QString(text).replace(QLatin1Char('\n'), QChar::ParagraphSeparator));
}

void TestRtfReader::characterFormats()
{
    QTextDocument document;
    // Each letter of the text below carries one format. \fs counts half-points, so fs36 is 18 pt.
    // The colour table's first entry is empty, so cf1 is red and highlight2 is blue.
    QVERIFY(RtfReader::read("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red255\\green0\\blue0;"
                            "\\red0\\green0\\blue255;}"
                            "\\b B\\b0\\i I\\i0\\ul U\\ulwave W\\ulnone N\\strike S\\strike0\\f1\\fs36 F\\f0\\fs24"
                            "\\cf1\\highlight2 C\\cf0\\highlight0\\super P\\nosupersub\\sub D\\sub0\\protect R"
                            "\\protect0{\\b G}g\\b\\plain p}",
                            document));
    QCOMPARE(document.toPlainText(), QStringLiteral("BIUWNSFCPDRGgp"));
    QCOMPARE(formatAt(document, 0).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatAt(document, 1).fontWeight(), int(QFont::Normal));
    QVERIFY(formatAt(document, 1).fontItalic());
    QCOMPARE(formatAt(document, 2).underlineStyle(), QTextCharFormat::SingleUnderline);
    QCOMPARE(formatAt(document, 3).underlineStyle(), QTextCharFormat::WaveUnderline);
    QCOMPARE(formatAt(document, 4).underlineStyle(), QTextCharFormat::NoUnderline);
    QVERIFY(formatAt(document, 5).fontStrikeOut());
    QCOMPARE(formatAt(document, 6).fontFamilies().toStringList(), QStringList{"Courier New"});
    QCOMPARE(formatAt(document, 6).fontPointSize(), 18.0);
    QCOMPARE(formatAt(document, 7).fontFamilies().toStringList(), QStringList{"Arial"});
    QCOMPARE(formatAt(document, 7).foreground().color(), QColor(Qt::red));
    QCOMPARE(formatAt(document, 7).background().color(), QColor(Qt::blue));
    // \cf0 removes the foreground brush rather than setting a colour.
    QVERIFY(!formatAt(document, 8).hasProperty(QTextFormat::ForegroundBrush));
    QCOMPARE(formatAt(document, 8).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    QCOMPARE(formatAt(document, 9).verticalAlignment(), QTextCharFormat::AlignSubScript);
    // \protect sets the RichProtected property.
    QVERIFY(formatAt(document, 10).property(RichProtected).toBool());
    QVERIFY(!formatAt(document, 11).property(RichProtected).toBool());
    QCOMPARE(formatAt(document, 11).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatAt(document, 12).fontWeight(), int(QFont::Normal)); // the group ended
    QCOMPARE(formatAt(document, 13).fontWeight(), int(QFont::Normal)); // \plain
}

// Word writes the document's default character format in the header; text before any size of its
// own, and text after "\\plain", has it.
void TestRtfReader::defaultCharacterFormat()
{
    QTextDocument document;
    // \defchp makes f1 at fs22 (11 pt) the default over \deff0, and the stylesheet's \fs20 does
    // not apply to text.
    QVERIFY(RtfReader::read("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Calibri;}{\\f1 Cambria;}}"
                            "{\\*\\defchp \\f1\\fs22\\lang1033}{\\stylesheet{\\ql \\fs20 Normal;}}"
                            "a{\\fs40 b}\\fs28 c\\plain d\\par e}",
                            document));
    QCOMPARE(document.toPlainText(), QStringLiteral("abcd\ne"));
    // Indexed by text position: a 11, b 20, c 14, d 11 after \plain, e 11; index 4 is the
    // paragraph break and is skipped.
    const double sizes[] = {11, 20, 14, 11, 0, 11};
    for (int i : {0, 1, 2, 3, 5}) {
        QCOMPARE(formatAt(document, i).fontPointSize(), sizes[i]);
        QCOMPARE(formatAt(document, i).fontFamilies().toStringList(), QStringList{"Cambria"});
    }
}

void TestRtfReader::paragraphFormats()
{
    QTextDocument document;
    // \sl360 with \slmult1 is 360/240 of a line, so 150 percent; \sl-300 gives an exact 300 twips;
    // \sl280 without \slmult is a minimum.
    QVERIFY(RtfReader::read("{\\rtf1\\pard\\qc\\li720\\ri360\\fi-180\\sb120\\sa240\\sl360\\slmult1 a\\par"
                            "\\qr\\sl-300\\slmult0 b\\par\\pard\\qj\\sl280 c\\par\\pard d}",
                            document));
    QCOMPARE(document.blockCount(), 4);
    const QTextBlockFormat a = document.findBlockByNumber(0).blockFormat();
    QCOMPARE(a.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(twipsFromUnits(a.leftMargin()), 720);
    QCOMPARE(twipsFromUnits(a.rightMargin()), 360);
    QCOMPARE(twipsFromUnits(a.textIndent()), -180);
    QCOMPARE(twipsFromUnits(a.topMargin()), 120);
    QCOMPARE(twipsFromUnits(a.bottomMargin()), 240);
    QCOMPARE(a.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    QCOMPARE(a.lineHeight(), 150.0);
    // paragraph formatting lasts until \pard
    const QTextBlockFormat b = document.findBlockByNumber(1).blockFormat();
    QCOMPARE(b.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // b inherits a's left margin because no \pard comes between them.
    QCOMPARE(twipsFromUnits(b.leftMargin()), 720);
    QCOMPARE(b.lineHeightType(), int(QTextBlockFormat::FixedHeight));
    QCOMPARE(twipsFromUnits(b.lineHeight()), 300);
    const QTextBlockFormat c = document.findBlockByNumber(2).blockFormat();
    QCOMPARE(c.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    QCOMPARE(c.lineHeightType(), int(QTextBlockFormat::MinimumHeight));
    // \pard resets the alignment to left.
    QCOMPARE(document.findBlockByNumber(3).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

void TestRtfReader::tabStops()
{
    QTextDocument document;
    // Kind words (\tqr, \tqc, \tqdec) and leader words apply to the next \tx; \tb sets a bar tab
    // at its own position.
    QVERIFY(RtfReader::read("{\\rtf1\\pard\\tx720\\tqr\\tldot\\tx2880\\tqc\\tlhyph\\tx1440\\tb3600\\tqdec\\tleq\\tx4320"
                            "\\tlul\\tx5040\\tlth\\tx5760 a\\tab b}",
                            document));
    const QTextBlockFormat format = document.firstBlock().blockFormat();
    // Listed in position order, although 1440 is written after 2880.
    const QList<RichTabStop> expected = {
        {720, RichTabStop::Left, RichTabStop::NoLeader},   {1440, RichTabStop::Center, RichTabStop::Dashes},
        {2880, RichTabStop::Right, RichTabStop::Dots},     {3600, RichTabStop::Bar, RichTabStop::NoLeader},
        {4320, RichTabStop::Decimal, RichTabStop::Equals}, {5040, RichTabStop::Left, RichTabStop::Underline},
        {5760, RichTabStop::Left, RichTabStop::ThickLine},
    };
    QCOMPARE(richTabStops(format), expected);
    const QList<QTextOption::Tab> qtTabs = format.tabPositions();
    QCOMPARE(qtTabs.size(), 6); // the bar tab moves no text
    QCOMPARE(qtTabs[1].type, QTextOption::CenterTab);
    QCOMPARE(qtTabs[2].type, QTextOption::RightTab);
    // Index 3 is the decimal tab at 4320, since the bar tab is left out; a decimal tab becomes a
    // delimiter tab.
    QCOMPARE(qtTabs[3].type, QTextOption::DelimiterTab);
    QCOMPARE(twipsFromUnits(qtTabs[2].position), 2880);
}

void TestRtfReader::bullets()
{
    QTextDocument document;
    // Each \pntext group holds the mark as written; it is dropped where a \pn list applies. \ls1
    // has no list table behind it.
    QVERIFY(RtfReader::read("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}"
                            "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
                            "\\fi-360\\li720 one\\par{\\pntext\\f1\\'B7\\tab}two\\par\\pard plain\\par"
                            "{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}n1\\par"
                            "{\\listtext\\'B7\\tab}\\ls1 w\\par\\pard}",
                            document));
    // A list mark without a list table keeps the number text written with it.
    QCOMPARE(document.toPlainText(), QStringLiteral("one\ntwo\nplain\nn1\n\u00B7\tw\n"));
    const QTextList* list = document.findBlockByNumber(0).textList();
    QVERIFY(list);
    // \pnlvlblt gives a disc list, and \pnlvlbody with \pndec gives a decimal one below.
    QCOMPARE(list->format().style(), QTextListFormat::ListDisc);
    // The second paragraph keeps the paragraph settings, so it joins the same list.
    QCOMPARE(document.findBlockByNumber(1).textList(), list);
    // \pard ends the list.
    QVERIFY(!document.findBlockByNumber(2).textList());
    QVERIFY(document.findBlockByNumber(3).textList());
    QCOMPARE(document.findBlockByNumber(3).textList()->format().style(), QTextListFormat::ListDecimal);
    QVERIFY(!document.findBlockByNumber(4).textList());
    QCOMPARE(twipsFromUnits(document.firstBlock().blockFormat().leftMargin()), 720);
}

void TestRtfReader::hyperlinkField()
{
    QTextDocument document;
    // Only the HYPERLINK instruction makes its result an anchor; the PAGE field adds just its
    // result text.
    QVERIFY(RtfReader::read("{\\rtf1 see {\\field{\\*\\fldinst{HYPERLINK \"https://example.org/a\"}}"
                            "{\\fldrslt{\\ul\\cf1 the site}}} and {\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}.}",
                            document));
    QCOMPARE(document.toPlainText(), QStringLiteral("see the site and 3."));
    // Position 4 is in "the site", 13 is in "and", and 17 is the page number.
    QVERIFY(formatAt(document, 4).isAnchor());
    QCOMPARE(formatAt(document, 4).anchorHref(), QStringLiteral("https://example.org/a"));
    QCOMPARE(formatAt(document, 4).underlineStyle(), QTextCharFormat::SingleUnderline);
    QVERIFY(!formatAt(document, 13).isAnchor());
    QVERIFY(!formatAt(document, 17).isAnchor());
}

void TestRtfReader::pictures()
{
    const QByteArray hex = pngHex(4, 3);
    QTextDocument document;
    // There are three pictures: a hex PNG with goal size and a 50 percent x scale, a \shppict
    // group whose \nonshppict alternative is dropped, and a PNG given as raw \bin bytes.
    QVERIFY(RtfReader::read("{\\rtf1 a{\\pict\\pngblip\\picw4\\pich3\\picwgoal600\\pichgoal450\\picscalex50 " + hex +
                                "}b{\\*\\shppict{\\pict\\pngblip " + hex + "}}{\\nonshppict{\\pict\\wmetafile8 00}}" +
                                "{\\pict\\pngblip\\bin" + QByteArray::number(QByteArray::fromHex(hex).size()) + " " +
                                QByteArray::fromHex(hex) + "}}",
                            document));
    QCOMPARE(document.toPlainText(), QString("a\uFFFCb\uFFFC\uFFFC"));
    for (int position : {1, 3, 4}) {
        const QTextImageFormat image = formatAt(document, position).toImageFormat();
        QVERIFY(image.isValid());
        const QImage resource = document.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
        QCOMPARE(resource.size(), QSize(4, 3));
        QCOMPARE(image.property(RichImageKind).toString(), QStringLiteral("png"));
    }
    const QTextImageFormat first = formatAt(document, 1).toImageFormat();
    // picwgoal 600 at scalex 50 gives 300 twips; the height has no scale and stays 450.
    QCOMPARE(twipsFromUnits(first.width()), 300);
    QCOMPARE(twipsFromUnits(first.height()), 450);
    // Each picture gets its own resource name, even when the data is the same.
    QVERIFY(formatAt(document, 1).toImageFormat().name() != formatAt(document, 3).toImageFormat().name());
}

void TestRtfReader::unknownPictureKeepsItsGroup()
{
    const QByteArray group = "{\\pict\\wmetafile8\\picw100\\pich100 0102030405}";
    QTextDocument document;
    // A metafile is not decoded, and the second picture's PNG data is broken.
    QVERIFY(RtfReader::read("{\\rtf1 a" + group + "b{\\pict\\pngblip 0badc0de}}", document));
    QCOMPARE(document.toPlainText(), QString("a\uFFFCb\uFFFC"));
    const QTextImageFormat placeholder = formatAt(document, 1).toImageFormat();
    // The whole unread group is kept byte for byte on the placeholder.
    QCOMPARE(placeholder.property(RichRawRtf).toByteArray(), group);
    // A placeholder image is still shown.
    QVERIFY(!document.resource(QTextDocument::ImageResource, QUrl(placeholder.name())).value<QImage>().isNull());
    // broken PNG data also shows the placeholder
    const QTextImageFormat broken = formatAt(document, 3).toImageFormat();
    QVERIFY(!document.resource(QTextDocument::ImageResource, QUrl(broken.name())).value<QImage>().isNull());
}

void TestRtfReader::objectKeepsResultAndData()
{
    // The object's \result picture is what is shown.
    const QByteArray object = "{\\object\\objemb{\\*\\objclass Paint.Picture}\\objw100\\objh100{\\*\\objdata 0102}"
                              "{\\result{\\pict\\pngblip " +
                              pngHex(2, 2) + "}}}";
    QTextDocument document;
    QVERIFY(RtfReader::read("{\\rtf1 a" + object + "b}", document));
    QCOMPARE(document.toPlainText(), QString("a\uFFFCb"));
    const QTextImageFormat image = formatAt(document, 1).toImageFormat();
    // The whole \object group is kept as raw RTF.
    QCOMPARE(image.property(RichRawRtf).toByteArray(), object);
    QCOMPARE(document.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>().size(), QSize(2, 2));
}

void TestRtfReader::wordProcessorDocument()
{
    // As WordPad writes a short note with a list and a Cyrillic font.
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}"
        "{\\f1\\fnil\\fcharset204 Calibri;}{\\f2\\fnil\\fcharset2 Symbol;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green77\\blue187;}\r\n"
        "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
        "\\pard\\sa200\\sl276\\slmult1\\qc\\b\\f0\\fs32\\lang9 Shopping\\b0\\fs22\\par\r\n"
        "\\pard\\sa200\\sl276\\slmult1\\cf1 Caf\\'e9 \\cf2\\i\\f1\\lang1049\\'cc\\'ee\\'eb\\'ee\\'ea\\'ee\\cf0\\i0"
        "\\f0\\lang9\\par\r\n"
        "\\pard{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li720\\sa200"
        "\\sl276\\slmult1 Bread\\par\r\n{\\pntext\\f2\\'B7\\tab}Milk\\par\r\n"
        "\\pard\\sa200\\sl276\\slmult1\\tx2880\\tqr\\tldot\\tx5760 Total\\tab 3\\tab\\'8012\\par\r\n}\r\n";
    QTextDocument document;
    QString warning;
    // The optional third argument receives a warning; this input must produce none.
    QVERIFY(RtfReader::read(rtf, document, &warning));
    QVERIFY(warning.isEmpty());
    QCOMPARE(document.toPlainText(), QString::fromUtf8("Shopping\nCafé Молоко\nBread\nMilk\nTotal\t3\t€12\n"));
    QCOMPARE(formatAt(document, 0).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatAt(document, 0).fontPointSize(), 16.0);
    QCOMPARE(document.firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // Position 9 is the C of "Café", and 14 is the first Cyrillic letter.
    QCOMPARE(formatAt(document, 9).foreground().color(), QColor(255, 0, 0));
    QCOMPARE(formatAt(document, 14).foreground().color(), QColor(0, 77, 187));
    QVERIFY(formatAt(document, 14).fontItalic());
    // fs22 is 11 pt, and the heading's fs32 is 16 pt.
    QCOMPARE(formatAt(document, 14).fontPointSize(), 11.0);
    QVERIFY(document.findBlockByNumber(2).textList());
    QCOMPARE(document.findBlockByNumber(3).textList(), document.findBlockByNumber(2).textList());
    QCOMPARE(richTabStops(document.findBlockByNumber(4).blockFormat()).size(), 2);
    // Of the two tab stops, the second is the dotted right tab at 5760.
    QCOMPARE(richTabStops(document.findBlockByNumber(4).blockFormat())[1].leader, int(RichTabStop::Dots));
}

// Parts of documents as Word writes them: what is read of each, as text.
void TestRtfReader::wordProcessorParts_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    const QByteArray head = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}}"
                            "{\\stylesheet{\\ql \\f0\\fs24 Normal;}{\\*\\cs15 \\super footnote reference;}}\r\n";
    // Footnotes leave the body, are numbered by \chftn, and follow the body text after an empty
    // paragraph.
    QTest::newRow("footnotes")
        << head + "\\pard\\plain \\ql \\f0\\fs24 Body text{\\cs15\\super \\chftn}{\\footnote \\pard\\plain "
                  "\\ql \\f0\\fs20 {\\cs15\\super \\chftn} The note\\rquote s text.} goes on.\\par\r\n"
                  "\\pard Second{\\cs15\\super \\chftn}{\\footnote \\pard\\plain \\f0\\fs20 {\\cs15\\super \\chftn} "
                  "Another\\par\r\n\\pard\\plain\\f0\\fs20 note.}\\par\r\n}"
        << QString::fromUtf8("Body text1 goes on.\nSecond2\n\n1 The note’s text.\n2 Another note.");
    // A \ftnalt note reads the same way.
    QTest::newRow("endnote")
        << head + "\\pard End{\\super\\chftn}{\\footnote\\ftnalt \\pard\\plain{\\super\\chftn} Last word.}}"
        << QStringLiteral("End1\n1 Last word.");
    // The shape's \shptxt text is shown, and the \shprslt copy of it is dropped.
    QTest::newRow("text box")
        << head + "\\pard Before {\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright2880\\shpbottom1440\\shpfhdr0"
                  "\\shpbxcolumn\\shpbypara\\shpwr2\\shpz0{\\sp{\\sn shapeType}{\\sv 202}}{\\sp{\\sn fFilled}{\\sv 0}}"
                  "{\\shptxt \\pard\\plain \\f0\\fs22 Boxed text\\par}}{\\shprslt{\\*\\do\\dobxcolumn\\dobypara"
                  "\\dodhgt8192\\dptxbx{\\dptxbxtext\\pard\\plain \\f0\\fs22 Boxed text\\par}}}}after.\\par\r\n}"
        << QStringLiteral("Before Boxed text\nafter.\n");
    // A \shprslt group without a shape is dropped as well.
    QTest::newRow("text box fall-back alone")
        << head + "\\pard a{\\shprslt{\\*\\do\\dptxbx{\\dptxbxtext old box\\par}}} b}" << QStringLiteral("a b");
    // Only the outer field's result shows; the field inside its instruction does not.
    QTest::newRow("field inside a field instruction")
        << head + "\\pard Answer: {\\field{\\*\\fldinst { IF }{\\field{\\*\\fldinst { PAGE }}{\\fldrslt {7}}}"
                  "{ = 7 \"yes\" \"no\" }}{\\fldrslt {yes}}}.\\par\r\n}"
        << QStringLiteral("Answer: yes.\n");
    // Hidden text, including a \par inside it, is dropped until \v0.
    QTest::newRow("hidden text") << head + "\\pard Visible{\\v  hidden} text\\v  and\\par more\\v0  shown\\par\r\n}"
                                 << QStringLiteral("Visible text shown\n");
    // The \nonesttables alternatives are dropped, and the cells of both table levels read as one
    // line.
    QTest::newRow("nested table")
        << head + "\\pard\\intbl\\itap2 inner\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}"
                  "{\\nonesttables\\par }\\pard\\intbl\\itap1 outer\\cell{\\*\\nonesttables\\par }\\row\r\n}"
        << QStringLiteral("inner outer\n");
}

void TestRtfReader::wordProcessorParts()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument document;
    QString warning;
    QVERIFY(RtfReader::read(rtf, document, &warning));
    QCOMPARE(warning, QString());
    // Both the read document's shown text and readText must give the expected string.
    QCOMPARE(shownText(document), text);
    QString alone;
    QVERIFY(RtfReader::readText(rtf, alone));
    QCOMPARE(alone, text);
}

// A picture placed as a shape has no text box: its fall-back is the picture, which is kept.
void TestRtfReader::shapePictureWithoutTextIsKept()
{
    // The picture appears both in the shape's pib property and in \shprslt, yet yields one object
    // character.
    const QByteArray rtf = "{\\rtf1 a{\\shp{\\*\\shpinst\\shpleft0{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv "
                           "{\\pict\\pngblip " +
                           pngHex(2, 2) + "}}}}{\\shprslt{\\pict\\pngblip " + pngHex(2, 2) + "}}}b}";
    QTextDocument document;
    QVERIFY(RtfReader::read(rtf, document));
    QCOMPARE(document.toPlainText(), QStringLiteral("a\uFFFCb"));
}

void TestRtfReader::brokenInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    // Each row must still read successfully and give the listed text.
    QTest::newRow("header only") << QByteArray("{\\rtf1") << "";
    QTest::newRow("unclosed groups") << QByteArray("{\\rtf1 a{\\b b{\\i c") << "abc";
    QTest::newRow("extra closing braces") << QByteArray("{\\rtf1 a}}}}") << "a";
    QTest::newRow("huge numbers")
        << QByteArray("{\\rtf1\\fs99999999999\\li-99999999999\\sl99999999999999999999\\uc999999999999 a\\u99999999999"
                      "\\tx99999999999\\cf99999999999 b}")
        << "a\uFFFF";
    // clang-format off
    QTest::newRow("deep nesting") << QByteArray("{\\rtf1 ") + QByteArray(100000, '{') + "x" + QByteArray(100000, '}')
                                  << "x";
    QTest::newRow("deep nesting unclosed") << QByteArray("{\\rtf1 ") + QByteArray(100000, '{') + "x" << "x";
    // A picture whose \bin count runs past the input still gives an object character.
    QTest::newRow("bin beyond the end") << QByteArray("{\\rtf1 a{\\pict\\pngblip\\bin999999999 xyz") << "a\uFFFC";
    // A negative \bin count is ignored.
    QTest::newRow("negative bin") << QByteArray("{\\rtf1 a\\bin-5 b}") << "ab";
    QTest::newRow("truncated pict hex") << QByteArray("{\\rtf1 a{\\pict\\pngblip 89504e470d0a1a") << "a\uFFFC";
    QTest::newRow("trailing backslash") << QByteArray("{\\rtf1 a\\") << "a";
    QTest::newRow("trailing hex escape") << QByteArray("{\\rtf1 a\\'4") << "a";
    // A lead byte with no byte after it is dropped.
    QTest::newRow("lone lead byte")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset128 M;}}\\f0 a\\'82}") << "a";
    // The explicit length keeps the NUL byte, and it reads as a character.
    QTest::newRow("nul bytes") << QByteArray("{\\rtf1 a\0b}", 10) << QString("a") + QChar(0) + "b";
    // clang-format on
}

void TestRtfReader::brokenInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument document;
    QVERIFY(RtfReader::read(rtf, document));
    QCOMPARE(document.toPlainText(), text);
}

void TestRtfReader::randomBytes()
{
    // A fixed seed makes every run use the same input.
    QRandomGenerator random(1234);
    const QByteArray alphabet = "{}\\'*abfsuxpictbin0123456789 -;\r\n\x80\xff";
    for (int round = 0; round < 200; ++round) {
        QByteArray rtf = "{\\rtf1 ";
        const int length = random.bounded(2000);
        for (int i = 0; i < length; ++i) {
            // About a quarter of the bytes are any value; the rest come from RTF syntax
            // characters, digits and a few high bytes.
            rtf.append(random.bounded(4) == 0 ? char(random.bounded(256))
                                              : alphabet[random.bounded(int(alphabet.size()))]);
        }
        QTextDocument document;
        // Only success is checked: any byte sequence after the header must read.
        QVERIFY(RtfReader::read(rtf, document));
    }
}

void TestRtfReader::textAloneMatchesTheDocument()
{
    // Pieces, split at "|", that end paragraphs, insert pictures and objects, or change what a character
    // shows as.
    QList<QByteArray> pieces =
        QByteArray("text |\\par |\\par\r\n|\\\r\n|\\sect |\\row |\\cell |\\line |\\tab |\\~|\\u13?|\\u10?|"
                   "\\u8233?|\\u8232?|\\u-560?|\\u-559?|\\u160?|\\u-4?|\\u1055?|\\uc0 |\\'a0|\\'0d|\\'0a|"
                   "{\\b |{|}|\\pard |{\\*\\pn\\pnlvlblt}|{\\*\\pn\\pnlvlbody\\pndec}|"
                   "{\\pict\\wmetafile8 0102}|"
                   "{\\object\\objemb{\\*\\objdata 0a}{\\result{\\pict\\wmetafile8 01}}}|"
                   "{\\object\\objemb{\\*\\objdata 0a}{\\result r}}|{\\object |"
                   "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}|\\bin2 ab|{\\header h}|"
                   "{\\fonttbl{\\f1\\fcharset128 G;}}\\f1\\'82\\'a0\\'82|\\f0 |{\\*\\unknown u}|"
                   "{\\super\\chftn}|{\\footnote\\pard{\\super\\chftn} f\\par g}|{\\v hidden}|\\v |\\v0 |"
                   "{\\shp{\\*\\shpinst{\\sp{\\sn a}{\\sv 1}}{\\shptxt box\\par}}{\\shprslt fall}}|"
                   "{\\field{\\*\\fldinst IF {\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}}{\\fldrslt yes}}")
            .split('|');
    // The PNG piece is added separately because its hex is generated at run time.
    pieces.append("{\\pict\\pngblip " + pngHex(1, 1) + "}");
    QRandomGenerator random(4321);
    for (int round = 0; round < 400; ++round) {
        QByteArray rtf = "{\\rtf1 ";
        const int count = random.bounded(40);
        for (int i = 0; i < count; ++i)
            rtf.append(pieces[random.bounded(int(pieces.size()))]);
        // Half the inputs leave the root group unclosed.
        if (random.bounded(2))
            rtf.append('}');
        QTextDocument document;
        QVERIFY(RtfReader::read(rtf, document));
        QString text;
        QVERIFY(RtfReader::readText(rtf, text));
        // On a mismatch, the failing input is printed.
        QVERIFY2(text == shownText(document), rtf.constData());
    }
    QString text = QStringLiteral("old");
    // Input that is not RTF makes readText fail and clears the output string.
    QVERIFY(!RtfReader::readText("plain", text));
    QVERIFY(text.isEmpty());
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    TestRtfReader test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_rtfreader.moc"
