/*
 * Tests the reading of the note file text format into TKeyPackage and the tree buildKeyNoteTree
 * makes from it. Files are put together line by line with fileOf and note, parsed with
 * TKeyPackage::fromBytes, and rendered as one line per folder and note so that each row states in
 * plain text what the parser kept. The refused rows write their bytes to disk and open them by
 * path instead, checking the one error message. The names rows check how name bytes are decoded,
 * and the tree rows check which node each note goes under, given its level.
 */
#include "types/keynote/KeyNoteFile.h"
#include "types/keynote/KeyNoteTree.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace nw;

namespace {

// A file as KeyNote writes it: the lines, each ended by the line end.
QByteArray fileOf(const QList<QByteArray>& lines, const QByteArray& lineEnd = "\r\n")
{
    // Every line, the last included, gets the line end; rows pass "\n" or "\r" to show that any
    // line end is read the same.
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + lineEnd;
    return bytes;
}

// The header KeyNote puts before the first folder.
QList<QByteArray> header()
{
    // Comment lines and a folder-name line before any folder marker; the rendered rows show that
    // none of them makes a folder of its own.
    return {"#!GFKNT 2.0", "#", "# KeyNote 1.6.5", "# This file contains 2 notes", "#", "NN=File level"};
}

QString visible(const QByteArray& text)
{
    // Latin-1 turns each byte into one character, and CR and LF are shown as \r and \n so an
    // expected string shows where the lines were joined.
    return QString::fromLatin1(text)
        .replace(QLatin1String("\r"), QLatin1String("\\r"))
        .replace(QLatin1String("\n"), QLatin1String("\\n"));
}

// One line per folder and per note, texts with their line ends shown.
QStringList rendered(const TKeyPackage& file)
{
    // Indexed by the folder kind's integer value, so that enum must run loose, tree, simple; a
    // loose folder has an empty name, which gives "loose  | " with two spaces.
    static const char* kinds[] = {"loose", "tree", "simple"};
    QStringList lines;
    for (const KeyNoteFolder& folder : file.folders()) {
        lines << QStringLiteral("%1 %2 | %3")
                     .arg(QLatin1String(kinds[int(folder.kind)]), keyNoteName(folder.name), visible(folder.text));
        for (const rKeyItem& note : folder.notes) {
            // Level and identifier are printed as the file gives them: note("0", "One", {"first"})
            // renders as "  note 0 [7] One | first".
            lines << QStringLiteral("  note %1 [%2] %3 | %4")
                         .arg(QString::fromLatin1(note.level), QString::fromLatin1(note.identifier),
                              keyNoteName(note.name), visible(note.text));
        }
    }
    return lines;
}

// One line per node: kind, name, and the name of the node it goes under ("-": the import's).
QStringList renderedTree(const std::vector<KeyNoteNode>& nodes)
{
    QStringList lines;
    for (const KeyNoteNode& node : nodes) {
        // A negative parent prints "-"; any other parent is an index into nodes.
        lines << QStringLiteral("%1 %2 < %3")
                     .arg(node.kind == KeyNoteNode::Kind::Folder ? QLatin1String("folder") : QLatin1String("document"),
                          node.name, node.parent < 0 ? QStringLiteral("-") : nodes[size_t(node.parent)].name);
    }
    return lines;
}

QList<QByteArray> note(const QByteArray& level, const QByteArray& name, const QList<QByteArray>& text = {"text"})
{
    // A note block: the start marker, level, DI=7, name and text marker, then the text lines; DI=7
    // is why every expected note shows [7].
    return QList<QByteArray>{"%-", "LV=" + level, "DI=7", "ND=" + name, "%:"} + text;
}

} // namespace

class TestKeyNoteFile : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void refused_data();
    void refused();
    void names_data();
    void names();
    void tree_data();
    void tree();
};

void TestKeyNoteFile::parse_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");

    // Three notes and the "%%" end line after the header; the notes land in one loose folder with
    // an empty name.
    const QList<QByteArray> threeNotes = header() + note("0", "One", {"first"}) + note("0", "Two", {"second"}) +
                                         note("0", "Three", {"third"}) + QList<QByteArray>{"%%"};
    const QStringList threeExpected{
        QStringLiteral("loose  | "),
        QStringLiteral("  note 0 [7] One | first"),
        QStringLiteral("  note 0 [7] Two | second"),
        QStringLiteral("  note 0 [7] Three | third"),
    };
    QTest::newRow("three notes and the end line, CR LF") << fileOf(threeNotes) << threeExpected;
    QTest::newRow("the same with LF") << fileOf(threeNotes, "\n") << threeExpected;
    QTest::newRow("the same with CR") << fileOf(threeNotes, "\r") << threeExpected;
    // Without "%%" the notes run to the end of the file.
    QTest::newRow("no end line: read to the end")
        << fileOf(note("0", "One", {"first"})) << QStringList{"loose  | ", "  note 0 [7] One | first"};

    // Header fields that are missing render as empty, level included.
    QTest::newRow("a note without a name")
        << fileOf({"%-", "LV=0", "%:", "body"}) << QStringList{"loose  | ", "  note 0 []  | body"};
    QTest::newRow("a note without a text") << fileOf({"%-", "ND=Empty", "%-", "ND=Next"})
                                           << QStringList{"loose  | ", "  note  [] Empty | ", "  note  [] Next | "};

    // Nothing after "%%" is read, not even a folder marker.
    QTest::newRow("lines after the end line are never read")
        << fileOf(note("0", "One", {"first"}) + QList<QByteArray>{"%%", "%-", "ND=Late", "%:", "late", "%+", "NN=F"})
        << QStringList{"loose  | ", "  note 0 [7] One | first"};

    // Joined with CR LF whatever the file's line end: "one", "" and "three" with LF give
    // one\r\n\r\nthree.
    QTest::newRow("text lines are joined with CR LF, empty ones kept")
        << fileOf(note("0", "Lines", {"one", "", "three"}), "\n")
        << QStringList{"loose  | ", "  note 0 [7] Lines | one\\r\\n\\r\\nthree"};
    // Whatever follows "%:" on its own line is the first line of the text.
    QTest::newRow("the rest of the text line starts the text")
        << fileOf({"%-", "ND=Inline", "%:first", "second"})
        << QStringList{"loose  | ", "  note  [] Inline | first\\r\\nsecond"};

    // Only a marker at the start of a line counts; elsewhere it is text.
    QTest::newRow("markers inside a line are text")
        << fileOf(note("0", "Percent", {"50%-off", " %%", "a %: b", "x%+"}))
        << QStringList{"loose  | ", "  note 0 [7] Percent | 50%-off\\r\\n %%\\r\\na %: b\\r\\nx%+"};
    // A header value is taken whole, markers inside it included, and the LV=1 after it is still
    // read.
    QTest::newRow("a marker inside a header line is no marker")
        << fileOf({"%-", "ND=Has %: in it", "LV=1", "%:", "t"})
        << QStringList{"loose  | ", "  note 1 [] Has %: in it | t"};
    // What a text holds is never read again as a header of its note.
    QTest::newRow("header lines inside a text stay text")
        << fileOf(note("0", "Kept", {"ND=Other", "LV=3", "DI=9", "NN=Folder"}))
        << QStringList{"loose  | ", "  note 0 [7] Kept | ND=Other\\r\\nLV=3\\r\\nDI=9\\r\\nNN=Folder"};

    // A rich edit control breaks its RTF into lines where it likes, after a control word too: the
    // line end is the word's delimiter, so joining without it would make "\bBold" of "\b" "Bold".
    QTest::newRow("RTF spanning lines")
        << fileOf(note("0", "Rich",
                       {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Tahoma;}}", "\\pard\\b", "Bold\\b0  text\\par", "}"}))
        << QStringList{"loose  | ",
                       "  note 0 [7] Rich | {\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Tahoma;}}\\r\\n\\pard\\b\\r\\n"
                       "Bold\\b0  text\\par\\r\\n}"};

    // Name, level and text lines before the first "%-" belong to no note and are dropped.
    QTest::newRow("lines before the first note are ignored")
        << fileOf({"ND=Stray", "LV=4", "%:", "stray text", "%-", "ND=Real", "%:", "real"})
        << QStringList{"loose  | ", "  note  [] Real | real"};
    // The three bytes at the start are skipped, and the first line still reads as a note marker.
    QTest::newRow("a byte-order mark before the first line")
        << QByteArray("\xEF\xBB\xBF") + fileOf({"%-", "ND=A", "%:", "a"})
        << QStringList{"loose  | ", "  note  [] A | a"};

    // "%+" makes a tree folder and "%" a simple folder, whose text after "%:" is the folder's own;
    // the ID= and LI= lines show nowhere, and a tree folder with no notes is still kept.
    QTest::newRow("tree and simple folders")
        << fileOf(header() + QList<QByteArray>{"%+", "NN=Work", "ID=1", "LI=0"} + note("0", "Plans") +
                  note("1", "Alpha", {"alpha"}) +
                  QList<QByteArray>{"%", "NN=Diary", "ID=2", "%:", "Monday", "Tuesday", "%+", "NN=Empty", "%%"})
        << QStringList{"tree Work | ", "  note 0 [7] Plans | text", "  note 1 [7] Alpha | alpha",
                       "simple Diary | Monday\\r\\nTuesday", "tree Empty | "};
    // The text after a tree folder's "%:" is dropped, as the empty text in "tree F | " shows.
    QTest::newRow("a tree folder's own text belongs to no note")
        << fileOf({"%+", "NN=F", "%:", "folder text", "%-", "ND=A", "%:", "a"})
        << QStringList{"tree F | ", "  note  [] A | a"};
    // A folder marker followed by a blank still reads as a simple folder.
    QTest::newRow("a folder line with blanks after it")
        << fileOf({"% ", "NN=Simple", "%:", "s"}) << QStringList{"simple Simple | s"};
    // Without any note or folder no loose folder is made, and parsing still succeeds.
    QTest::newRow("a file of comments alone") << fileOf(header() + QList<QByteArray>{"%%"}) << QStringList{};
    QTest::newRow("an empty file") << QByteArray() << QStringList{};
}

void TestKeyNoteFile::parse()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    // fromBytes parses without touching the disk; every row here must parse without error, the
    // empty file included.
    const TKeyPackage parsed = TKeyPackage::fromBytes(file);
    QVERIFY2(parsed.ok(), qPrintable(parsed.outcome().error));
    QCOMPARE(rendered(parsed), expected);
}

void TestKeyNoteFile::refused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("problem");

    // The compressed and the encrypted marker give the same message.
    const QString packed = QStringLiteral("compressed or encrypted KeyNote file");
    QTest::newRow("compressed") << fileOf({"#!GFKNX 2.0", "#", "%-", "ND=A", "%:", "a"}) << packed;
    QTest::newRow("encrypted") << fileOf({"#!GFKNE 2.0", "%-", "ND=A", "%:", "a"}) << packed;
    // Even without the leading "#!" the marker is recognised.
    QTest::newRow("encrypted, without the hash bang") << QByteArray("GFKNE 2.0\x01\x7F\xFFsecret") << packed;
    QTest::newRow("NUL bytes") << QByteArray("#!GFKNT 2.0\r\n%-\r\nND=A") + '\0' + QByteArray("B\r\n%:\r\na\r\n")
                               << QStringLiteral("binary data");
    // Empty bytes here mean no file is written, so the path is missing.
    QTest::newRow("missing") << QByteArray() << QStringLiteral("File not Found: ");
}

// Refused files give one message naming the file and nothing else.
void TestKeyNoteFile::refused()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.knt"));
    // Only rows with bytes write a file; the missing row leaves the path unwritten.
    if (!file.isEmpty()) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    // Opened by path, unlike the fromBytes parsing in parse.
    const TKeyPackage parsed(path);
    QVERIFY(!parsed.ok());
    QVERIFY2(parsed.outcome().error.contains(problem), qPrintable(parsed.outcome().error));
    QVERIFY(parsed.outcome().error.contains(path));
    QVERIFY(parsed.folders().empty());
    // For a missing file the message is exactly the prefix followed by the path.
    if (problem.startsWith(QLatin1String("File not Found")))
        QCOMPARE(parsed.outcome().error, QStringLiteral("File not Found: ") + path);
}

void TestKeyNoteFile::names_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");

    QTest::newRow("ASCII") << QByteArray("Plain name") << QStringLiteral("Plain name");
    // Valid UTF-8 decodes as UTF-8.
    QTest::newRow("UTF-8") << QByteArray("Gr\xC3\xBC\xC3\x9F"
                                         "e \xE6\x97\xA5\xE6\x9C\xAC")
                           << QStringLiteral("Grüße 日本");
    // Bytes that are not valid UTF-8 decode through the Windows-1252 code page, as the expected
    // string shows.
    QTest::newRow("Windows-1252") << QByteArray("Caf\xE9 \x80 \x93quoted\x94") << QStringLiteral("Café € “quoted”");
    // Two bytes that could start UTF-8 but do not continue it.
    QTest::newRow("not quite UTF-8") << QByteArray("\xC3(") << QStringLiteral("Ã(");
}

// Folder and note names, through the file and the tree built from it.
void TestKeyNoteFile::names()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    // The same bytes serve as a tree folder's name and as its note's name, so the tree has just
    // the folder node and then the document node.
    const TKeyPackage parsed = TKeyPackage::fromBytes(fileOf({"%+", "NN=" + bytes, "%-", "ND=" + bytes, "%:", "t"}));
    const std::vector<KeyNoteNode> nodes = buildKeyNoteTree(parsed);
    QCOMPARE(nodes.size(), size_t(2));
    QCOMPARE(nodes[0].name, name);
    QCOMPARE(nodes[1].name, name);
}

void TestKeyNoteFile::tree_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");

    // A note goes under the nearest earlier note whose level is lower, and levels stay as written:
    // G at 2 follows F at 2, so it goes under E at 0, not under F; C at 3 goes under B at 1.
    QTest::newRow("levels, with jumps deeper than one step")
        << fileOf(QList<QByteArray>{"%+", "NN=Work"} + note("0", "A") + note("1", "B") + note("3", "C") +
                  note("1", "D") + note("0", "E") + note("2", "F") + note("2", "G") + note("1", "H"))
        << QStringList{"folder Work < -",   "document A < Work", "document B < A", "document C < B", "document D < A",
                       "document E < Work", "document F < E",    "document G < E", "document H < E"};
    // With no earlier note of lower level, even a level-2 note goes straight under the folder.
    QTest::newRow("a first note deeper than the top")
        << fileOf(QList<QByteArray>{"%+", "NN=Work"} + note("2", "Deep") + note("0", "Top"))
        << QStringList{"folder Work < -", "document Deep < Work", "document Top < Work"};
    // Without a folder the top is the import's own parent; C at 1 still goes under B, read as the
    // top.
    QTest::newRow("unreadable and negative levels are the top")
        << fileOf(note("0", "A") + note("x", "B") + note("1", "C") + note("-2", "D"))
        << QStringList{"document A < -", "document B < -", "document C < B", "document D < -"};
    // A simple folder becomes a top document, and C at 1 finds no lower note in Two, so it goes
    // under Two rather than under a note of One.
    QTest::newRow("several folders; levels do not reach into the next")
        << fileOf(QList<QByteArray>{"%+", "NN=One"} + note("0", "A") + note("1", "B") +
                  QList<QByteArray>{"%", "NN=Diary", "%:", "entry", "%+", "NN=Two"} + note("1", "C") +
                  QList<QByteArray>{"%+", "NN=Empty"})
        << QStringList{"folder One < -", "document A < One", "document B < A",  "document Diary < -",
                       "folder Two < -", "document C < Two", "folder Empty < -"};
    // The loose notes make no folder node; they start at the import's parent and nest by level as
    // usual.
    QTest::newRow("notes before any folder go where the import goes")
        << fileOf(note("0", "Loose") + note("1", "Child") + QList<QByteArray>{"%+", "NN=Work"} + note("0", "In"))
        << QStringList{"document Loose < -", "document Child < Loose", "folder Work < -", "document In < Work"};
    // Notes after a simple folder go under the document it became.
    QTest::newRow("notes after a simple folder belong to its document")
        << fileOf(QList<QByteArray>{"%", "NN=Simple", "%:", "text"} + note("0", "Odd"))
        << QStringList{"document Simple < -", "document Odd < Simple"};
}

void TestKeyNoteFile::tree()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    const std::vector<KeyNoteNode> nodes = buildKeyNoteTree(TKeyPackage::fromBytes(file));
    QCOMPARE(renderedTree(nodes), expected);
    // Every parent comes before its children.
    for (size_t i = 0; i < nodes.size(); ++i)
        QVERIFY(nodes[i].parent < int(i));
}

QTEST_GUILESS_MAIN(TestKeyNoteFile)
#include "tst_keynotefile.moc"
