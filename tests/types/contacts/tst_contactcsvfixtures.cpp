// Address books as other programs write them (tests/fixtures/contacts, made with those programs'
// layouts, encodings and separators), and what we write read by an independent reader
// (scripts/csv-rows: python3's csv module).
#include "ContactFields.h"
#include "ContactMoreFields.h"

#include "types/contacts/ContactCsv.h"
#include "types/contacts/ContactFile.h"

#include "store/CodePage.h"
#include "types/common/ExchangeFile.h"
#include "types/common/TextDecoding.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace nw;

namespace {

// Joins the fixture folder to the file name. The folder comes from a string-literal macro, so it
// and the "/" are concatenated when the program is compiled.
QString fixture(const char* name)
{
    return QStringLiteral(NW_CSV_FIXTURES_DIR "/") + QLatin1String(name);
}

// Flattens a contact into "field=value" strings from test::filled and test::moreFilled. A
// non-empty caption goes first, which is where the expected lists put it. The whole lists are
// compared, so a field the reader fills that a row does not name makes that row fail.
QStringList shown(const Contact& contact)
{
    QStringList fields = test::filled(contact) + test::moreFilled(contact.more);
    if (!contact.caption.isEmpty())
        fields.prepend(QStringLiteral("caption=") + contact.caption);
    return fields;
}

// One list per contact, in the order read, so the comparison also checks how many contacts there
// are and their order.
QList<QStringList> shown(const std::vector<Contact>& contacts)
{
    QList<QStringList> all;
    for (const Contact& contact : contacts)
        all << shown(contact);
    return all;
}

// The script's first output line gives encoding and columns. Each later line is one row, as a JSON
// object keyed by column header.
struct IndependentRead
{
    QString encoding;
    int columns = 0;
    QList<QJsonObject> rows;
};

// The file as python3's csv module reads it; skips the test when python3 cannot run.
std::optional<IndependentRead> readIndependently(const QString& path)
{
    // Uses /usr/bin/python3 when it exists; otherwise it leaves the lookup of python3 to the PATH.
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                 : QStringLiteral("python3");
    QProcess reader;
    reader.start(python, {QStringLiteral(NW_SCRIPTS_DIR "/csv-rows"), path});
    // Failing to start, running past 60 seconds or crashing gives nullopt, which the test turns
    // into a skip.
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    // A nonzero exit means python ran but the script failed. Its stderr is logged and an empty
    // read is returned, so the test fails on the encoding comparison instead of skipping.
    if (reader.exitCode() != 0) {
        qWarning().noquote() << reader.readAllStandardError();
        return IndependentRead{};
    }
    IndependentRead read;
    // Blank lines, such as the one after the final newline, are skipped.
    const QList<QByteArray> lines = reader.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines) {
        if (line.isEmpty())
            continue;
        // A line that is not valid JSON gives an empty object. As a row, that object lacks every
        // column the test checks.
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        // Until an encoding has been read, each line is taken as the header line; after that,
        // every line is one row.
        if (read.encoding.isEmpty()) {
            read.encoding = object.value(QStringLiteral("encoding")).toString();
            read.columns = object.value(QStringLiteral("columns")).toInt();
        } else {
            read.rows << object;
        }
    }
    return read;
}

} // namespace

class TestContactCsvFixtures : public QObject
{
    Q_OBJECT

private slots:
    void fixturesAreRead_data();
    void fixturesAreRead();
    void exportsAreReadIndependently_data();
    void exportsAreReadIndependently();
};

// Each row gives a fixture path, a code page and the expected contacts in shown() form. An empty
// code page leaves the encoding for readContactFile to settle. Multi-valued fields are expected
// joined with '|'.
void TestContactCsvFixtures::fixturesAreRead_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("codePage");
    QTest::addColumn<QList<QStringList>>("contacts");
    // The expected notes hold a semicolon and a line break inside one value, and the company holds
    // a comma. The file's separator is the semicolon.
    QTest::newRow("a spreadsheet in a European locale: semicolons, Windows-1252")
        << fixture("spreadsheet-semicolon.csv") << QString()
        << QList<QStringList>{{"name=Jürgen", "surname=Müller", "email=jm@example.de", "cell=+49 170 1234567",
                               "landLine=+49 30 1234567", "company=Müller GmbH, Berlin", "jobTitle=Geschäftsführer",
                               "notes=Zahlt 1,5 % Skonto;\nnur per Überweisung", "webPages=https://example.de",
                               "landLineType=work,voice"},
                              {"name=Renée", "surname=Ørsted", "company=Café Ørsted"}};
    QTest::newRow("a spreadsheet's Unicode text: UTF-16 behind its mark, tabs")
        << fixture("utf16-mark.csv") << QString()
        << QList<QStringList>{{"name=Łukasz", "surname=Żółć", "email=lukasz@example.pl", "landLine=+48 22 123 45 67",
                               "company=Żółć i Syn", "landLineType=work,voice"},
                              {"name=Ann", "surname=Lee", "email=ann@example.org", "company=Acme"}};
    // These contacts come back with only a caption and an e-mail, with no first or last name
    // filled.
    QTest::newRow("UTF-16 without a mark, by its NULs")
        << fixture("utf16-nomark.csv") << QString()
        << QList<QStringList>{{"caption=Σωκράτης Παππάς", "email=sokratis@example.gr"},
                              {"caption=Ann Lee", "email=ann@example.org"}};
    QTest::newRow("UTF-16 big-endian behind its mark")
        << fixture("utf16be-mark.csv") << QString()
        << QList<QStringList>{{"caption=Σωκράτης Παππάς", "email=sokratis@example.gr"},
                              {"caption=Ann Lee", "email=ann@example.org"}};
    // The only row that names a code page; the others pass an empty one.
    QTest::newRow("Shift-JIS, the encoding chosen")
        << fixture("shift-jis.csv") << QString("Shift_JIS")
        << QList<QStringList>{
               {"name=太郎", "surname=山田", "email=taro@example.jp", "cell=090-1234-5678", "city=東京都"},
               {"name=花子", "surname=鈴木", "email=hanako@example.jp", "cell=080-9876-5432", "city=大阪市"}};
    QTest::newRow("one column of e-mail addresses")
        << fixture("email-only.csv") << QString()
        << QList<QStringList>{{"email=ann@example.org"}, {"email=bo@example.com"}};
    // Both addresses come back as contacts, so the first line is taken as data and not as a
    // header.
    QTest::newRow("bare addresses without a header")
        << fixture("address-list.csv") << QString()
        << QList<QStringList>{{"email=ann@example.org"}, {"email=bo@example.com"}};
    // The date of birth is expected with backslashes between its parts. Two web pages are joined
    // by '|'. The extra work phone is kept as "type:number" in phones. The second contact has no
    // name fields, only a caption and a work landline.
    QTest::newRow("the mail client's export: trailing commas, notes over lines")
        << fixture("mail-client.csv") << QString()
        << QList<QStringList>{{"caption=Ann Lee",
                               "name=Ann",
                               "surname=Lee",
                               "dateOfBirth=1985\\03\\14",
                               "email=ann@example.org",
                               "cell=+44 7700 900123",
                               "landLine=+44 113 496 0001",
                               "fax=+44 113 496 0002",
                               "country=United Kingdom",
                               "province=West Yorkshire",
                               "city=Leeds",
                               "postCode=LS1 4AP",
                               "address=1 High Street\nFlat 2",
                               "emails=ann@work.example",
                               "nickname=Annie",
                               "company=Acme, Ltd.",
                               "department=Research",
                               "jobTitle=Engineer",
                               "notes=Met at the \"Leeds\" conference.\nLikes tea.",
                               "webPages=https://ann.example|https://acme.example",
                               "phones=work,voice:+44 113 496 0000",
                               "workStreet=Acme House\n2 Park Row",
                               "workCity=Leeds",
                               "workPostCode=LS1 5HD",
                               "workCountry=United Kingdom"},
                              {"caption=Acme Plumbing", "email=info@plumbing.example", "landLine=0113 496 0100",
                               "landLineType=work,voice"}};
    // The email types line up with the addresses: email plus the two entries of emails make three
    // addresses, matched by "work|home|home".
    QTest::newRow("the web address book's export: typed groups, lists")
        << fixture("web-address-book.csv") << QString()
        << QList<QStringList>{{"caption=Dr. Bo Ray Jr.",
                               "name=Bo",
                               "surname=Ray",
                               "dateOfBirth=1979\\11\\02",
                               "email=bo@work.example",
                               "cell=+1 202 555 0101",
                               "landLine=+1 202 555 0102",
                               "fax=+1 202 555 0104",
                               "skype=bo.ray",
                               "country=US",
                               "province=IL",
                               "city=Springfield",
                               "postCode=62701",
                               "address=1600 Main St\nSuite 5",
                               "emails=bo@home.example|bo@old.example",
                               "prefix=Dr.",
                               "middleName=Q.",
                               "suffix=Jr.",
                               "nickname=Bobby",
                               "company=Ray & Sons",
                               "department=Sales",
                               "jobTitle=Owner",
                               "notes=Two lines\nof notes",
                               "webPages=https://bo.example",
                               "landLineType=work,voice",
                               "faxType=work,fax",
                               "phones=work,voice:+1 202 555 0103",
                               "emailTypes=work|home|home",
                               "addressType=work"},
                              {"caption=Cy Ng", "name=Cy", "surname=Ng", "landLine=555 0200"}};
}

// Reads each fixture as CSV with the row's code page. On failure the reader's problem text is
// shown before the contacts are compared.
void TestContactCsvFixtures::fixturesAreRead()
{
    QFETCH(QString, path);
    QFETCH(QString, codePage);
    QFETCH(QList<QStringList>, contacts);
    const ContactFileRead read = readContactFile(path, ContactFileFormat::Csv, codePage);
    QVERIFY2(read.ok(), qPrintable(read.problem));
    QCOMPARE(shown(read.contacts), contacts);
}

// Row numbers count across all sources in order. In western, mail-client.csv gives rows 0 and 1
// and the spreadsheet gives rows 2 and 3, so "2|LAST NAME|Müller" is the spreadsheet's first
// contact. The expected encoding is the name python reports: cp1252 when every character fits,
// utf-8-sig otherwise and for the other two layouts.
void TestContactCsvFixtures::exportsAreReadIndependently_data()
{
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<ContactCsvLayout>("layout");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QStringList>("expected"); // "row|column|value", rows counted from 0

    const QStringList western{fixture("mail-client.csv"), fixture("spreadsheet-semicolon.csv")};
    // "1|HOME PHONE|" checks that the column is present and empty. The plumbing contact's landline
    // is typed work, so it lands under BUSINESS PHONE. The first contact's untyped landline goes
    // to HOME PHONE, and its "work,voice" entry from phones goes to BUSINESS PHONE.
    QTest::newRow("ours, every character in the code page")
        << western << ContactCsvLayout::nodewright << "cp1252"
        << QStringList{"0|NAME|Ann Lee",
                       "0|DOB|1985-03-14",
                       "0|BUSINESS PHONE|+44 113 496 0000",
                       "0|HOME PHONE|+44 113 496 0001",
                       "0|COMPANY|Acme, Ltd.",
                       "0|E-mail 2 Address|ann@work.example",
                       "0|BUSINESS STREET|Acme House\n2 Park Row",
                       "0|PERSONAL WEB PAGE|https://ann.example",
                       "0|NOTES|Met at the \"Leeds\" conference.\nLikes tea.",
                       "1|HOME PHONE|",
                       "1|BUSINESS PHONE|0113 496 0100",
                       "2|LAST NAME|Müller",
                       "3|COMPANY|Café Ørsted"};
    QTest::newRow("ours, beyond the code page")
        << QStringList{fixture("utf16-mark.csv")} << ContactCsvLayout::nodewright << "utf-8-sig"
        << QStringList{"0|LAST NAME|Żółć", "0|BUSINESS PHONE|+48 22 123 45 67", "0|COMPANY|Żółć i Syn"};
    // The mail layout splits the date of birth into year, month and day, with the month unpadded.
    // It splits an address at its line break into "Address" and "Address 2", and puts the second
    // '|'-joined web page under "Web Page 2".
    QTest::newRow("the mail client's") << western << ContactCsvLayout::mail << "utf-8-sig"
                                       << QStringList{"0|Display Name|Ann Lee",
                                                      "0|Birth Year|1985",
                                                      "0|Birth Month|3",
                                                      "0|Birth Day|14",
                                                      "0|Work Phone|+44 113 496 0000",
                                                      "0|Organization|Acme, Ltd.",
                                                      "0|Home Address|1 High Street",
                                                      "0|Home Address 2|Flat 2",
                                                      "0|Work Address 2|2 Park Row",
                                                      "0|Web Page 2|https://acme.example",
                                                      "2|Job Title|Geschäftsführer"};
    // The web address book's file gives rows 0 and 1, so the mail client's first contact is row 2.
    // Cy Ng has no birthday, so row 1's Birthday column is empty. Row 2's work address follows its
    // home address as "Address 2".
    QTest::newRow("the web address book's") << QStringList{fixture("web-address-book.csv"), fixture("mail-client.csv")}
                                            << ContactCsvLayout::web << "utf-8-sig"
                                            << QStringList{"0|Name|Dr. Bo Ray Jr.",
                                                           "0|Birthday|1979-11-02",
                                                           "0|Name Prefix|Dr.",
                                                           "0|Additional Name|Q.",
                                                           "0|E-mail 1 - Type|* Work",
                                                           "0|E-mail 3 - Value|bo@old.example",
                                                           "0|IM 1 - Service|Skype",
                                                           "0|Phone 1 - Type|Mobile",
                                                           "0|Phone 2 - Type|Work",
                                                           "0|Phone 2 - Value|+1 202 555 0102",
                                                           "0|Address 1 - Type|Work",
                                                           "0|Address 1 - Street|1600 Main St\nSuite 5",
                                                           "0|Organization 1 - Name|Ray & Sons",
                                                           "1|Birthday|",
                                                           "2|Birthday|1985-03-14",
                                                           "2|Address 2 - Type|Work",
                                                           "2|Address 2 - City|Leeds"};
}

// What we write, python3's csv module reads with the columns and values we meant; read by us
// again and written once more, it gives the same file.
void TestContactCsvFixtures::exportsAreReadIndependently()
{
    QFETCH(QStringList, sources);
    QFETCH(ContactCsvLayout, layout);
    QFETCH(QString, encoding);
    QFETCH(QStringList, expected);
    std::vector<Contact> contacts;
    for (const QString& source : sources) {
        // Read with no code page, so the encoding of each source is settled the same way as in
        // fixturesAreRead with an empty code page.
        const ContactFileRead read = readContactFile(source, ContactFileFormat::Csv);
        QVERIFY2(read.ok(), qPrintable(read.problem));
        contacts.insert(contacts.end(), read.contacts.begin(), read.contacts.end());
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("book.csv"));
    const QByteArray bytes = contactFileBytes(contacts, ContactFileFormat::Csv, layout);
    // writeExchangeFile gives a false result on success.
    QVERIFY(!writeExchangeFile(path, bytes));

    const std::optional<IndependentRead> read = readIndependently(path);
    if (!read)
        QSKIP("python3 cannot be run");
    QCOMPARE(read->encoding, encoding);
    // The writer must produce exactly one row per contact, even for values holding line breaks.
    QCOMPARE(read->rows.size(), qsizetype(contacts.size()));
    for (const QString& each : expected) {
        const QStringList parts = each.split(u'|');
        // QList::value gives an empty object for a row number out of range, so a bad row fails the
        // contains check instead of crashing.
        const QJsonObject& row = read->rows.value(parts[0].toInt());
        QVERIFY2(row.contains(parts[1]), qPrintable(parts[1]));
        QCOMPARE(row.value(parts[1]).toString(), parts[2]);
    }

    const ContactFileRead again = readContactFile(path, ContactFileFormat::Csv);
    QVERIFY2(again.ok(), qPrintable(again.problem));
    QCOMPARE(again.contacts.size(), contacts.size());
    const QByteArray twice = contactFileBytes(again.contacts, ContactFileFormat::Csv, layout);
    const ContactFileRead thrice = readContactsCsv(decodeExchangeBytes(twice).text);
    // Comparing against the contacts read back, not the sources, checks that one write and read
    // cycle is stable. The bytes written the second time are decoded and parsed directly by
    // readContactsCsv, with no file between them.
    QCOMPARE(shown(thrice.contacts), shown(again.contacts));
}

QTEST_MAIN(TestContactCsvFixtures)
#include "tst_contactcsvfixtures.moc"
