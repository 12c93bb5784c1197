/*
 * Exercises the contact CSV reader and writer end to end. readContactsCsv takes decoded text and
 * returns a ContactFileRead holding either contacts or a one-line problem. writeContactsCsv turns
 * contacts into bytes in a chosen layout, and decodeExchangeBytes or readExchangeText turn those
 * bytes back into text for reading. Results are compared through filled and moreFilled, which
 * flatten a Contact into field=value strings so that a failing row names the field that differs.
 * The fixtures and the three header strings give the shapes of files other programs write, and
 * most tests write and then read to prove round trips.
 */
#include "ContactFields.h"
#include "ContactMoreFields.h"

#include "types/contacts/ContactAddress.h"
#include "types/contacts/ContactCaption.h"
#include "types/contacts/ContactCsv.h"

#include "store/CodePage.h"
#include "types/common/CsvTable.h"
#include "types/common/ExchangeFile.h"
#include "types/common/TextDecoding.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace nw;

namespace {

using nw::test::filled;
using nw::test::moreFilled;

// Every field of the record and beyond, with numbers of every kind.
Contact everyField()
{
    Contact contact;
    contact.name = QStringLiteral("Ann");
    contact.surname = QStringLiteral("Lee");
    // The caption differs from the name plus surname here, so layoutsReadBack shows the caption
    // travels on its own.
    contact.caption = QStringLiteral("Dr Ann Lee");
    contact.dateOfBirth = QStringLiteral("1985\\03\\14");
    contact.email = QStringLiteral("ann@example.org");
    contact.emails = QStringList{QStringLiteral("ann@work.example"), QStringLiteral("ann@old.example")};
    contact.cell = QStringLiteral("07700 900123");
    contact.landLine = QStringLiteral("0113 496 0001");
    contact.fax = QStringLiteral("0113 496 0002");
    contact.pager = QStringLiteral("555");
    contact.icq = QStringLiteral("12345");
    contact.msn = QStringLiteral("ann@msn.example");
    contact.skype = QStringLiteral("ann.lee");
    // setAddressText fills the address from plain lines, and filled shows it back through
    // addressText, so comparisons see the same two lines.
    setAddressText(contact, QStringLiteral("1 High Street\nFlat 2"));
    contact.city = QStringLiteral("Leeds");
    contact.province = QStringLiteral("West Yorkshire");
    contact.postCode = QStringLiteral("LS1 4AP");
    contact.country = QStringLiteral("United Kingdom");
    ContactMore& more = contact.more;
    more.prefix = QStringLiteral("Dr");
    more.middleName = QStringLiteral("Q.");
    more.suffix = QStringLiteral("PhD");
    more.nickname = QStringLiteral("Annie");
    more.company = QStringLiteral("Acme, Ltd.");
    more.department = QStringLiteral("Research");
    more.jobTitle = QStringLiteral("Engineer");
    // Quotes and a line break in the notes force the writer to quote the field and double the
    // quotes.
    more.notes = QStringLiteral("Likes \"tea\".\nTwo lines.");
    more.webPages = QStringList{QStringLiteral("https://ann.example"), QStringLiteral("https://acme.example")};
    // Each phone entry is a type list, a colon, then the number, the same shape the reader
    // produces for phones in fieldsBeyondTheRecordAreRead.
    more.phones = QStringList{QStringLiteral("work,voice:0113 496 0000"), QStringLiteral("work,fax:0113 496 0003")};
    more.emailTypes = QStringList{QStringLiteral("home"), QStringLiteral("work")};
    more.workStreet = QStringLiteral("Acme House\n2 Park Row");
    more.workCity = QStringLiteral("Leeds");
    more.workRegion = QStringLiteral("West Yorkshire");
    more.workPostCode = QStringLiteral("LS1 5HD");
    more.workCountry = QStringLiteral("United Kingdom");
    return contact;
}

// Holds only record fields, with a comma in the surname, quotes in skype and a comma plus a line
// break in the address, so its written row needs quoting in three places; it has no caption, so
// the written whole name is built from the names.
Contact fullContact()
{
    Contact contact;
    contact.name = QStringLiteral("Zo\u00eb");
    contact.surname = QStringLiteral("O'Neil, Jr.");
    contact.dateOfBirth = QStringLiteral("1970\\05\\01");
    contact.email = QStringLiteral("zoe@example.org");
    contact.cell = QStringLiteral("07700 900123");
    contact.landLine = QStringLiteral("0113 496 0000");
    contact.fax = QStringLiteral("0113 496 0001");
    contact.icq = QStringLiteral("12345");
    contact.msn = QStringLiteral("zoe@msn.example");
    contact.skype = QStringLiteral("zoe \"z\" oneil");
    contact.pager = QStringLiteral("555");
    contact.country = QStringLiteral("England");
    contact.province = QStringLiteral("West Yorkshire");
    contact.city = QStringLiteral("Leeds");
    contact.postCode = QStringLiteral("LS1 4AP");
    setAddressText(contact, QStringLiteral("Flat 2\n1 High Street, Headingley"));
    return contact;
}

// Every header name is quoted and the line ends in CR LF.
const char* const mailProgramHeader =
    "\"Title\",\"First Name\",\"Middle Name\",\"Last Name\",\"Suffix\",\"Company\",\"Home Street\","
    "\"Home Street 2\",\"Home City\",\"Home State\",\"Home Postal Code\",\"Home Country/Region\",\"Home Fax\","
    "\"Home Phone\",\"Mobile Phone\",\"Pager\",\"Birthday\",\"E-mail Address\",\"E-mail 2 Address\",\"Notes\"\r\n";

// The header ends in a comma, which leaves an unnamed last column that every data row must also
// fill.
const char* const mailClientHeader =
    "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email,Screen Name,Work Phone,Home Phone,"
    "Fax Number,Pager Number,Mobile Number,Home Address,Home Address 2,Home City,Home State,Home ZipCode,"
    "Home Country,Work Address,Birth Year,Birth Month,Birth Day,Notes,\r\n";

// Columns come in numbered Type and Value groups, and a single cell can hold several values joined
// by " ::: ".
const char* const webHeader =
    "Name,Given Name,Additional Name,Family Name,Birthday,Notes,Group Membership,E-mail 1 - Type,E-mail 1 - Value,"
    "E-mail 2 - Type,E-mail 2 - Value,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,"
    "Phone 3 - Type,Phone 3 - Value,Address 1 - Type,Address 1 - Formatted,Address 1 - Street,Address 1 - City,"
    "Address 1 - Region,Address 1 - Postal Code,Address 1 - Country\r\n";

} // namespace

class TestContactCsv : public QObject
{
    Q_OBJECT

private slots:
    void filesAreRead_data();
    void filesAreRead();
    void datesOfBirthAreRead_data();
    void datesOfBirthAreRead();
    void unknownHeadersAreRefused_data();
    void unknownHeadersAreRefused();
    void quoteLeftOpenIsRefusedWithItsLine_data();
    void quoteLeftOpenIsRefusedWithItsLine();
    void writtenFileHasTheColumnsOfTheMailProgram();
    void writtenContactsReadBack();
    void wholeNameIsTheCaption_data();
    void wholeNameIsTheCaption();
    void encodingsAreReadThroughTheExchangeFile_data();
    void encodingsAreReadThroughTheExchangeFile();
    void separatorsAreFound_data();
    void separatorsAreFound();
    void headersAreMatchedLoosely_data();
    void headersAreMatchedLoosely();
    void fieldsBeyondTheRecordAreRead_data();
    void fieldsBeyondTheRecordAreRead();
    void layoutsReadBack_data();
    void layoutsReadBack();
    void ourLayoutTakesUtf8OnlyWhenNeeded();
    void layoutsAreNamed();
};

void TestContactCsv::filesAreRead_data()
{
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QList<QStringList>>("contacts");

    // Quoted fields hold commas, CR LF and doubled quotes. The two street cells join with a line
    // break into one address. Home Fax goes to fax and Mobile Phone to cell, and 5/1/1970 is read
    // month first into the stored 1970\05\01.
    QTest::newRow("mail program: every value quoted, commas and line breaks inside")
        << QString::fromUtf8(
               QByteArray(mailProgramHeader) +
               "\"\",\"Ann\",\"\",\"Lee, MBE\",\"\",\"Acme\",\"Flat 2\r\n1 High St\",\"Rear\",\"Leeds\","
               "\"W Yorks\",\"LS1 4AP\",\"England\",\"0113 1\",\"0113 2\",\"07700 3\",\"555\",\"5/1/1970\","
               "\"ann@example.org\",\"ann@work.example\",\"Met at \"\"Acme\"\"\"\r\n")
        << QList<QStringList>{{"name=Ann", "surname=Lee, MBE", "dateOfBirth=1970\\05\\01", "email=ann@example.org",
                               "cell=07700 3", "landLine=0113 2", "fax=0113 1", "pager=555", "country=England",
                               "province=W Yorks", "city=Leeds", "postCode=LS1 4AP", "address=Flat 2\n1 High St\nRear",
                               "emails=ann@work.example"}};
    // Header names match regardless of letter case and surrounding blanks, and a DOB already in
    // the stored form is kept as it is.
    QTest::newRow("header in other cases and blanks, messengers and DOB")
        << "FIRST NAME, last name ,E-MAIL address,home icq,HOME MSN,Home Skype,dob\n"
           "Ann,Lee,ann@example.org,12345,ann@msn.example,ann.lee,1970\\05\\01\n"
        << QList<QStringList>{{"name=Ann", "surname=Lee", "dateOfBirth=1970\\05\\01", "email=ann@example.org",
                               "icq=12345", "msn=ann@msn.example", "skype=ann.lee"}};
    // Values keep their blanks, and empty cells add no field.
    QTest::newRow("only the identifying columns, blanks kept in values")
        << "First Name,Last Name,E-mail Address\r\n Ann ,,\r\n"
        << QList<QStringList>{{"name= Ann "}};
    // A row of empty cells and a blank line give no contact, while the short row "Ann" is read
    // with its missing cells empty.
    QTest::newRow("empty rows skipped, short rows padded, a row of only an e-mail")
        << "First Name,Last Name,E-mail Address,Home City\r\n,,,\r\n\r\nAnn\r\n,,bo@example.org\r\n,\r\n"
        << QList<QStringList>{{"name=Ann"}, {"email=bo@example.org"}};
    // Company has no place among the record fields filled shows, yet its non-empty cell still
    // makes a contact, which appears as an empty list.
    QTest::newRow("a row of only unknown columns still gives a contact")
        << "First Name,Last Name,E-mail Address,Company\r\n,,,Acme\r\n"
        << QList<QStringList>{QStringList()};
    // When two columns map to the same field, the first is read: Ann, not Other.
    QTest::newRow("a column named twice is read from the first")
        << "First Name,Last Name,E-mail Address,first name\r\nAnn,Lee,,Other\r\n"
        << QList<QStringList>{{"name=Ann", "surname=Lee"}};
    // A header with no data rows succeeds with no contacts, unlike an empty file, which
    // unknownHeadersAreRefused shows is refused.
    QTest::newRow("header alone") << "First Name,Last Name,E-mail Address\r\n" << QList<QStringList>{};

    // In the first row, Work Phone 0113 9 does not take the land line because Home Phone fills it,
    // and the three birth parts make 1970\05\01. The second row has only a display name and a
    // birth date missing its month: the name becomes the caption, which filled does not show, and
    // no date is stored.
    QTest::newRow("mail client: trailing commas, display name, second address line, birth parts")
        << QString::fromUtf8(QByteArray(mailClientHeader) +
                             "Ann,Lee,Ann Lee,,ann@example.org,ann@work.example,,0113 9,0113 2,0113 1,555,07700 3,"
                             "1 High St,Flat 2,Leeds,W Yorks,LS1 4AP,England,,1970,5,1,,\r\n"
                             ",,Acme Plumbing,,,,,,,,,,,,,,,,,1970,,1,,\r\n")
        << QList<QStringList>{{"name=Ann", "surname=Lee", "dateOfBirth=1970\\05\\01", "email=ann@example.org",
                               "cell=07700 3", "landLine=0113 2", "fax=0113 1", "pager=555", "country=England",
                               "province=W Yorks", "city=Leeds", "postCode=LS1 4AP", "address=1 High St\nFlat 2",
                               "emails=ann@work.example"},
                              {}};

    // Rows come back sorted by Name descending, without regard to letter case and with ties kept
    // in file order: Cy, Bo Ray, then ann before Ann. Inside a cell, " ::: " splits values: the
    // first e-mail becomes email and the rest join emails, and the first mobile fills cell. A
    // birthday with no year, such as --03-02, stores no date.
    QTest::newRow("web address book: typed phones, lists, ordered by Name descending")
        << QString::fromUtf8(QByteArray(webHeader) +
                             "Bo Ray,Bo,,Ray,--03-02,,,* Home,bo@example.org ::: bo@home.example,Work,bo@work.example,"
                             "Mobile,07700 1 ::: 07700 2,Home Fax,0113 1,Work,0113 2,Home,,\"1 Low St\nLeeds\",Leeds,"
                             ",LS2,UK\r\n"
                             "ann,Ann,,Lee,1970-05-01,,,,,,,Pager,555,Home,0113 3,Mobile,07700 4,,\"Flat 2\",,,,,\r\n"
                             "Cy,,,,,,,,,,,Work Fax,0113 5,,,,,,,,,,,\r\n"
                             "Ann,Ann,,Ng,,,,,,,,,,,,,,,,,,,,\r\n")
        << QList<QStringList>{{"fax=0113 5"},
                              {"name=Bo", "surname=Ray", "email=bo@example.org", "cell=07700 1", "landLine=0113 2",
                               "fax=0113 1", "country=UK", "city=Leeds", "postCode=LS2", "address=1 Low St\nLeeds",
                               "emails=bo@home.example|bo@work.example"},
                              {"name=Ann", "surname=Lee", "dateOfBirth=1970\\05\\01", "cell=07700 4", "landLine=0113 3",
                               "pager=555", "address=Flat 2"},
                              {"name=Ann", "surname=Ng"}};
    // The reader takes "Label" where older exports say "Type", and it takes the Formatted address
    // cell.
    QTest::newRow("newer web address book: first and last name, labels, formatted address")
        << "First Name,Last Name,Birthday,Phone 1 - Label,Phone 1 - Value,Address 1 - Formatted\r\n"
           "Ann,Lee,--05-01,Mobile,07700 1,\"1 High St\nLeeds\"\r\n"
        << QList<QStringList>{{"name=Ann", "surname=Lee", "cell=07700 1", "address=1 High St\nLeeds"}};
    // With no Name column there is nothing to sort by, so rows keep file order.
    QTest::newRow("file order without a Name column")
        << "First Name,Last Name,E-mail Address\r\nAnn,,\r\nCy,,\r\nBo,,\r\n"
        << QList<QStringList>{{"name=Ann"}, {"name=Cy"}, {"name=Bo"}};
}

void TestContactCsv::filesAreRead()
{
    QFETCH(QString, csv);
    QFETCH(QList<QStringList>, contacts);
    const ContactFileRead read = readContactsCsv(csv);
    QVERIFY2(read.ok(), qPrintable(read.problem));
    QCOMPARE(filled(read.contacts), contacts);
}

void TestContactCsv::datesOfBirthAreRead_data()
{
    QTest::addColumn<QString>("dob");
    QTest::addColumn<QString>("birthday");
    QTest::addColumn<QDate>("date");

    QTest::newRow("ours") << "1970\\05\\01"
                          << "" << QDate(1970, 5, 1);
    QTest::newRow("ours with a time") << "1970\\05\\01 13:45:00"
                                      << "" << QDate(1970, 5, 1);
    QTest::newRow("ours without leading zeros") << "1970\\5\\1"
                                                << "" << QDate(1970, 5, 1);
    QTest::newRow("year-month-day") << "1970-05-01"
                                    << "" << QDate(1970, 5, 1);
    QTest::newRow("the program's birthday, month first") << ""
                                                         << "5/1/1970" << QDate(1970, 5, 1);
    // 0/0/00 stands for no birthday and must give an empty date rather than a failed read.
    QTest::newRow("the program's empty birthday") << ""
                                                  << "0/0/00" << QDate();
    QTest::newRow("DOB before birthday") << "1980\\12\\31"
                                         << "5/1/1970" << QDate(1980, 12, 31);
    QTest::newRow("birthday when DOB does not read") << "someday"
                                                     << "5/1/1970" << QDate(1970, 5, 1);
    QTest::newRow("no such day") << "1970\\02\\30"
                                 << "" << QDate();
    // A time part is allowed but must be valid itself; hour 25 rejects the whole value.
    QTest::newRow("no such time") << "1970\\05\\01 25:00:00"
                                  << "" << QDate();
    // Birthday is read month first only, so 31/12/1970 would be month 31 and gives nothing.
    QTest::newRow("day first does not read") << ""
                                             << "31/12/1970" << QDate();
    // Year 0 is refused even though the form matches.
    QTest::newRow("year 0") << "0000\\01\\01"
                            << "" << QDate();
    QTest::newRow("mixed separators") << "1970\\05-01"
                                      << "" << QDate();
}

// Whatever form a date has in the file, the contact holds it as we write it, or not at all.
void TestContactCsv::datesOfBirthAreRead()
{
    QFETCH(QString, dob);
    QFETCH(QString, birthday);
    QFETCH(QDate, date);
    // writeCsvRows builds a one-contact file so that each case varies only the DOB and Birthday
    // cells. DOB is tried first, and Birthday only when DOB is empty or does not read.
    const ContactFileRead read = readContactsCsv(writeCsvRows(
        {{"First Name", "Last Name", "E-mail Address", "DOB", "Birthday"}, {"Ann", "", "", dob, birthday}}));
    QVERIFY2(read.ok(), qPrintable(read.problem));
    QCOMPARE(read.contacts.size(), std::size_t(1));
    const QString stored = read.contacts.front().dateOfBirth;
    // A valid date is stored as yyyy\MM\dd, so 1970\5\1 becomes 1970\05\01; every other case
    // stores an empty string.
    QCOMPARE(stored, date.isValid() ? date.toString(QStringLiteral("yyyy\\MM\\dd")) : QString());
}

void TestContactCsv::unknownHeadersAreRefused_data()
{
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QString>("problem");

    // The problem quotes the header names the file has, so the user sees why it was not taken as
    // contacts.
    QTest::newRow("a spreadsheet, its columns named") << "Date,Amount,Payee\r\n2024-01-02,3.50,Ann\r\n"
                                                      << "it has \"Date\", \"Amount\", \"Payee\", while";
    QTest::newRow("what is needed named") << "Date;Amount\r\n"
                                          << "\"First Name\" or \"Last Name\"";
    // Name with Price is refused; the message says a whole-name column needs a phone or address
    // column beside it.
    QTest::newRow("a whole name without a phone or an address") << "Name,Price\r\nBolt,0.10\r\n"
                                                                << "\"Name\" with a phone or address column";
    // Only the first line is taken as the header, so known names in a later row do not make the
    // file readable.
    QTest::newRow("the names as a data row, not a header") << "Item,Price\r\nFirst Name,Last Name,E-mail Address\r\n"
                                                           << "it has \"Item\", \"Price\"";
    // Line breaks in a header name are shown as a blank to keep the problem on one line. Only the
    // first twelve names are listed and the rest are counted: A to K plus "L M" make twelve, so N
    // and O become "and 2 more".
    QTest::newRow("many columns, a line break in one") << "A,B,C,D,E,F,G,H,I,J,K,\"L\nM\",N,O\r\n"
                                                       << "\"L M\", and 2 more";
    // An empty file and a file of blank lines both report that they are empty, not that a header
    // is missing.
    QTest::newRow("empty") << ""
                           << "empty";
    QTest::newRow("blank lines only") << "\r\n\r\n"
                                      << "empty";
}

void TestContactCsv::unknownHeadersAreRefused()
{
    QFETCH(QString, csv);
    QFETCH(QString, problem);
    const ContactFileRead read = readContactsCsv(csv);
    QVERIFY(!read.ok());
    QVERIFY2(read.problem.contains(problem), qPrintable(read.problem));
    // The problem is shown on a single line, so no case may put a line break into it.
    QVERIFY(!read.problem.contains(u'\n'));
    QVERIFY(read.contacts.empty());
}

void TestContactCsv::quoteLeftOpenIsRefusedWithItsLine_data()
{
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QString>("line");
    const QString header = QStringLiteral("First Name,Last Name,E-mail Address\r\n");
    QTest::newRow("in the last row") << header + "Ann,Lee,ann@example.org\r\nBo,\"Smith,bo@example.org\r\n"
                                     << "line 3";
    // The quoted address spans lines 2 and 3 and closes; the next quote opens on line 4.
    QTest::newRow("after a quoted line break") << header + "Ann,Lee,\"a\r\nb\"\r\n\"Cy,Ng,cy@example.org\r\nDi,Ek,d\r\n"
                                               << "line 4";
    QTest::newRow("in the header") << "\"First Name,Last Name,E-mail Address\r\nAnn,Lee,a\r\n"
                                   << "line 1";
}

// Taking the rest of the file into one field would import a contact holding every row after it.
void TestContactCsv::quoteLeftOpenIsRefusedWithItsLine()
{
    QFETCH(QString, csv);
    QFETCH(QString, line);
    const ContactFileRead read = readContactsCsv(csv);
    QVERIFY(read.contacts.empty());
    // The line reported is where the unclosed quote opens, and line breaks inside earlier quoted
    // fields are counted.
    QVERIFY2(read.problem.contains(line + QStringLiteral(" has no closing quote")), qPrintable(read.problem));
}

void TestContactCsv::writtenFileHasTheColumnsOfTheMailProgram()
{
    Contact bare;
    bare.surname = QStringLiteral("Lee");
    // bare has only a surname, to show that empty fields still take their columns.
    const QByteArray bytes = writeContactsCsv({fullContact(), bare});

    // Every character fits the code page the program's readers take: no mark to misread.
    QVERIFY(bytes.startsWith("FIRST NAME,"));
    const QString text = fromCodePage(bytes);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 4); // header, two contacts, nothing after the last CR LF
    QCOMPARE(lines[0],
             QStringLiteral("FIRST NAME,LAST NAME,MIDDLE NAME,NAME,NICKNAME,E-MAIL ADDRESS,HOME STREET,HOME CITY,"
                            "HOME POSTAL CODE,HOME STATE,HOME COUNTRY/REGION,HOME PHONE,HOME FAX,MOBILE PHONE,"
                            "PERSONAL WEB PAGE,BUSINESS STREET,BUSINESS CITY,BUSINESS POSTAL CODE,BUSINESS STATE,"
                            "BUSINESS COUNTRY/REGION,BUSINESS WEB PAGE,BUSINESS PHONE,BUSINESS FAX,PAGER,COMPANY,"
                            "JOB TITLE,DEPARTMENT,OFFICE LOCATION,NOTES,Home ICQ,Home Msn,Home Skype,DOB"));
    // NAME gets a whole name built from the first name and surname because the contact has no
    // caption. The date is written year-month-day rather than in the stored backslash form. Fields
    // holding commas, line breaks or quotes are quoted, with inner quotes doubled.
    QCOMPARE(lines[1], QStringLiteral("Zo\u00eb,\"O'Neil, Jr.\",,\"Zo\u00eb O'Neil, Jr.\",,zoe@example.org,"
                                      "\"Flat 2\n1 High Street, Headingley\",Leeds,LS1 4AP,West Yorkshire,England,"
                                      "0113 496 0000,0113 496 0001,07700 900123,,,,,,,,,,555,,,,,,12345,"
                                      "zoe@msn.example,\"zoe \"\"z\"\" oneil\",1970-05-01"));
    // With only a surname, FIRST NAME is empty and NAME is built from the surname alone;
    // ",Lee,,Lee" is four fields, and the 29 commas bring the row to 33.
    QCOMPARE(lines[2], QStringLiteral(",Lee,,Lee") + QString(29, u','));
    QVERIFY(lines[3].isEmpty());
    // A CR appears only as part of CR LF, so the line break inside the address is written as LF
    // alone.
    QVERIFY(!text.contains(QRegularExpression(QStringLiteral("\r(?!\n)"))));
    // Every row parses back to 33 fields, including the one whose address holds a line break.
    for (const QStringList& row : readCsvRows(text))
        QCOMPARE(row.size(), 33);
}

// What we write reads back the same in every field the file carries; the photo is not carried,
// and a contact empty in every carried field gives no row back.
void TestContactCsv::writtenContactsReadBack()
{
    // list adds a second e-mail and a photo. No column carries the photo, so onlyPhoto writes an
    // empty row that does not come back.
    Contact list = fullContact();
    list.emails = QStringList{QStringLiteral("zoe@home.example")};
    list.image = QByteArray("\xFF\xD8\xFF", 3);
    Contact blanks;
    blanks.name = QStringLiteral(" Bo ");
    blanks.city = QStringLiteral("\"Quoted\"");
    // Blanks around the name, quotes in the city and leading empty lines in the address must all
    // survive the trip.
    setAddressText(blanks, QStringLiteral("\n\nThird line"));
    Contact onlyPhoto;
    onlyPhoto.image = list.image;

    const ContactFileRead read = readContactsCsv(decodeExchangeBytes(writeContactsCsv({list, onlyPhoto, blanks})).text);
    QVERIFY2(read.ok(), qPrintable(read.problem));
    Contact carried = fullContact();
    carried.emails = list.emails;
    // Three contacts are written but two come back, because onlyPhoto is gone.
    QCOMPARE(filled(read.contacts), (QList<QStringList>{filled(carried), filled(blanks)}));
    // The address is also compared in its stored form, not only as the plain text filled shows.
    QCOMPARE(read.contacts.front().addressRtf, carried.addressRtf);
    // The file holds 1970-05-01, and the contact gets it back in the stored backslash form.
    QCOMPARE(QDate::fromString(read.contacts.front().dateOfBirth, QStringLiteral("yyyy\\MM\\dd")), QDate(1970, 5, 1));
}

void TestContactCsv::wholeNameIsTheCaption_data()
{
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("names");
    // A Name cell becomes the caption and is not copied into the first name. The first row has the
    // caption Lee Family and no name, and the second, with Name empty, has no caption.
    QTest::newRow("mail program") << "First Name,Last Name,Name,E-mail Address\r\n,Lee,Lee Family,\r\nAnn,Lee,,\r\n"
                                  << QStringList{"Lee Family", ""} << QStringList{"", "Ann"};
    QTest::newRow("mail client") << QString::fromUtf8(QByteArray(mailClientHeader) +
                                                      ",,Acme Plumbing,,,,,,,,,,,,,,,,,,,,,\r\n")
                                 << QStringList{"Acme Plumbing"} << QStringList{""};
    QTest::newRow("web address book") << "Name,Given Name,Family Name,Phone 1 - Value\r\nCy Ng,,,555\r\n"
                                      << QStringList{"Cy Ng"} << QStringList{""};
}

// The whole name names the item; written into the first name it would come back as one.
void TestContactCsv::wholeNameIsTheCaption()
{
    QFETCH(QString, csv);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, names);
    const ContactFileRead read = readContactsCsv(csv);
    QVERIFY2(read.ok(), qPrintable(read.problem));
    QStringList readCaptions, readNames;
    for (const Contact& contact : read.contacts) {
        readCaptions << contact.caption;
        readNames << contact.name;
    }
    QCOMPARE(readCaptions, captions);
    QCOMPARE(readNames, names);

    // Written and read again, the caption stays the caption (one made of the names without it)
    // and the names stay as they were.
    const ContactFileRead again = readContactsCsv(decodeExchangeBytes(writeContactsCsv(read.contacts)).text);
    QCOMPARE(filled(again.contacts), filled(read.contacts));
    // The loop indexes both lists, and the comparison of filled lists above has already shown they
    // are the same length.
    for (std::size_t i = 0; i < again.contacts.size(); ++i)
        QCOMPARE(again.contacts[i].caption, formattedName(read.contacts[i]));
}

void TestContactCsv::encodingsAreReadThroughTheExchangeFile_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray header("First Name,Last Name,E-mail Address\r\n");
    // \xEB on its own is not valid UTF-8, so this row goes the code-page way; the next two rows
    // carry the same name as UTF-8.
    QTest::newRow("Windows-1252") << header + "Zo\xEB,Lee,zoe@example.org\r\n";
    QTest::newRow("UTF-8") << header + "Zo\xC3\xAB,Lee,zoe@example.org\r\n";
    QTest::newRow("UTF-8 with its mark") << utf8Mark.toByteArray() + header + "Zo\xC3\xAB,Lee,zoe@example.org\r\n";
    // These bytes are whatever writeContactsCsv emits for fullContact, so the row follows the
    // writer's choice of encoding.
    QTest::newRow("ours") << writeContactsCsv({fullContact()});
}

void TestContactCsv::encodingsAreReadThroughTheExchangeFile()
{
    QFETCH(QByteArray, bytes);
    // readExchangeText takes a path, so the bytes go through a real file, which QTemporaryDir
    // removes when it goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("contacts.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // write returns the number of bytes written, so a short write fails here rather than later as
    // a confusing parse.
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();

    QString problem;
    // A failed read comes back as an empty optional, with the reason in problem.
    const std::optional<QString> text = readExchangeText(path, problem);
    QVERIFY2(text, qPrintable(problem));
    const ContactFileRead read = readContactsCsv(*text);
    QVERIFY2(read.ok(), qPrintable(read.problem));
    QCOMPARE(read.contacts.size(), std::size_t(1));
    QCOMPARE(read.contacts.front().name, QStringLiteral("Zo\u00eb"));
}

void TestContactCsv::separatorsAreFound_data()
{
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QStringList>("contact");

    QTest::newRow("comma") << "First Name,Last Name,Company\r\nAnn,Lee,\"Acme; Ltd\"\r\n"
                           << QStringList{"name=Ann", "surname=Lee", "company=Acme; Ltd"};
    // The header has semicolons and no commas, so commas in the values are plain text and need no
    // quotes.
    QTest::newRow("semicolon, commas in values unquoted")
        << "First Name;Last Name;Company;Notes\r\nAnn;Lee, MBE;Acme, Ltd;\"a;b\"\r\n"
        << QStringList{"name=Ann", "surname=Lee, MBE", "company=Acme, Ltd", "notes=a;b"};
    QTest::newRow("tab") << "First Name\tLast Name\tCompany\nAnn\tLee, MBE\tAcme; Ltd\n"
                         << QStringList{"name=Ann", "surname=Lee, MBE", "company=Acme; Ltd"};
    // The quoted first header name holds a comma but the semicolon still separates. That name does
    // not match Last Name, so the surname comes from the third column, not from x.
    QTest::newRow("semicolon, a quoted header name holding a comma")
        << "\"Last Name, or family\";First Name;Last Name\r\nx;Ann;Lee\r\n"
        << QStringList{"name=Ann", "surname=Lee"};
    // A single column has no separator at all, and the file still reads.
    QTest::newRow("one column") << "E-mail Address\r\nann@example.org\r\n" << QStringList{"email=ann@example.org"};
}

// A spreadsheet in a locale whose decimal mark is the comma separates by semicolons; some exports
// by tabs. The header's own separator says which, whatever the values hold.
void TestContactCsv::separatorsAreFound()
{
    QFETCH(QString, csv);
    QFETCH(QStringList, contact);
    const ContactFileRead read = readContactsCsv(csv);
    QVERIFY2(read.ok(), qPrintable(read.problem));
    QCOMPARE(read.contacts.size(), std::size_t(1));
    // Record fields and extra fields are compared as one list, so company and notes are checked
    // too.
    QCOMPARE(filled(read.contacts.front()) + moreFilled(read.contacts.front().more), contact);
}

void TestContactCsv::headersAreMatchedLoosely_data()
{
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QList<QStringList>>("contacts");

    QTest::newRow("name and e-mail") << "Name,E-mail\r\nAnn Lee,ann@example.org\r\n"
                                     << QList<QStringList>{{"caption=Ann Lee", "email=ann@example.org"}};
    // Letter case, outer blanks, underscores, a hyphen and a doubled blank in header names do not
    // stop a match. The business phone fills the empty land line and records its type as
    // work,voice.
    QTest::newRow("cases, blanks, underscores")
        << "  FIRST_NAME ,last name, e-mail  ADDRESS ,BUSINESS-PHONE\r\nAnn,Lee,ann@example.org,0113 1\r\n"
        << QList<QStringList>{
               {"name=Ann", "surname=Lee", "email=ann@example.org", "landLine=0113 1", "landLineType=work,voice"}};
    QTest::newRow("e-mail alone") << "Email\r\nann@example.org\r\n bo@example.com \r\n"
                                  << QList<QStringList>{{"email=ann@example.org"}, {"email=bo@example.com"}};
    // With no header at all, a file whose lines are addresses is read as one e-mail per line.
    QTest::newRow("bare addresses, no header")
        << "ann@example.org\nbo@example.com\n"
        << QList<QStringList>{{"email=ann@example.org"}, {"email=bo@example.com"}};
    // Full Name gives captions but does not sort, so Cy stays before Al, and a plain Phone fills
    // the land line with the type voice.
    QTest::newRow("whole name and phone, in file order")
        << "Full Name;Phone\r\nCy Ng;555\r\nAl Bo;556\r\n"
        << QList<QStringList>{{"caption=Cy Ng", "landLine=555", "landLineType=voice"},
                              {"caption=Al Bo", "landLine=556", "landLineType=voice"}};
    QTest::newRow("the same column twice under two spellings")
        << "E-mail Address,Email Address,E-mail 2 Address\r\na@example.org,b@example.org,c@example.org\r\n"
        << QList<QStringList>{{"email=a@example.org", "emails=c@example.org"}};
}

void TestContactCsv::headersAreMatchedLoosely()
{
    QFETCH(QString, csv);
    QFETCH(QList<QStringList>, contacts);
    const ContactFileRead read = readContactsCsv(csv);
    QVERIFY2(read.ok(), qPrintable(read.problem));
    QList<QStringList> shown;
    for (const Contact& contact : read.contacts) {
        QStringList fields = filled(contact) + moreFilled(contact.more);
        // filled does not show the caption, so it is prepended to check whole-name columns.
        if (!contact.caption.isEmpty())
            fields.prepend(QStringLiteral("caption=") + contact.caption);
        shown << fields;
    }
    QCOMPARE(shown, contacts);
}

void TestContactCsv::fieldsBeyondTheRecordAreRead_data()
{
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QStringList>("contact");

    // Home Phone holds the land line, so both business phones go to phones. The business fax fills
    // fax because nothing else does, and the business address fills the record's address with the
    // address type work.
    QTest::newRow("the e-mail program's business columns")
        << "First Name,Last Name,Title,Suffix,E-mail Address,Home Phone,Business Phone,Business Phone 2,Business Fax,"
           "Company,Department,Job Title,Notes,Web Page,Business Street,Business City,Business Postal Code\r\n"
           "Ann,Lee,Dr,PhD,ann@example.org,0113 1,0113 2,0113 3,0113 4,Acme,Research,Engineer,\"Two\r\nlines\","
           "https://acme.example,\"Acme House\r\n2 Park Row\",Leeds,LS1 5HD\r\n"
        << QStringList{"name=Ann",
                       "surname=Lee",
                       "email=ann@example.org",
                       "landLine=0113 1",
                       "fax=0113 4",
                       "city=Leeds",
                       "postCode=LS1 5HD",
                       "address=Acme House\n2 Park Row",
                       "prefix=Dr",
                       "suffix=PhD",
                       "company=Acme",
                       "department=Research",
                       "jobTitle=Engineer",
                       "notes=Two\nlines",
                       "webPages=https://acme.example",
                       "faxType=work,fax",
                       "phones=work,voice:0113 2|work,voice:0113 3",
                       "addressType=work"};
    // With no home columns, the work phone and address take the record fields, and their types say
    // work.
    QTest::newRow("a work phone and address alone fill the record")
        << "First Name,Work Phone,Work Address,Work City\r\nAnn,0113 2,Acme House,Leeds\r\n"
        << QStringList{"name=Ann",           "landLine=0113 2",         "city=Leeds",
                       "address=Acme House", "landLineType=work,voice", "addressType=work"};
    // The "* " before Work does not appear in the type. The Skype IM value fills skype, and Work
    // Mobile fills cell with the type work,cell. The cell holding two work numbers gives the first
    // to the land line and the second to phones. emailTypes lists work once for each address in
    // the cell.
    QTest::newRow("the web address book's groups")
        << "Given Name,E-mail 1 - Type,E-mail 1 - Value,IM 1 - Type,IM 1 - Service,IM 1 - Value,Phone 1 - Type,"
           "Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,Organization 1 - Name,Organization 1 - Title,"
           "Website 1 - Type,Website 1 - Value\r\n"
           "Bo,* Work,bo@work.example ::: bo@home.example,Other,Skype,bo.ray,Work Mobile,07700 1,Work,0113 5 ::: 0113 "
           "6,"
           "Ray & Sons,Owner,Profile,https://bo.example\r\n"
        << QStringList{"name=Bo",
                       "email=bo@work.example",
                       "cell=07700 1",
                       "landLine=0113 5",
                       "skype=bo.ray",
                       "emails=bo@home.example",
                       "company=Ray & Sons",
                       "jobTitle=Owner",
                       "webPages=https://bo.example",
                       "cellType=work,cell",
                       "landLineType=work,voice",
                       "phones=work,voice:0113 6",
                       "emailTypes=work|work"};
}

// Work numbers, the organisation, notes and pages have places of their own beside the record; a
// work number fills the record's field only when nothing else does.
void TestContactCsv::fieldsBeyondTheRecordAreRead()
{
    QFETCH(QString, csv);
    QFETCH(QStringList, contact);
    const ContactFileRead read = readContactsCsv(csv);
    QVERIFY2(read.ok(), qPrintable(read.problem));
    QCOMPARE(read.contacts.size(), std::size_t(1));
    QCOMPARE(filled(read.contacts.front()) + moreFilled(read.contacts.front().more), contact);
}

void TestContactCsv::layoutsReadBack_data()
{
    QTest::addColumn<ContactCsvLayout>("layout");
    QTest::addColumn<QStringList>("lost"); // fields the layout has no column for

    // Our layout has no column for prefix, suffix or the e-mail types; everything else in
    // everyField comes back.
    QTest::newRow("ours") << ContactCsvLayout::nodewright << QStringList{"prefix", "suffix", "emailTypes"};
    // Two e-mail addresses and one fax number.
    QTest::newRow("mail client") << ContactCsvLayout::mail
                                 << QStringList{"prefix", "middleName", "suffix", "icq",       "msn",
                                                "skype",  "emails",     "phones", "emailTypes"};
    // The web layout loses nothing from everyField.
    QTest::newRow("web address book") << ContactCsvLayout::web << QStringList{};
}

// Each layout carries every field it has a column for: read back, the contact is the same but for
// what the layout cannot hold.
void TestContactCsv::layoutsReadBack()
{
    QFETCH(ContactCsvLayout, layout);
    QFETCH(QStringList, lost);
    const Contact contact = everyField();
    const QByteArray bytes = writeContactsCsv({contact}, layout);
    const ContactFileRead read = readContactsCsv(decodeExchangeBytes(bytes).text);
    QVERIFY2(read.ok(), qPrintable(read.problem));
    QCOMPARE(read.contacts.size(), std::size_t(1));
    const Contact& back = read.contacts.front();
    // filled does not show the caption, so it is compared on its own.
    QCOMPARE(back.caption, contact.caption);
    // kept drops each entry whose name appears in lost. Matching on the name plus "=" keeps a lost
    // "emails" from also removing "email=".
    const auto kept = [&](const QStringList& fields) {
        QStringList shown;
        for (const QString& field : fields) {
            const bool gone = std::any_of(lost.begin(), lost.end(),
                                          [&](const QString& each) { return field.startsWith(each + u'='); });
            if (!gone)
                shown << field;
        }
        return shown;
    };
    QCOMPARE(kept(filled(back) + moreFilled(back.more)), kept(filled(contact) + moreFilled(contact.more)));
}

void TestContactCsv::ourLayoutTakesUtf8OnlyWhenNeeded()
{
    Contact zoe = fullContact();
    // fullContact fits the code page, so the file opens with the header and no UTF-8 mark.
    QVERIFY(writeContactsCsv({zoe}).startsWith("FIRST NAME,"));
    // Letters the code page cannot hold switch the whole file to UTF-8, with its mark in front.
    zoe.more.company = QStringLiteral("\u0141\u00f3d\u017a Ltd");
    const QByteArray bytes = writeContactsCsv({zoe});
    QVERIFY(bytes.startsWith(QByteArray(utf8Mark.toByteArray() + "FIRST NAME,")));
    const ContactFileRead read = readContactsCsv(decodeExchangeBytes(bytes).text);
    QCOMPARE(read.contacts.front().more.company, zoe.more.company);
    // The e-mail list has columns of its own after the 33, as many as the longest list needs.
    zoe.emails = QStringList{QStringLiteral("a@example.org"), QStringLiteral("b@example.org")};
    // rows.front() is the header and rows[1] is zoe; the empty Contact shows that the number of
    // extra columns follows the longest list.
    const std::vector<QStringList> rows = readCsvRows(decodeExchangeBytes(writeContactsCsv({zoe, Contact()})).text);
    QCOMPARE(rows.front().size(), 35);
    // The extra columns are numbered from 2, because the first address already has its own column.
    QCOMPARE(rows.front().mid(33), (QStringList{"E-mail 2 Address", "E-mail 3 Address"}));
    QCOMPARE(rows[1].mid(33), zoe.emails);
}

void TestContactCsv::layoutsAreNamed()
{
    QCOMPARE(contactCsvLayoutNamed(QStringLiteral("nodewright")), ContactCsvLayout::nodewright);
    // Layout names are trimmed and matched without regard to letter case.
    QCOMPARE(contactCsvLayoutNamed(QStringLiteral(" Mail ")), ContactCsvLayout::mail);
    QCOMPARE(contactCsvLayoutNamed(QStringLiteral("WEB")), ContactCsvLayout::web);
    // A name that is not a layout gives an empty optional.
    QVERIFY(!contactCsvLayoutNamed(QStringLiteral("outlook")));
}

QTEST_MAIN(TestContactCsv)
#include "tst_contactcsv.moc"
