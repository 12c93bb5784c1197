/*
 * Tests the highlighting definition parser, the line styler, the RTF and HTML exporters, the
 * shipped language files and the generated word list. A small C++ definition held in a string is
 * parsed by definitionOf and handed to a SyntaxStyler. stretches turns each styled run of one line
 * into "text:style", so a whole line's result compares as one string list. Constructs that span
 * lines are checked by passing the endState of one styleLine call as the start state of the next.
 * shipped loads the definition files the build installs, so those tests also check the files
 * themselves.
 */
#include "types/rich/RtfReader.h"
#include "types/syntax/HighlightDefinition.h"
#include "types/syntax/SyntaxExport.h"
#include "types/syntax/SyntaxLanguages.h"
#include "types/syntax/SyntaxStyler.h"

#include <QDir>
#include <QFile>

#include <QTest>

using namespace nw;

namespace {

// Several tests share this definition, and readsADefinition pins its settings, so editing a line
// here changes what the C++ styling, fold and export tests expect. The "#" word character lets
// "#include" and "#define" be looked up as single keywords, and the two fold pairs make both
// braces and block comments count as regions.
const char* const cppDefinition = R"(; C++, as the tests need it
[language]
name = C++ Source
word-characters = #

[styles]
keyword = #00007F bold
preprocessor = #7F7F00
comment = #007F00 italic

[keywords keyword]
int return if
else

[keywords preprocessor]
#include #define

[comments]
line = //
block = /* */

[strings]
delimiters = "'
escape = \

[folds]
{ }
/* */
)";

// The text of each styled stretch with its style's name, as "text:style", in line order.
QStringList stretches(const SyntaxStyler& styler, QStringView line, int state = SyntaxStyler::normalState)
{
    // Only text the styler put into a run is listed, which is why the expected lists leave out
    // plain names, operators and spaces.
    QStringList shown;
    // run.start and run.length index into the given line, and run.style indexes the definition's
    // style list to get the name.
    for (const StyleRun& run : styler.styleLine(line, state).runs)
        shown << line.sliced(run.start, run.length).toString() + QLatin1Char(':') +
                     styler.definition().styles[run.style].name;
    return shown;
}

// A parse failure is logged and an empty default definition is returned, so the calling test fails
// at its comparisons instead of throwing on an empty optional.
HighlightDefinition definitionOf(const char* text)
{
    QString problem;
    const std::optional<HighlightDefinition> read = HighlightDefinition::parse(QString::fromUtf8(text), &problem);
    if (!read)
        qWarning() << problem;
    return read.value_or(HighlightDefinition());
}

} // namespace

class TestHighlighting : public QObject
{
    Q_OBJECT

private slots:
    void readsADefinition();
    void refusesBrokenDefinitions_data();
    void refusesBrokenDefinitions();
    void stylesCppLines_data();
    void stylesCppLines();
    void blockCommentRunsOverLines();
    void countsFoldRegions();
    void ignoresCaseWhereTheLanguageDoes();
    void stylesMarkup();
    void multilineStringsCarryOver();
    void everyLanguageHasADefinition();
    void exportsKeepTheTextAndItsColours();
    void shippedDefinitionsStyle_data();
    void shippedDefinitionsStyle();
    void shippedWordListIsOneWordALine();
};

void TestHighlighting::readsADefinition()
{
    const HighlightDefinition cpp = definitionOf(cppDefinition);
    QCOMPARE(cpp.name, QStringLiteral("C++ Source"));
    // The text sets no case-sensitive line, so this checks the default: case matters unless a
    // language says otherwise, which is why "Return" below finds no style.
    QVERIFY(cpp.caseSensitive);
    QCOMPARE(cpp.lineComments, QStringList{QStringLiteral("//")});
    QCOMPARE(cpp.blockComments.size(), 1);
    QCOMPARE(cpp.stringDelimiters, QStringLiteral("\"'"));
    QCOMPARE(cpp.escape, QChar(u'\\'));
    QCOMPARE(cpp.folds.size(), 2);
    QCOMPARE(cpp.styleOfWord(u"return"), cpp.styleNamed(u"keyword"));
    QCOMPARE(cpp.styleOfWord(u"#define"), cpp.styleNamed(u"preprocessor"));
    // Word lookup is exact here: "Return" differs from the listed "return" only in case and still
    // falls to the Default style.
    QCOMPARE(cpp.styleOfWord(u"Return"), int(HighlightDefinition::Default));
    // The comment style was given anew; the fixed styles keep their places.
    QCOMPARE(cpp.styleNamed(u"comment"), int(HighlightDefinition::Comment));
    // "#007F00" in the definition reads as red 0, green 0x7F, blue 0.
    QCOMPARE(cpp.styles[HighlightDefinition::Comment].color, QColor(0, 0x7F, 0));
    QVERIFY(cpp.styles[cpp.styleNamed(u"keyword")].bold);
}

void TestHighlighting::refusesBrokenDefinitions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");
    QTest::newRow("no language name") << "[styles]\nkeyword = #000080\n"
                                      << "[language] names no language";
    QTest::newRow("unknown section") << "[language]\nname = X\n[colours]\n"
                                     << "line 3: unknown section";
    QTest::newRow("unknown setting") << "[language]\nname = X\ncolour = red\n"
                                     << "line 3: unknown setting";
    QTest::newRow("bad colour") << "[language]\nname = X\n[styles]\nkeyword = navy\n"
                                << "line 4: a style starts";
    QTest::newRow("style word") << "[language]\nname = X\n[styles]\nkeyword = #000080 underline\n"
                                << "line 4:";
    QTest::newRow("keywords of no style") << "[language]\nname = X\n[keywords verb]\ngo\n"
                                          << "line 3: no style";
    QTest::newRow("half a block comment") << "[language]\nname = X\n[comments]\nblock = /*\n"
                                          << "line 4:";
    QTest::newRow("not yes or no") << "[language]\nname = X\ncase-sensitive = maybe\n"
                                   << "line 3:";
    // A key line before any section header is refused, even when it is a valid language setting.
    QTest::newRow("text before a section") << "name = X\n"
                                           << "line 1:";
    QTest::newRow("no key") << "[language]\nname X\n"
                            << "line 2:";
}

void TestHighlighting::refusesBrokenDefinitions()
{
    QFETCH(QString, text);
    QFETCH(QString, problem);
    QString told;
    // parse must both return an empty optional and write the reason into told.
    QVERIFY(!HighlightDefinition::parse(text, &told));
    QVERIFY2(told.startsWith(problem), qPrintable(told));
}

void TestHighlighting::stylesCppLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("keywords and numbers")
        << "int x = 42; return 0x1F + 2.5e-3f;"
        << QStringList{"int:keyword", "42:number", "return:keyword", "0x1F:number", "2.5e-3f:number"};
    // A digit that continues a name is part of that word, so "x2" and "y3" give no number runs.
    QTest::newRow("no number inside a word") << "int x2 = y3;" << QStringList{"int:keyword"};
    // The escape character keeps an escaped quote inside the string, so each string is one run
    // from its opening to its closing delimiter.
    QTest::newRow("strings with escapes")
        << R"(s = "a \" b"; c = '\'';)" << QStringList{R"("a \" b":string)", R"('\'':string)"};
    QTest::newRow("comment markers inside a string")
        << R"(s = "// no /* no";)" << QStringList{R"("// no /* no":string)"};
    QTest::newRow("line comment") << "return 1; // done, if ever"
                                  << QStringList{"return:keyword", "1:number", "// done, if ever:comment"};
    QTest::newRow("block comment inside the line")
        << "if /* why */ else" << QStringList{"if:keyword", "/* why */:comment", "else:keyword"};
    QTest::newRow("preprocessor word") << "#include <vector>" << QStringList{"#include:preprocessor"};
    QTest::newRow("unclosed string ends with the line") << R"(s = "open)" << QStringList{R"("open:string)"};
}

void TestHighlighting::stylesCppLines()
{
    QFETCH(QString, line);
    QFETCH(QStringList, shown);
    const SyntaxStyler styler(definitionOf(cppDefinition));
    QCOMPARE(stretches(styler, line), shown);
    // Every row must end in the normal state, so a following line would start fresh.
    QCOMPARE(styler.styleLine(line, SyntaxStyler::normalState).endState, SyntaxStyler::normalState);
}

void TestHighlighting::blockCommentRunsOverLines()
{
    const SyntaxStyler styler(definitionOf(cppDefinition));
    // An unclosed block comment leaves a non-normal end state, which is what the next line has to
    // be styled from.
    const StyledLine first = styler.styleLine(u"int a; /* starts", SyntaxStyler::normalState);
    QVERIFY(first.endState != SyntaxStyler::normalState);
    const StyledLine middle = styler.styleLine(u"still { inside", first.endState);
    QCOMPARE(middle.endState, first.endState);
    QCOMPARE(middle.runs.size(), 1);
    // "still { inside" is 5 + 1 + 1 + 1 + 6 = 14 characters, so the one run covers the whole line
    // as comment.
    QCOMPARE(middle.runs[0].length, 14);
    QCOMPARE(middle.foldOpens, 0); // a brace in a comment opens nothing
    QCOMPARE(stretches(styler, u"ends */ return", middle.endState), (QStringList{"ends */:comment", "return:keyword"}));
    QCOMPARE(styler.styleLine(u"ends */ return", middle.endState).endState, SyntaxStyler::normalState);
}

void TestHighlighting::countsFoldRegions()
{
    const SyntaxStyler styler(definitionOf(cppDefinition));
    // Of the three "{" only two are outside the string, and the one "}" closes a region: opens 2,
    // closes 1.
    const StyledLine line = styler.styleLine(u"if (a) { b = \"{\"; } else {", SyntaxStyler::normalState);
    QCOMPARE(line.foldOpens, 2);
    QCOMPARE(line.foldCloses, 1);
    QCOMPARE(styler.styleLine(u"/* a */", SyntaxStyler::normalState).foldOpens, 1);
    QCOMPARE(styler.styleLine(u"/* a */", SyntaxStyler::normalState).foldCloses, 1);

    // Without folds of its own a language gets the three defaults.
    const SyntaxStyler plain(definitionOf("[language]\nname = Plain\n"));
    // The line opens a tag and a brace and closes the tag, so tags and braces both count without a
    // [folds] section.
    const StyledLine tags = plain.styleLine(u"<p> { x </p>", SyntaxStyler::normalState);
    QCOMPARE(tags.foldOpens, 2);
    QCOMPARE(tags.foldCloses, 1);
}

void TestHighlighting::ignoresCaseWhereTheLanguageDoes()
{
    // With case-sensitive set to no, the list's "SELECT" and "from" match "select" and "FROM". No
    // escape is set, and "'it''s'" is expected as a single string stretch.
    const SyntaxStyler sql(definitionOf("[language]\nname = SQL\ncase-sensitive = no\n[styles]\nkeyword = #0000FF\n"
                                        "[keywords keyword]\nSELECT from\n[comments]\nline = --\n[strings]\n"
                                        "delimiters = '\n"));
    QCOMPARE(stretches(sql, u"select * FROM t where n = 'it''s' -- all"),
             (QStringList{"select:keyword", "FROM:keyword", "'it''s':string", "-- all:comment"}));
}

void TestHighlighting::stylesMarkup()
{
    // Markup mode styles tag openers, attribute names and the closing ">" with the tag and
    // attribute styles, which this definition never declares in [styles]. Element text such as
    // "link" is left unstyled.
    const SyntaxStyler html(definitionOf("[language]\nname = HTML\n[comments]\nblock = <!-- -->\n[strings]\n"
                                         "delimiters = \"'\n[markup]\nenabled = yes\n"));
    QCOMPARE(stretches(html, u"<a href=\"x.htm\">link</a> <!-- note -->"),
             (QStringList{"<a:tag", "href:attribute", "\"x.htm\":string", ">:tag", "</a:tag", ">:tag",
                          "<!-- note -->:comment"}));
    // A tag that goes on in the next line.
    const StyledLine open = html.styleLine(u"<img src='a.png'", SyntaxStyler::normalState);
    // The tag is still open at the end of the line, so the next line's "alt" is styled as an
    // attribute and not as plain text.
    QVERIFY(open.endState != SyntaxStyler::normalState);
    QCOMPARE(stretches(html, u"  alt=\"x\" />", open.endState),
             (QStringList{"alt:attribute", "\"x\":string", "/>:tag"}));
}

void TestHighlighting::multilineStringsCarryOver()
{
    // multiline = yes is what lets an unclosed string continue into the next line, unlike the C++
    // definition.
    const SyntaxStyler python(definitionOf("[language]\nname = Python\n[comments]\nline = #\n[strings]\n"
                                           "delimiters = \"\nescape = \\\nmultiline = yes\n"));
    // The "#" inside the open string starts no comment.
    const StyledLine first = python.styleLine(u"s = \"one # not a comment", SyntaxStyler::normalState);
    QVERIFY(first.endState != SyntaxStyler::normalState);
    // The string ends at the closing quote on the next line and takes it in; the "#" after that
    // does start a comment.
    QCOMPARE(stretches(python, u"two\" # comment", first.endState), (QStringList{"two\":string", "# comment:comment"}));
}

// Reads "<language name>.hgl" from the directory the build names in NW_HIGHLIGHTERS_DIR. On
// failure it logs the problem and returns an empty definition, as definitionOf does.
HighlightDefinition shipped(const char* languageName)
{
    QString problem;
    const std::optional<HighlightDefinition> read = HighlightDefinition::load(
        QDir(QStringLiteral(NW_HIGHLIGHTERS_DIR)).filePath(QString::fromLatin1(languageName) + QStringLiteral(".hgl")),
        &problem);
    if (!read)
        qWarning() << problem;
    return read.value_or(HighlightDefinition());
}

// The RTF export (the clipboard's "Rtf Exportation", the document editor's source colouring) and
// the HTML export hold the whole text, each stretch in its style.
void TestHighlighting::exportsKeepTheTextAndItsColours()
{
    // The test text has a block comment across a line break, a CR LF ending, a tab, braces, a
    // backslash and characters outside Latin-1.
    const SyntaxStyler styler(definitionOf(cppDefinition));
    const QString source = QStringLiteral("if (a<b) /* x\n y */ return \"{\\}\";\r\n\tint \u00e9\u4e2d;");
    const QByteArray rtf = SyntaxExport::rtf(source, styler);
    QString read;
    QVERIFY(RtfReader::readExactText(rtf, read));
    // Reading the RTF back gives the same text with the CR LF turned into a single LF.
    QCOMPARE(read, QStringLiteral("if (a<b) /* x\n y */ return \"{\\}\";\n\tint \u00e9\u4e2d;"));
    const int keyword = styler.definition().styleNamed(u"keyword");
    // The colour table starts with an empty entry followed by black, so style n is written with
    // colour n + 1: the keyword "if" becomes "\cf<keyword+1>\b if" inside its own group.
    QVERIFY(rtf.contains("{\\cf" + QByteArray::number(keyword + 1) + "\\b if}"));
    QVERIFY(rtf.contains("{\\colortbl ;\\red0\\green0\\blue0;"));

    // The third argument becomes the page title and is HTML-escaped: "<", ">" and the quotes turn
    // into entities.
    const QString html = SyntaxExport::html(source, styler, QStringLiteral("a <b> \"c\""));
    QVERIFY(html.contains(QLatin1String("<title>a &lt;b&gt; &quot;c&quot;</title>")));
    // Spans use class "s" plus the style index, and "s1" is the comment style. The block comment
    // is split at the line break into one span per line.
    QVERIFY(html.contains(QStringLiteral("<span class=\"s%1\">if</span> (a&lt;b) <span class=\"s1\">/* x</span>\n"
                                         "<span class=\"s1\"> y */</span>")
                              .arg(keyword)));
}

void TestHighlighting::everyLanguageHasADefinition()
{
    for (int position = 0; position < SyntaxLanguages::count; ++position) {
        const SyntaxLanguage& language = SyntaxLanguages::at(position);
        // Each entry of the language table must have a shipped file whose [language] name equals
        // the entry's name; an unreadable file gives an empty name and fails.
        QCOMPARE(shipped(language.name).name, QString::fromLatin1(language.name));
    }
}

void TestHighlighting::shippedDefinitionsStyle_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("C++") << "C++ Source"
                         << "#include <x> // int" << QStringList{"#include:preprocessor", "// int:comment"};
    QTest::newRow("C++ code") << "C++ Source"
                              << "for (int i = 0; i < n; ++i) s += \"x\";"
                              << QStringList{"for:keyword", "int:type", "0:number", "\"x\":string"};
    QTest::newRow("Python") << "Python"
                            << "def f(x): return len(x)  # size"
                            << QStringList{"def:keyword", "return:keyword", "len:builtin", "# size:comment"};
    QTest::newRow("SQL in any case") << "SQL"
                                     << "Select COUNT(*) from t -- n"
                                     << QStringList{"Select:keyword", "COUNT:function", "from:keyword", "-- n:comment"};
    QTest::newRow("Delphi") << "Delphi"
                            << "begin { note } X := 'it''s'; end;"
                            << QStringList{"begin:keyword", "{ note }:comment", "'it''s':string", "end:keyword"};
    // "remove" starts with "rem" but stays unstyled, so a rem comment is only taken as a separate
    // word.
    QTest::newRow("Visual Basic rem") << "Visual Basic"
                                      << "Dim remove As Integer ' rem"
                                      << QStringList{"Dim:keyword", "As:keyword", "Integer:type", "' rem:comment"};
    QTest::newRow("HTML") << "HTML"
                          << "<p class=\"a\">x</p>"
                          << QStringList{"<p:tag", "class:attribute", "\"a\":string", ">:tag", "</p:tag", ">:tag"};
    // The plain text definition styles nothing, not even a keyword-like word, a number or a quoted
    // string.
    QTest::newRow("plain text") << "Text Files"
                                << "if 42 \"quoted\"" << QStringList{};
}

void TestHighlighting::shippedDefinitionsStyle()
{
    QFETCH(QString, language);
    QFETCH(QString, line);
    QFETCH(QStringList, shown);
    // The row's language name is turned into Latin-1 to build the file name for shipped.
    const SyntaxStyler styler(shipped(language.toLatin1().constData()));
    QCOMPARE(stretches(styler, line), shown);
}

// The global word list the build makes from the Hunspell dictionary: words alone (no affix
// flags), sorted, each once, none starting with a digit.
void TestHighlighting::shippedWordListIsOneWordALine()
{
    // NW_WORD_LIST is the path of the list the build made.
    QFile file(QStringLiteral(NW_WORD_LIST));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // SkipEmptyParts drops the empty piece after a final newline, so every entry has at least one
    // character and word.front() below is valid.
    const QStringList words = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(words.size() > 40000);
    for (const char* expected : {"apple", "function", "variable", "string"})
        QVERIFY(words.contains(QLatin1String(expected)));
    // Sorting a copy and removing duplicates gives the list back only if the file was already in
    // case-sensitive order with each word once.
    QStringList sorted = words;
    sorted.sort(Qt::CaseSensitive);
    sorted.removeDuplicates();
    QCOMPARE(sorted, words);
    for (const QString& word : words) {
        // The trimmed check comes before word.front(), so a word of blanks only fails there.
        if (word.contains(QLatin1Char('/')) || word.contains(QLatin1Char('\t')) || word.trimmed() != word ||
            word.front().isDigit())
            QFAIL(qPrintable(word));
    }
}

QTEST_GUILESS_MAIN(TestHighlighting)
#include "tst_highlighting.moc"
