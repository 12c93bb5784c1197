/*
 * Pins the exact RTF bytes and the shown plain text that documents reach by several routes: plain
 * text set on a QTextDocument, the plain-text writer, documentRtfOfFile, RtfReader with RtfWriter,
 * and an outline read straight from RTF. Expected RTF keeps "@F" and "@S" placeholders, which
 * withDefaultFont fills from a fresh document's default font, so the rows hold whatever font the
 * platform supplies. Each data function feeds rows through QTest columns to the test of the same
 * name. The random test then checks on 600 generated inputs that the outline route writes the same
 * bytes as the document route.
 */
#include "types/rich/DocumentFileContent.h"
#include "types/rich/RichExport.h"
#include "types/rich/RichOutline.h"
#include "types/rich/RtfReader.h"
#include "types/rich/RtfWriter.h"

#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTest>
#include <QTextDocument>

using namespace nw;

namespace {

// Builds a QString from a null-terminated UTF-16 literal, so code units such as lone surrogates
// are kept as written, which the "lone surrogates" row relies on.
QString text(const char16_t* utf16)
{
    return QString::fromUtf16(utf16);
}

// What every document starts with whose only font is the default one.
const QByteArray header = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset0 @F;}}\r\n"
                          "{\\*\\defchp\\fs@S}{\\*\\generator Nodewright;}\\viewkind4\r\n";

// "@F" stands for the document's default font, which the font table names first, and "@S" for its
// size in half points, which every run without a size of its own is written with.
QByteArray withDefaultFont(QByteArray rtf)
{
    // Taken from a fresh document, the same font that textDocument passes to writePlainText as
    // document.defaultFont().
    const QFont font = QTextDocument().defaultFont();
    // The size is in half points, rounded: a 12-point font gives "@S" = 24, and a 10.5-point one
    // gives qRound(21.0) = 21.
    return rtf.replace("@F", font.family().toLatin1()).replace("@S", QByteArray::number(qRound(font.pointSizeF() * 2)));
}

} // namespace

// Stored documents and printed texts must not change by a byte when the code that writes and
// reads them changes: packages are compared, backed up and diffed against earlier ones. Each row
// pins what a document is stored as and what is shown of it.
class TestDocumentBytes : public QObject
{
    Q_OBJECT

private slots:
    void textDocument_data();
    void textDocument();
    void rtfDocument_data();
    void rtfDocument();
    void outlineWrittenAsItsDocument();
};

// A text file or import: its lines become paragraphs.
void TestDocumentBytes::textDocument_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("rtf");
    // shown differs from text wherever reading drops or replaces characters, for instance when \r
    // line ends come back as \n.
    QTest::addColumn<QString>("shown");

    // An empty text still gets one paragraph; the last paragraph is closed by the document's
    // closing brace rather than by \par.
    QTest::newRow("empty") << text(u"") << header + "\\pard\\plain\\f0\\fs@S }\r\n" << text(u"");
    QTest::newRow("one line") << text(u"one line") << header + "\\pard\\plain\\f0\\fs@S one line}\r\n"
                              << text(u"one line");
    // A trailing line end leaves an empty last paragraph, so two lines give three paragraphs and
    // the shown text keeps its final \n.
    QTest::newRow("trailing line end") << text(u"first\nsecond\n")
                                       << header + "\\pard\\plain\\f0\\fs@S first\\par\r\n"
                                                   "\\pard\\plain\\f0\\fs@S second\\par\r\n"
                                                   "\\pard\\plain\\f0\\fs@S }\r\n"
                                       << text(u"first\nsecond\n");
    QTest::newRow("empty lines") << text(u"\n\n\n")
                                 << header + "\\pard\\plain\\f0\\fs@S \\par\r\n"
                                             "\\pard\\plain\\f0\\fs@S \\par\r\n"
                                             "\\pard\\plain\\f0\\fs@S \\par\r\n"
                                             "\\pard\\plain\\f0\\fs@S }\r\n"
                                 << text(u"\n\n\n");
    // \r\n counts as one break, and a lone \r or \n as one each, so "\n\r" makes two: the row
    // yields a, b, c, an empty paragraph, d, another empty one and the closing empty paragraph.
    QTest::newRow("line ends") << text(u"a\r\nb\rc\n\rd\r\n\r\n")
                               << header + "\\pard\\plain\\f0\\fs@S a\\par\r\n"
                                           "\\pard\\plain\\f0\\fs@S b\\par\r\n"
                                           "\\pard\\plain\\f0\\fs@S c\\par\r\n"
                                           "\\pard\\plain\\f0\\fs@S \\par\r\n"
                                           "\\pard\\plain\\f0\\fs@S d\\par\r\n"
                                           "\\pard\\plain\\f0\\fs@S \\par\r\n"
                                           "\\pard\\plain\\f0\\fs@S }\r\n"
                               << text(u"a\nb\nc\n\nd\n\n");
    // Tab becomes \tab, and backslash and braces are escaped; a plain ~ stays as it is, because
    // only \~ is a control symbol.
    QTest::newRow("escaped") << text(u"tab\there \\ {braces} ~ end")
                             << header + "\\pard\\plain\\f0\\fs@S tab\\tab here \\\\ \\{braces\\} ~ end}\r\n"
                             << text(u"tab\there \\ {braces} ~ end");
    // Characters in code page 1252 are written as \' hex escapes with capital digits, while
    // no-break space, soft hyphen and non-breaking hyphen get \~, \- and \_; of these, only \~
    // reads back differently, as a plain space.
    QTest::newRow("windows-1252")
        << text(u"caf\x00e9"
                u" \x20ac"
                u" \x0152"
                u" \x00a0"
                u"nbsp \x00ad"
                u"soft \x2011"
                u"hyphen \x00ff"
                u"")
        << header + "\\pard\\plain\\f0\\fs@S caf\\'E9 \\'80 \\'8C \\~nbsp \\-soft \\_hyphen \\'FF}\r\n"
        << text(u"caf\x00e9"
                u" \x20ac"
                u" \x0152"
                u"  nbsp \x00ad"
                u"soft \x2011"
                u"hyphen \x00ff"
                u"");
    QTest::newRow("beyond 1252")
        << text(u"\x041f"
                u"\x0440"
                u"\x0438"
                u"\x0432"
                u"\x0435"
                u"\x0442"
                u" \x65e5"
                u"\x672c"
                u" \xd83d"
                u"\xde00"
                u"")
        << header + "\\pard\\plain\\f0\\fs@S \\u1055?\\u1088?\\u1080?\\u1074?\\u1077?\\u1090? \\u26085?\\u26412? "
                    "\\u-10179?\\u-8704?}\r\n"
        << text(u"\x041f"
                u"\x0440"
                u"\x0438"
                u"\x0432"
                u"\x0435"
                u"\x0442"
                u" \x65e5"
                u"\x672c"
                u" \xd83d"
                u"\xde00"
                u"");
    // The control characters in this row are left out of the written RTF, so they are missing from
    // the shown text as well.
    QTest::newRow("controls") << text(u"ctl\x0001"
                                      u"\x001f"
                                      u"\x007f"
                                      u" end\x000b"
                                      u"\x000c"
                                      u"")
                              << header + "\\pard\\plain\\f0\\fs@S ctl end}\r\n"
                              << text(u"ctl end");
    // U+2028 becomes \line, a break inside the paragraph, while U+2029 starts a new paragraph;
    // both read back as \n.
    QTest::newRow("unicode separators") << text(u"line\x2028"
                                                u"break\x2029"
                                                u"para")
                                        << header + "\\pard\\plain\\f0\\fs@S line\\line break\\par\r\n"
                                                    "\\pard\\plain\\f0\\fs@S para}\r\n"
                                        << text(u"line\nbreak\npara");
    // The object replacement character is dropped, and each frame mark ends a paragraph, so this
    // one line of text is written as three paragraphs.
    QTest::newRow("object and frame marks") << text(u"obj\xfffc"
                                                    u" frame\xfdd0"
                                                    u"x\xfdd1"
                                                    u"y")
                                            << header + "\\pard\\plain\\f0\\fs@S obj frame\\par\r\n"
                                                        "\\pard\\plain\\f0\\fs@S x\\par\r\n"
                                                        "\\pard\\plain\\f0\\fs@S y}\r\n"
                                            << text(u"obj frame\nx\ny");
    QTest::newRow("lone surrogates") << text(u"lone \xd800"
                                             u" low \xdc00"
                                             u" end")
                                     << header + "\\pard\\plain\\f0\\fs@S lone \\u-10240? low \\u-9216? end}\r\n"
                                     << text(u"lone \xd800"
                                             u" low \xdc00"
                                             u" end");
}

// The document writer, the plain-text writer and the file conversion must all give the row's RTF;
// then both RtfReader::read and RtfReader::readText must turn that RTF into the shown text.
void TestDocumentBytes::textDocument()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, rtf);
    QFETCH(QString, shown);
    QTextDocument document;
    document.setPlainText(text);
    QCOMPARE(RtfWriter::write(document), withDefaultFont(rtf));
    QCOMPARE(RtfWriter::writePlainText(text, document.defaultFont()), withDefaultFont(rtf));
    // Skipped when the text does not survive a UTF-8 round trip, as with lone surrogates, because
    // the file route starts from UTF-8 bytes.
    if (QString::fromUtf8(text.toUtf8()) == text)
        QCOMPARE(documentRtfOfFile(text.toUtf8()), withDefaultFont(rtf));
    QTextDocument back;
    QVERIFY(RtfReader::read(withDefaultFont(rtf), back));
    QCOMPARE(back.toPlainText(), shown);
    QString shownAlone;
    // readText yields the shown text without building a QTextDocument and must agree with the full
    // read.
    QVERIFY(RtfReader::readText(withDefaultFont(rtf), shownAlone));
    QCOMPARE(shownAlone, shown);
}

// RTF as word processors and this program write it, read and written again.
void TestDocumentBytes::rtfDocument_data()
{
    QTest::addColumn<QByteArray>("input");
    // Unlike textDocument, input here is arbitrary RTF, and rtf is what this program rewrites it
    // as.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("shown");

    // With no font table or size in the input, runs still use the default font \f0 but keep \fs24,
    // the 12-point RTF default, instead of "@S".
    QTest::newRow("plain") << QByteArray("{\\rtf1 plain text}") << header + "\\pard\\plain\\f0\\fs24 plain text}\r\n"
                           << text(u"plain text");
    // The input's own font entry moves to \f1 because the written \f0 is the default font; the
    // first paragraph is written with "@S", while the later ones keep the \fs20 that was read.
    QTest::newRow("empty paragraphs")
        << QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\pard\\f0\\fs20\\par\r\n"
                      "\\par\r\n"
                      "\\par\r\n"
                      "}")
        << header + "\\pard\\plain\\f0\\fs@S \\par\r\n"
                    "\\pard\\plain\\f1\\fs20 \\par\r\n"
                    "\\pard\\plain\\f1\\fs20 \\par\r\n"
                    "\\pard\\plain\\f1\\fs20 }\r\n"
        << text(u"\n\n\n");
    // Each run restates its whole format after \plain, so a property that is turned off disappears
    // simply by not being listed; input font numbers shift up by one, and the colour table is
    // copied with its empty first entry.
    QTest::newRow("characters")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Times New "
                      "Roman;}}{\\colortbl;\\red255\\green0\\blue0;\\red10\\green20\\blue30;}\\b b\\i i\\b0 I\\i0\\ul "
                      "u\\ulwave w\\ulnone\\uld d\\strike s\\strike0\\f1\\fs40 f\\f0\\fs24\\cf1 c\\highlight2 "
                      "h\\cf0\\highlight0\\super p\\sub q\\nosupersub\\protect r\\protect0 end}")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset0 "
                      "@F;}{\\f1\\fnil\\fcharset0 Arial;}{\\f2\\fnil\\fcharset0 Times New Roman;}}\r\n"
                      "{\\colortbl ;\\red255\\green0\\blue0;\\red10\\green20\\blue30;}\r\n"
                      "{\\*\\defchp\\fs@S}{\\*\\generator Nodewright;}\\viewkind4\r\n"
                      "\\pard\\plain\\f1\\fs24\\b b\\plain\\f1\\fs24\\b\\i i\\plain\\f1\\fs24\\i "
                      "I\\plain\\f1\\fs24\\ul u\\plain\\f1\\fs24\\ulwave w\\plain\\f1\\fs24\\uld "
                      "d\\plain\\f1\\fs24\\uld\\strike s\\plain\\f2\\fs40\\uld f\\plain\\f1\\fs24\\uld\\cf1 "
                      "c\\plain\\f1\\fs24\\uld\\cf1\\highlight2 h\\plain\\f1\\fs24\\uld\\super "
                      "p\\plain\\f1\\fs24\\uld\\sub q\\plain\\f1\\fs24\\uld\\protect r\\plain\\f1\\fs24\\uld end}\r\n")
        << text(u"biIuwdsfchpqrend");
    // Line spacing is always followed by an explicit \slmult, so \sl-300 and \sl280 given without
    // one are written with \slmult0; tab stops keep their alignment and leader words ahead of each
    // \tx or \tb.
    QTest::newRow("paragraphs")
        << QByteArray(
               "{\\rtf1\\pard\\qc\\li720\\ri360\\fi-180\\sb120\\sa240 a\\par\\pard\\qr\\sl360\\slmult1 "
               "b\\par\\pard\\qj\\sl-300 c\\par\\pard\\sl280 d\\par\\pard\\tx720\\tqr\\tldot\\tx2880\\tb3600 e\\tab f}")
        << header + "\\pard\\qc\\li720\\ri360\\fi-180\\sb120\\sa240\\plain\\f0\\fs24 a\\par\r\n"
                    "\\pard\\qr\\sl360\\slmult1\\plain\\f0\\fs24 b\\par\r\n"
                    "\\pard\\qj\\sl-300\\slmult0\\plain\\f0\\fs24 c\\par\r\n"
                    "\\pard\\sl280\\slmult0\\plain\\f0\\fs24 d\\par\r\n"
                    "\\pard\\tx720\\tqr\\tldot\\tx2880\\tb3600\\plain\\f0\\fs24 e\\tab f}\r\n"
        << text(u"a\nb\nc\nd\ne\tf");
    // An empty paragraph's character format is written one paragraph later, while its paragraph
    // format stays put: bold set before the first \par shows on the second paragraph, and \qc
    // stays on the third.
    QTest::newRow("empty paragraphs with formats")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 "
                      "Courier;}}\\b\\par\\b0\\i\\par\\pard\\qc\\f1\\fs30\\par\\pard x\\par}")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset0 "
                      "@F;}{\\f1\\fnil\\fcharset0 Courier;}}\r\n"
                      "{\\*\\defchp\\fs@S}{\\*\\generator Nodewright;}\\viewkind4\r\n"
                      "\\pard\\plain\\f0\\fs@S \\par\r\n"
                      "\\pard\\plain\\f2\\fs24\\b \\par\r\n"
                      "\\pard\\qc\\plain\\f2\\fs24\\i \\par\r\n"
                      "\\pard\\plain\\f1\\fs30\\i x\\par\r\n"
                      "\\pard\\plain\\f1\\fs30\\i }\r\n")
        << text(u"\n\n\nx\n");
    // Old \pn numbering is turned into a list table with one simple list and \ls override per
    // numbering kind, and each item gets a \listtext prefix holding its marker. Numbers count
    // within a list, so n2 gets 2, and the blank after a \pn group stays in the text, which gives
    // the two spaces in "1.  n1".
    QTest::newRow("lists")
        << QByteArray("{\\rtf1\\pard{\\*\\pn\\pnlvlblt}\\li720\\fi-360 one\\par two\\par\\pard "
                      "x\\par{\\*\\pn\\pnlvlbody\\pndec} n1\\par n2\\par\\pard{\\*\\pn\\pnlvlbody\\pnucrm} "
                      "r\\par\\pard{\\*\\pn\\pnlvlbody\\pnlcltr} s\\par\\pard end}")
        << QByteArray(
               "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset0 @F;}}\r\n"
               "{\\*\\listtable\r\n"
               "{\\list\\listtemplateid1\\listsimple{\\listlevel\\levelnfc23\\levelnfcn23\\leveljc0\\leveljcn0\\lev"
               "elfollow0\\levelstartat1{\\leveltext\\'01\\'95;}{\\levelnumbers;}\\fi-360\\li720}\\listid1}\r\n"
               "{\\list\\listtemplateid2\\listsimple{\\listlevel\\levelnfc0\\levelnfcn0\\leveljc0\\leveljcn0\\level"
               "follow0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid2}\r\n"
               "{\\list\\listtemplateid3\\listsimple{\\listlevel\\levelnfc1\\levelnfcn1\\leveljc0\\leveljcn0\\level"
               "follow0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid3}\r\n"
               "{\\list\\listtemplateid4\\listsimple{\\listlevel\\levelnfc4\\levelnfcn4\\leveljc0\\leveljcn0\\level"
               "follow0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid4}}\r\n"
               "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}{\\listoverride\\listid2"
               "\\listoverridecount0\\ls2}{\\listoverride\\listid3\\listoverridecount0\\ls3}{\\listoverride\\listi"
               "d4\\listoverridecount0\\ls4}}\r\n"
               "{\\*\\defchp\\fs@S}{\\*\\generator Nodewright;}\\viewkind4\r\n"
               "{\\listtext\\pard\\plain{\\pntext \\'95\\tab}}\\pard\\li720\\fi-360\\plain\\ls1\\ilvl0\\f0\\fs24 "
               "one\\par\r\n"
               "{\\listtext\\pard\\plain{\\pntext \\'95\\tab}}\\pard\\li720\\fi-360\\plain\\ls1\\ilvl0\\f0\\fs24 "
               "two\\par\r\n"
               "\\pard\\plain\\f0\\fs24 x\\par\r\n"
               "{\\listtext\\pard\\plain{\\pntext 1.\\tab}}\\pard\\plain\\ls2\\ilvl0\\f0\\fs24  n1\\par\r\n"
               "{\\listtext\\pard\\plain{\\pntext 2.\\tab}}\\pard\\plain\\ls2\\ilvl0\\f0\\fs24 n2\\par\r\n"
               "{\\listtext\\pard\\plain{\\pntext I.\\tab}}\\pard\\plain\\ls3\\ilvl0\\f0\\fs24  r\\par\r\n"
               "{\\listtext\\pard\\plain{\\pntext a.\\tab}}\\pard\\plain\\ls4\\ilvl0\\f0\\fs24  s\\par\r\n"
               "\\pard\\plain\\f0\\fs24 end}\r\n")
        << text(u"one\ntwo\nx\n1.  n1\n2. n2\nI.  r\na.  s\nend");
    // Hyperlink fields are kept as fields; runs inside the result are restated after \plain, the
    // text after the field starts its own run, and only the result text is shown.
    QTest::newRow("link") << QByteArray("{\\rtf1 see {\\field{\\*\\fldinst{HYPERLINK "
                                        "\"https://x.org/?a=1\"}}{\\fldrslt{\\ul site}\\b  bold}} after}")
                          << header +
                                 "\\pard\\plain\\f0\\fs24 see {\\field{\\*\\fldinst{HYPERLINK "
                                 "\"https://x.org/?a=1\"}}{\\fldrslt{\\plain\\f0\\fs24\\ul site\\plain\\f0\\fs24\\b  "
                                 "bold}}}\\plain\\f0\\fs24  after}\r\n"
                          << text(u"see site bold after");
    QTest::newRow("special characters")
        << QByteArray(
               "{\\rtf1 a\\{b\\}c\\\\d\\tab e\\line "
               "f\\~g\\-h\\_i\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\emspace\\enspace\\qmspace "
               "j\\'e9\\'80\\u8364?\\u1055?\\uc2\\u-10179??\\u-8704?? \\par\\par last}")
        << header + "\\pard\\plain\\f0\\fs24 a\\{b\\}c\\\\d\\tab e\\line "
                    "f\\~g\\-h\\_i\\'97\\'96\\'95\\'91\\'92\\'93\\'94\\u8195?\\u8194?\\u8197?j\\'E9\\'80\\'80\\u1055?"
                    "\\u-10179?\\u-8704? \\par\r\n"
                    "\\pard\\plain\\f0\\fs24 \\par\r\n"
                    "\\pard\\plain\\f0\\fs24 last}\r\n"
        << text(u"a{b}c\\d\te\nf g\x00ad"
                u"h\x2011"
                u"i\x2014"
                u"\x2013"
                u"\x2022"
                u"\x2018"
                u"\x2019"
                u"\x201c"
                u"\x201d"
                u"\x2003"
                u"\x2002"
                u"\x2005"
                u"j\x00e9"
                u"\x20ac"
                u"\x20ac"
                u"\x041f"
                u"\xd83d"
                u"\xde00"
                u" \n\nlast");
    QTest::newRow("code page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}{\\f1\\fcharset128 MS "
                      "Gothic;}}\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 \\f1\\'82\\'a0\\'82\\'a2}")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset0 "
                      "@F;}{\\f1\\fnil\\fcharset0 Arial;}{\\f2\\fnil\\fcharset0 MS Gothic;}}\r\n"
                      "{\\*\\defchp\\fs@S}{\\*\\generator Nodewright;}\\viewkind4\r\n"
                      "\\pard\\plain\\f1\\fs24 \\u1055?\\u1088?\\u1080?\\u1074?\\u1077?\\u1090? \\plain\\f2\\fs24 "
                      "\\u12354?\\u12356?}\r\n")
        << text(u"\x041f"
                u"\x0440"
                u"\x0438"
                u"\x0432"
                u"\x0435"
                u"\x0442"
                u" \x3042"
                u"\x3044"
                u"");
    QTest::newRow("separators in text")
        << QByteArray(
               "{\\rtf1 a\\u13?b\\u10?c\\u13?\\u10?d\\u8233?e\\u8232?f\\u-560?g\\u-559?h\\u160?i\\u-4?j\\u1?k\\par}")
        << header + "\\pard\\plain\\f0\\fs24 a\\par\r\n"
                    "\\pard\\plain\\f0\\fs24 b\\par\r\n"
                    "\\pard\\plain\\f0\\fs24 c\\par\r\n"
                    "\\pard\\plain\\f0\\fs24 d\\par\r\n"
                    "\\pard\\plain\\f0\\fs24 e\\line f\\par\r\n"
                    "\\pard\\plain\\f0\\fs24 g\\par\r\n"
                    "\\pard\\plain\\f0\\fs24 h\\~ijk\\par\r\n"
                    "\\pard\\plain\\f0\\fs24 }\r\n"
        << text(u"a\nb\nc\nd\ne\nf\ng\nh i\xfffc"
                u"j\x0001"
                u"k\n");
    // Fonts 0 and 1 read alike, and \cf9 lies past the colour table and reads like \cf0, so all
    // four letters merge into one \f1 run and the duplicate font entry is written once.
    QTest::newRow("formats that read alike")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}\\f0 a\\f1 "
                      "b\\cf9 c\\cf0 d}")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset0 "
                      "@F;}{\\f1\\fnil\\fcharset0 Arial;}}\r\n"
                      "{\\*\\defchp\\fs@S}{\\*\\generator Nodewright;}\\viewkind4\r\n"
                      "\\pard\\plain\\f1\\fs24 abcd}\r\n")
        << text(u"abcd");
    // Pictures and objects are kept byte for byte, each is shown as one object replacement
    // character, and an object's \result text is written just before its group.
    QTest::newRow("placeholder picture")
        << QByteArray(
               "{\\rtf1 a{\\pict\\wmetafile8\\picwgoal300 0102}b{\\object\\objemb{\\*\\objdata 0a0b}{\\result x}}c}")
        << header + "\\pard\\plain\\f0\\fs24 a{\\pict\\wmetafile8\\picwgoal300 0102}\\plain\\f0\\fs24 "
                    "bx{\\object\\objemb{\\*\\objdata 0a0b}{\\result x}}\\plain\\f0\\fs24 c}\r\n"
        << text(u"a\xfffc"
                u"bx\xfffc"
                u"c");
    // Info, stylesheet, header, unknown \* groups and \pntext contribute no text at all.
    QTest::newRow("skipped destinations")
        << QByteArray("{\\rtf1{\\info{\\title t}}{\\*\\unknown u}{\\stylesheet{s}}{\\header h}text\\par{\\pntext "
                      "1.\\tab}item}")
        << header + "\\pard\\plain\\f0\\fs24 text\\par\r\n"
                    "\\pard\\plain\\f0\\fs24 item}\r\n"
        << text(u"text\nitem");
    // Missing closing braces are tolerated: the read still succeeds, and open formats last to the
    // end of the input.
    QTest::newRow("unclosed") << QByteArray("{\\rtf1 {\\b open\\par and {\\i more")
                              << header + "\\pard\\plain\\f0\\fs24\\b open\\par\r\n"
                                          "\\pard\\plain\\f0\\fs24\\b and \\plain\\f0\\fs24\\b\\i more}\r\n"
                              << text(u"open\nand more");
}

// Each input must read; then the rewritten document, the file conversion, shownText and readText
// must all match the row.
void TestDocumentBytes::rtfDocument()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, rtf);
    QFETCH(QString, shown);
    QTextDocument document;
    QVERIFY(RtfReader::read(input, document));
    QCOMPARE(RtfWriter::write(document), withDefaultFont(rtf));
    QCOMPARE(documentRtfOfFile(input), withDefaultFont(rtf));
    QCOMPARE(shownText(document), shown);
    QString shownAlone;
    QVERIFY(RtfReader::readText(input, shownAlone));
    QCOMPARE(shownAlone, shown);
}

// Documents of text, character and paragraph formats, links and bullets are written from an outline
// that must split blocks and merge fragments as Qt's document does; others need the document.
void TestDocumentBytes::outlineWrittenAsItsDocument()
{
    // Pieces, split at "|": fonts 0 and 1 and colours 0 and 7 read alike, so their fragments merge.
    const QList<QByteArray> pieces =
        QByteArray("text |more|\\par |\\par\r\n|\\pard |\\b |\\b0 |\\i |\\ul |\\ulnone |\\f0 |\\f1 |\\f2 |"
                   "\\fs30 |\\cf1 |\\cf2 |\\cf7 |\\cf0 |\\highlight2 |\\plain |\\super |\\protect |\\qc |"
                   "\\li720 |\\sb120 |\\sl360\\slmult1 |\\tx720 |\\tqr\\tldot\\tx2880 |{|}|{|}|\\u13?|\\u10?|"
                   "\\u8233?|\\u-560?|\\line |\\tab |\\~|\\'e9|\\u1055?|"
                   "{\\field{\\*\\fldinst HYPERLINK \"http://a\"}{\\fldrslt link}}|"
                   "{\\field{\\*\\fldinst HYPERLINK \"http://a\"}{\\fldrslt {\\b l}k}}|{\\*\\pn\\pnlvlblt}|\\ls1 |"
                   "{\\pntext \\'b7\\tab}")
            .split('|');
    // Inserted only rarely, so that most random inputs stay on the outline route.
    const QList<QByteArray> needingTheDocument = {"{\\*\\pn\\pnlvlbody\\pndec}", "{\\pict\\wmetafile8 01}",
                                                  "{\\object\\objemb{\\*\\objdata 0a}{\\result r}}"};
    // A fixed seed gives the same 600 inputs on every run, so a failure can be reproduced from the
    // printed RTF.
    QRandomGenerator random(2024);
    int outlined = 0;
    for (int round = 0; round < 600; ++round) {
        QByteArray rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Arial;}{\\f2 Courier;}}"
                         "{\\colortbl;\\red1\\green2\\blue3;\\red4\\green5\\blue6;}";
        // From 0 to 59 pieces; with 0 the input holds only the tables and no text.
        const int count = random.bounded(60);
        for (int i = 0; i < count; ++i) {
            // On average, one piece in a hundred comes from needingTheDocument; the random "{" and
            // "}" pieces also leave groups unbalanced.
            rtf.append(random.bounded(100) == 0 ? needingTheDocument[random.bounded(int(needingTheDocument.size()))]
                                                : pieces[random.bounded(int(pieces.size()))]);
        }
        QTextDocument document;
        QVERIFY(RtfReader::read(rtf, document));
        RichOutline outline;
        // A false result means the outline route declined this input, and only the file route is
        // checked for it.
        if (RtfReader::readOutline(rtf, outline)) {
            ++outlined;
            // Writing the outline against an empty QTextDocument must give the same bytes as
            // writing the document that was read; on failure the input RTF is printed.
            QVERIFY2(RtfWriter::write(outline, QTextDocument()) == RtfWriter::write(document), rtf.constData());
        }
        // Checked in every round, whether or not the outline route took the input.
        QVERIFY2(documentRtfOfFile(rtf) == RtfWriter::write(document), rtf.constData());
    }
    // More than half of the 600 rounds must be outlined, so that the byte comparison actually runs
    // often.
    QVERIFY2(outlined > 300, qPrintable(QString::number(outlined)));
}

int main(int argc, char** argv)
{
    // A QGuiApplication is needed because these tests work with fonts.
    QGuiApplication app(argc, argv);
    TestDocumentBytes test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_documentbytes.moc"
