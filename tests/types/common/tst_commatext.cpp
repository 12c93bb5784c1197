/*
 * Tests commaText and splitCommaText, which join and split a comma-separated line. Values holding
 * blanks, commas, quotes or tabs are quoted, and inner quotes are doubled. Each written row must
 * also split back to its values. The read rows cover input that splitCommaText accepts but
 * commaText would never produce.
 */
#include "types/common/CommaText.h"

#include <QTest>

using namespace nw;

class TestCommaText : public QObject
{
    Q_OBJECT

private slots:
    void commaTextIsWritten_data();
    void commaTextIsWritten();
    void commaTextIsRead_data();
    void commaTextIsRead();
};

void TestCommaText::commaTextIsWritten_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << QStringList{"a", "=B2*2", "3.5"} << "a,=B2*2,3.5";
    QTest::newRow("quoted when needed") << QStringList{"b c", "x,y", "q\"q", "t\tab"}
                                        << "\"b c\",\"x,y\",\"q\"\"q\",\"t\tab\"";
    // A lone empty value is quoted because an empty line splits to no values at all, as the read
    // rows show.
    QTest::newRow("one empty value") << QStringList{""} << "\"\"";
    // Among other values, an empty one needs no quotes because the commas keep its place.
    QTest::newRow("empty values among others") << QStringList{"a", "", "b", ""} << "a,,b,";
}

void TestCommaText::commaTextIsWritten()
{
    QFETCH(QStringList, values);
    QFETCH(QString, text);
    QCOMPARE(commaText(values), text);
    QCOMPARE(splitCommaText(text), values);
}

void TestCommaText::commaTextIsRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("values");

    // Outside quotes, a blank separates values just as a comma does.
    QTest::newRow("blank splits outside quotes")
        << "one two,\"three, four\"" << QStringList{"one", "two", "three, four"};
    QTest::newRow("doubled quotes") << "\"say \"\"hi\"\"\",x" << QStringList{"say \"hi\"", "x"};
    QTest::newRow("blanks around values") << "  a ,  b  " << QStringList{"a", "b"};
    QTest::newRow("trailing comma") << "a,b," << QStringList{"a", "b", ""};
    QTest::newRow("empty line") << "" << QStringList{};
    QTest::newRow("blank line") << "  \t " << QStringList{};
    QTest::newRow("lone comma") << "," << QStringList{"", ""};
    // Text that follows a closing quote starts a new value.
    QTest::newRow("text after a closing quote") << "\"a\"b,c" << QStringList{"a", "b", "c"};
    // A quote that is never closed runs to the end of the line.
    QTest::newRow("unterminated quote") << "x,\"open, end" << QStringList{"x", "open, end"};
}

void TestCommaText::commaTextIsRead()
{
    QFETCH(QString, text);
    QFETCH(QStringList, values);
    QCOMPARE(splitCommaText(text), values);
}

QTEST_GUILESS_MAIN(TestCommaText)
#include "tst_commatext.moc"
