/*
 * Tests vCard import and export: readVCards turns file bytes into a ContactFileRead holding
 * contacts and a problem text, ok when there is no problem, and writeVCards turns contacts into
 * version 3.0 cards. Reading rows feed cards as various writers produce them (2.1 with
 * quoted-printable and charsets, 3.0 with groups, 4.0 with URIs and quoted lists, UTF-16, escapes)
 * and compare test::filled, which lists each contact's non-empty record fields as field=value
 * strings. Round-trip tests read, write and read again, comparing whole contacts with ContactMore
 * and the verbatim properties kept for export. Refusal rows require an empty contact list whenever
 * a problem is reported. Output tests check exact lines, CRLF ends and folding at 75 octets.
 */
#include "ContactFields.h"

#include "types/contacts/ContactAddress.h"
#include "types/contacts/VCard.h"

#include "store/CodePage.h"

#include <QStringEncoder>
#include <QTest>

using namespace nw;
using namespace Qt::StringLiterals;

// Lets Contact be a column of writtenContactsReadBack_data.
Q_DECLARE_METATYPE(nw::Contact)

namespace {

using nw::test::filled;

// The start of a JPEG file and of a PNG file, as the photo fixtures below carry them.
const QByteArray jpegBytes =
    QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000000102030405060708090a0b0c0d0e"
                        "0f101112131415161718191a1b1c1d1e1f202122232425262728292a2b2c2d2e2f3031"
                        "32333435363738393a3b3c3d3e3fffd9");
// Photo expectations join the type and the hex of these bytes, so a read photo must decode to
// exactly them.
const QByteArray pngBytes = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489");

// Wraps property lines in a version 3.0 card; the lines passed must each end in CRLF themselves.
QByteArray oneCard(const QByteArray& lines)
{
    return "BEGIN:VCARD\r\nVERSION:3.0\r\n" + lines + "END:VCARD\r\n";
}

// Fills every record field but leaves ContactMore empty; the address goes in through
// setAddressText, and filled reads it back as its address entry.
Contact fullContact()
{
    Contact contact;
    contact.name = QStringLiteral("Ann");
    contact.surname = QStringLiteral("Lee");
    // The writer turns this backslash form into a dashed BDAY value, as
    // writtenCardHasTheLinesOtherProgramsRead shows.
    contact.dateOfBirth = QStringLiteral("1980\\04\\23");
    contact.email = QStringLiteral("ann@example.org");
    contact.cell = QStringLiteral("+44 7700 900123");
    contact.landLine = QStringLiteral("020 7946 0000");
    contact.fax = QStringLiteral("020 7946 0001");
    contact.icq = QStringLiteral("12345678");
    contact.msn = QStringLiteral("ann@msn.example");
    contact.skype = QStringLiteral("ann.lee");
    contact.pager = QStringLiteral("555");
    contact.country = QStringLiteral("England");
    contact.province = QStringLiteral("Greater London");
    contact.city = QStringLiteral("London");
    contact.postCode = QStringLiteral("SW1A 2AA");
    setAddressText(contact, QStringLiteral("10 Downing Street\nFlat 2"));
    contact.imageType = QStringLiteral(".png");
    contact.image = pngBytes;
    contact.emails = {QStringLiteral("home@example.org"), QStringLiteral("work@example.org")};
    return contact;
}

// Texts beyond one line in several scripts, so that folds fall inside two-, three- and four-byte
// characters.
Contact widerContact()
{
    Contact contact;
    contact.name = QStringLiteral("\u03a3\u03bf\u03c6\u03af\u03b1 \u0391\u03b9\u03ba\u03b1\u03c4\u03b5\u03c1\u03af"
                                  "\u03bd\u03b7 \u039c\u03b1\u03c1\u03af\u03b1 \u0395\u03bb\u03ad\u03bd\u03b7");
    // Thirty-one three-byte characters give 93 octets of value alone, more than one 75-octet line,
    // so a fold must fall between them.
    contact.surname = QString(30, QChar(0x5c71)) + QStringLiteral("\u7530");
    contact.city = QStringLiteral("\u6771\u4eac\u90fd\u5343\u4ee3\u7530\u533a\u4e38\u306e\u5185\u4e00\u4e01\u76ee"
                                  "\u516b\u756a\u4e00\u53f7\u30c8\u30e9\u30b9\u30c8\u30bf\u30ef\u30fc");
    // Each repeat is a letter, three four-byte characters and a blank, 14 octets, so nine repeats
    // give 126 octets before the line break.
    setAddressText(contact, QStringLiteral("x\U0001F600\U0001F600\U0001F600 ").repeated(9) + QStringLiteral("\nZ"));
    contact.emails = {QStringLiteral("one@example.org"), QStringLiteral("two@example.org")};
    contact.email = QStringLiteral("\u03c3\u03bf\u03c6\u03af\u03b1@\u03c0\u03b1\u03c1\u03ac\u03b4\u03b5\u03b9"
                                   "\u03b3\u03bc\u03b1.\u03b5\u03bb");
    // Three copies of the JPEG bytes give a Base64 value long enough to need several folds.
    contact.image = jpegBytes.repeated(3);
    return contact;
}

} // namespace

class TestVCard : public QObject
{
    Q_OBJECT

private slots:
    void readsCardsAsOtherProgramsWriteThem_data();
    void readsCardsAsOtherProgramsWriteThem();
    void birthdays_data();
    void birthdays();
    void fileWithoutCardIsRefused_data();
    void fileWithoutCardIsRefused();
    void writtenContactsReadBack_data();
    void writtenContactsReadBack();
    void writtenLinesAreFoldedAt75Octets();
    void writtenCardHasTheLinesOtherProgramsRead();
    void formattedNameIsTheCaption_data();
    void formattedNameIsTheCaption();
    void cardWithoutFormattedNameGoesByItsName_data();
    void cardWithoutFormattedNameGoesByItsName();
    void fieldsBeyondTheRecordAreRead();
    void cardsSurviveExportAndImport_data();
    void cardsSurviveExportAndImport();
    void groupsGoOutWithTheirProperties();
    void everyNoteOrganisationAndTitleIsKept();
    void propertiesNotTakenGoOutAsTheyCame_data();
    void propertiesNotTakenGoOutAsTheyCame();
    void parametersNoFieldHoldsGoOutAgain();
    void readsUtf16_data();
    void readsUtf16();
};

namespace {

// Rows of readsCardsAsOtherProgramsWriteThem, by the version of the cards.
void addVersion21Rows()
{
    // A soft break inside the UTF-8 sequence of "ü": the bytes are decoded after the lines join.
    QTest::newRow("2.1 of a phone: quoted-printable UTF-8")
        << QByteArray("BEGIN:VCARD\r\n"
                      "VERSION:2.1\r\n"
                      "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=BCrgen;;;\r\n"
                      "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:J=C3=BCrgen M=C3=BCller\r\n"
                      "TEL;CELL:+49 170 1234567\r\n"
                      "TEL;HOME:+49 30 1234567\r\n"
                      "EMAIL;HOME:juergen@example.de\r\n"
                      "ADR;HOME;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;Hauptstra=C3=9Fe 5=0D=0AHinterhaus;M=C3=\r\n"
                      "=BCnchen;Bayern;80331;Deutschland\r\n"
                      "BDAY:1975-06-01\r\n"
                      "END:VCARD\r\n")
        << QList<QStringList>{{u"name=J\u00fcrgen"_s, u"surname=M\u00fcller"_s, u"dateOfBirth=1975\\06\\01"_s,
                               u"email=juergen@example.de"_s, u"cell=+49 170 1234567"_s, u"landLine=+49 30 1234567"_s,
                               u"country=Deutschland"_s, u"province=Bayern"_s, u"city=M\u00fcnchen"_s,
                               u"postCode=80331"_s, u"address=Hauptstra\u00dfe 5\nHinterhaus"_s}};

    // N has only two components here; the reader still takes surname then first name. The work
    // voice number fills the land line because there is no home one, and the work fax fills the
    // fax. The ADR value ends a physical line with a soft break and continues on the next, decoded
    // as ISO-8859-1. LABEL, the postal-address X- property and REV fill no record field.
    QTest::newRow("2.1 of Outlook: Windows-1252, ISO-8859-1 quoted-printable, bare parameters")
        << QByteArray("BEGIN:VCARD\r\n"
                      "VERSION:2.1\r\n"
                      "N;LANGUAGE=de;CHARSET=Windows-1252:Wei\xdf;Zo\xeb\r\n"
                      "FN;CHARSET=Windows-1252:Zo\xeb Wei\xdf\r\n"
                      "TEL;WORK;VOICE:+49 89 555 0100\r\n"
                      "TEL;CELL;VOICE:+49 151 555 0101\r\n"
                      "TEL;WORK;FAX:+49 89 555 0199\r\n"
                      "ADR;WORK;PREF;ENCODING=QUOTED-PRINTABLE;CHARSET=ISO-8859-1:;;Leopoldstra=DFe 1=0D=0A=\r\n"
                      "3. Stock;M=FCnchen;;80802;Deutschland\r\n"
                      "LABEL;WORK;PREF;ENCODING=QUOTED-PRINTABLE:Leopoldstra=DFe 1=0D=0A3. Stock=0D=0AM=FCnchen\r\n"
                      "EMAIL;PREF;INTERNET:zoe.weiss@example.de\r\n"
                      "X-MS-OL-DEFAULT-POSTAL-ADDRESS:2\r\n"
                      "REV:20240102T101500Z\r\n"
                      "END:VCARD\r\n")
        << QList<QStringList>{{u"name=Zo\u00eb"_s, u"surname=Wei\u00df"_s, u"email=zoe.weiss@example.de"_s,
                               u"cell=+49 151 555 0101"_s, u"landLine=+49 89 555 0100"_s, u"fax=+49 89 555 0199"_s,
                               u"country=Deutschland"_s, u"city=M\u00fcnchen"_s, u"postCode=80802"_s,
                               u"address=Leopoldstra\u00dfe 1\n3. Stock"_s}};
}

// Version 3.0 rows, shaped as a phone and a mail client write them.
void addVersion30Rows()
{
    // The pref address fills the e-mail field though it comes second, and the other goes to the
    // e-mail list. IMPP values fill skype and msn without their URI scheme and chat prefix. The
    // folded PHOTO value is joined before Base64 decoding, and TYPE=JPEG gives ".jpg". ORG and the
    // grouped X- property fill no record field.
    QTest::newRow("3.0 of a phone: grouped, repeated TYPE, preferred e-mail second, folded photo")
        << QByteArray("BEGIN:VCARD\r\n"
                      "VERSION:3.0\r\n"
                      "PRODID:-//Apple Inc.//iPhone OS 17.2//EN\r\n"
                      "N:Appleseed;Johnny;;;\r\n"
                      "FN:Johnny Appleseed\r\n"
                      "ORG:Example\\, Inc.;\r\n"
                      "item1.EMAIL;type=INTERNET;type=WORK:johnny@work.example.com\r\n"
                      "item2.EMAIL;type=INTERNET;type=HOME;type=pref:johnny@example.com\r\n"
                      "TEL;type=CELL;type=VOICE;type=pref:+1 (408) 555-0100\r\n"
                      "TEL;type=HOME;type=VOICE:+1 (408) 555-0101\r\n"
                      "TEL;type=HOME;type=FAX:+1 (408) 555-0102\r\n"
                      "item3.ADR;type=HOME;type=pref:;;1 Infinite Loop;Cupertino;CA;95014;United States\r\n"
                      "item3.X-ABADR:us\r\n"
                      "IMPP;X-SERVICE-TYPE=Skype;type=HOME;type=pref:skype:johnny.appleseed\r\n"
                      "IMPP;X-SERVICE-TYPE=MSN;type=HOME:msnim:chat?contact=johnny@hotmail.example\r\n"
                      "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAAAAQIDBAUGBwgJCgsMDQ4P\r\n"
                      " EBESExQVFhcYGRobHB0eHyAhIiMkJSYnKCkqKywtLi8wMTIzNDU2Nzg5Ojs8PT4//9k=\r\n"
                      "END:VCARD\r\n")
        << QList<QStringList>{{u"name=Johnny"_s, u"surname=Appleseed"_s, u"email=johnny@example.com"_s,
                               u"cell=+1 (408) 555-0100"_s, u"landLine=+1 (408) 555-0101"_s, u"fax=+1 (408) 555-0102"_s,
                               u"msn=johnny@hotmail.example"_s, u"skype=johnny.appleseed"_s, u"country=United States"_s,
                               u"province=CA"_s, u"city=Cupertino"_s, u"postCode=95014"_s, u"address=1 Infinite Loop"_s,
                               u"image=.jpg "_s + jpegBytes.toHex(), u"emails=johnny@work.example.com"_s}};

    // The HOME address fills the record though the WORK one comes first. The extended address, the
    // second ADR component, becomes a second address line after the street. NOTE and CATEGORIES
    // fill no record field.
    QTest::newRow("3.0 of a mail client: the home address after the work one, extended address")
        << QByteArray("BEGIN:VCARD\r\n"
                      "VERSION:3.0\r\n"
                      "FN:Ann Lee\r\n"
                      "N:Lee;Ann;;;\r\n"
                      "EMAIL;TYPE=INTERNET;TYPE=HOME:ann@example.org\r\n"
                      "EMAIL;TYPE=INTERNET;TYPE=WORK:ann.lee@example.com\r\n"
                      "TEL;TYPE=CELL:+44 7700 900123\r\n"
                      "ADR;TYPE=WORK:;;1 Office Park;Leeds;;LS1 1AA;United Kingdom\r\n"
                      "ADR;TYPE=HOME:;Flat 2;10 Downing Street;London;Greater London;SW1A 2AA;United Kingdom\r\n"
                      "NOTE:Met at the conference\\, 2019\r\n"
                      "CATEGORIES:myContacts\r\n"
                      "END:VCARD\r\n")
        << QList<QStringList>{{u"name=Ann"_s, u"surname=Lee"_s, u"email=ann@example.org"_s, u"cell=+44 7700 900123"_s,
                               u"country=United Kingdom"_s, u"province=Greater London"_s, u"city=London"_s,
                               u"postCode=SW1A 2AA"_s, u"address=10 Downing Street\nFlat 2"_s,
                               u"emails=ann.lee@example.com"_s}};
}

// A version 4.0 row: quoted TYPE lists, tel: URIs whose scheme is dropped, the PREF=1 address
// chosen as the main e-mail, an xmpp IMPP that fills nothing while the skype one does, a yearless
// BDAY that leaves the date empty, and a data: URI photo typed by its media type.
void addVersion40Rows()
{
    // The GEO parameter's quoted value holds a ":" that is not the value's.
    QTest::newRow("4.0: quoted TYPE lists, tel: URIs, PREF=1, IMPP, data: photo, birthday without year")
        << QByteArray("BEGIN:VCARD\r\n"
                      "VERSION:4.0\r\n"
                      "FN:Σοφία Παπαδοπούλου\r\n"
                      "N:Παπαδοπούλου;Σοφία;;;\r\n"
                      "EMAIL;TYPE=work:sofia@work.example.gr\r\n"
                      "EMAIL;PREF=1;TYPE=home:sofia@example.gr\r\n"
                      "TEL;VALUE=uri;TYPE=\"cell,voice\":tel:+30-69-1234-5678\r\n"
                      "TEL;VALUE=uri;TYPE=\"home,voice\":tel:+30-21-0123-4567\r\n"
                      "BDAY:--0415\r\n"
                      "IMPP;PREF=1:xmpp:sofia@jabber.example.gr\r\n"
                      "IMPP:skype:sofia.p\r\n"
                      "ADR;TYPE=home;GEO=\"geo:37.9755,23.7348\":;;Οδός Ερμού 1;Αθήνα;;10563;Ελλάδα\r\n"
                      "PHOTO:data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJ\r\n"
                      "END:VCARD\r\n")
        << QList<QStringList>{{u"name=Σοφία"_s, u"surname=Παπαδοπούλου"_s, u"email=sofia@example.gr"_s,
                               u"cell=+30-69-1234-5678"_s, u"landLine=+30-21-0123-4567"_s, u"skype=sofia.p"_s,
                               u"country=Ελλάδα"_s, u"city=Αθήνα"_s, u"postCode=10563"_s, u"address=Οδός Ερμού 1"_s,
                               u"image=.png "_s + pngBytes.toHex(), u"emails=sofia@work.example.gr"_s}};
}

} // namespace

// Each row is a file and the filled fields of every contact it must give, in file order.
void TestVCard::readsCardsAsOtherProgramsWriteThem_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<QStringList>>("contacts");

    addVersion21Rows();
    addVersion30Rows();
    addVersion40Rows();

    // 8A is "Š" in Windows-1252 and a control character in Latin-1.
    QTest::newRow("Windows-1252 file without CHARSET")
        << QByteArray("BEGIN:VCARD\r\n"
                      "VERSION:3.0\r\n"
                      "N:\x8aimek;Zo\xeb\r\n"
                      "FN:Zo\xeb \x8aimek\r\n"
                      "ADR;TYPE=HOME:;;K\xf6nigstra\xdf"
                      "e 3;K\xf6ln;;50667;Deutschland\r\n"
                      "END:VCARD\r\n")
        << QList<QStringList>{{u"name=Zo\u00eb"_s, u"surname=\u0160imek"_s, u"country=Deutschland"_s,
                               u"city=K\u00f6ln"_s, u"postCode=50667"_s, u"address=K\u00f6nigstra\u00dfe 3"_s}};

    // The first card ends its lines with CR alone and the second mixes LF and CRLF. The second has
    // empty FN and N, so its number alone shows. The third holds only VERSION and gives no
    // contact, so three contacts come from four cards.
    QTest::newRow("several cards: CR, LF and CR LF line ends, a card without a name, an empty card")
        << QByteArray("BEGIN:VCARD\rVERSION:3.0\rN:One;Ann;;;\rEND:VCARD\r\n"
                      "BEGIN:VCARD\n"
                      "VERSION:3.0\n"
                      "FN:\r\n"
                      "N:;;;;\r\n"
                      "TEL:555 0100\n"
                      "END:VCARD\n"
                      "BEGIN:VCARD\r\n"
                      "VERSION:2.1\r\n"
                      "END:VCARD\r\n"
                      "BEGIN:VCARD\r\n"
                      "VERSION:2.1\r\n"
                      "N:Three;Cy\r\n"
                      "END:VCARD\r\n")
        << QList<QStringList>{
               {u"name=Ann"_s, u"surname=One"_s}, {u"landLine=555 0100"_s}, {u"name=Cy"_s, u"surname=Three"_s}};

    // An agent's card inside a card is not the contact's.
    QTest::newRow("2.1 agent card nested in a card")
        << QByteArray("BEGIN:VCARD\r\n"
                      "VERSION:2.1\r\n"
                      "N:Lee;Ann\r\n"
                      "AGENT:\r\n"
                      "BEGIN:VCARD\r\n"
                      "VERSION:2.1\r\n"
                      "N:Friday;Fred\r\n"
                      "TEL;CELL:555 0199\r\n"
                      "END:VCARD\r\n"
                      "TEL;CELL:555 0100\r\n"
                      "END:VCARD\r\n")
        << QList<QStringList>{{u"name=Ann"_s, u"surname=Lee"_s, u"cell=555 0100"_s}};

    // An escaped semicolon stays inside its component, an escaped comma becomes a comma, an
    // escaped n in ADR becomes a line break and a doubled backslash becomes one backslash; X-SKYPE
    // fills skype.
    QTest::newRow("escaped commas, semicolons, backslashes and line breaks")
        << oneCard("N:O'Neil\\;Smith;Mary\\, Jr.;;;\r\n"
                   "ADR;TYPE=HOME:;;Unit 4\\, 10 High St\\nRear entrance;Bath\\\\Somerset;;BA1 1AA;UK\r\n"
                   "X-SKYPE:mary\\;oneil\r\n")
        << QList<QStringList>{{u"name=Mary, Jr."_s, u"surname=O'Neil;Smith"_s, u"skype=mary;oneil"_s, u"country=UK"_s,
                               u"city=Bath\\Somerset"_s, u"postCode=BA1 1AA"_s,
                               u"address=Unit 4, 10 High St\nRear entrance"_s}};

    // The formatted name is the caption; an empty first name stays empty.
    QTest::newRow("byte order mark; FN alone gives no name")
        << QByteArray("\xef\xbb\xbf") + oneCard("FN:Ann  Marie Lee\r\n") + oneCard("N:;;;;\r\nFN:Cher\r\n") +
               oneCard("N:Lee;;;;\r\nFN:Lee\r\n")
        << QList<QStringList>{{}, {}, {u"surname=Lee"_s}};

    // The typed numbers take their fields first; one left over fills a free land line only.
    QTest::newRow("numbers beyond the fields")
        << QByteArray("BEGIN:VCARD\r\n"
                      "VERSION:2.1\r\n"
                      "TEL;CELL;VOICE:111\r\n"
                      "TEL;CELL:222\r\n"
                      "TEL;PAGER:333\r\n"
                      "TEL;VOICE:444\r\n"
                      "TEL;PAGER:555\r\n"
                      "END:VCARD\r\n") +
               oneCard("TEL;TYPE=CELL:111\r\nTEL;TYPE=CELL:222\r\nTEL;TYPE=FAX:333\r\nTEL;TYPE=CELL:444\r\n")
        << QList<QStringList>{{u"cell=111"_s, u"landLine=444"_s, u"pager=333"_s},
                              {u"cell=111"_s, u"landLine=222"_s, u"fax=333"_s}};

    // The reader recognises a data: URI even under ENCODING=b and decodes its Base64 payload, not
    // the URI text.
    QTest::newRow("a data: URI marked as Base64")
        << oneCard("PHOTO;ENCODING=b:data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJ\r\n")
        << QList<QStringList>{{u"image=.png "_s + pngBytes.toHex()}};

    // The photo given as a link fills nothing; the next one, without TYPE, gets ".png" from its
    // bytes.
    QTest::newRow("a photo by link is passed over; one without type is known by its bytes")
        << oneCard("PHOTO;VALUE=uri:https://example.com/ann.jpg\r\n"
                   "PHOTO;ENCODING=b:iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJ\r\n")
        << QList<QStringList>{{u"image=.png "_s + pngBytes.toHex()}};

    // A writer that ends a value with a soft break must not take the card's end into the value.
    QTest::newRow("quoted-printable value ending in = before END:VCARD")
        << QByteArray("BEGIN:VCARD\r\n"
                      "VERSION:2.1\r\n"
                      "N;ENCODING=QUOTED-PRINTABLE:Lee;Ann=\r\n"
                      "END:VCARD\r\n"
                      "BEGIN:VCARD\r\n"
                      "VERSION:2.1\r\n"
                      "N:Two;Bo\r\n"
                      "END:VCARD\r\n")
        << QList<QStringList>{{u"name=Ann"_s, u"surname=Lee"_s}, {u"name=Bo"_s, u"surname=Two"_s}};
}

// The file must read without a problem and give exactly the listed fields for each contact.
void TestVCard::readsCardsAsOtherProgramsWriteThem()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<QStringList>, contacts);
    const ContactFileRead read = readVCards(file);
    QVERIFY2(read.ok(), qPrintable(read.problem));
    QCOMPARE(filled(read.contacts), contacts);
}

// A birthday is taken only when it gives year, month and day of a real date, in basic or extended
// form, with any time part dropped; everything else leaves the date empty.
void TestVCard::birthdays_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("dateOfBirth");
    QTest::newRow("extended") << QByteArray("BDAY:1980-04-23") << u"1980\\04\\23"_s;
    QTest::newRow("basic") << QByteArray("BDAY:19800423") << u"1980\\04\\23"_s;
    QTest::newRow("with a time") << QByteArray("BDAY:1980-04-23T00:00:00Z") << u"1980\\04\\23"_s;
    QTest::newRow("basic with a time") << QByteArray("BDAY;VALUE=date-time:19800423T103000") << u"1980\\04\\23"_s;
    QTest::newRow("no year, basic") << QByteArray("BDAY:--0415") << QString();
    QTest::newRow("no year, extended") << QByteArray("BDAY:--04-15") << QString();
    // The parameter says the year is left out, so the full-looking date counts as yearless.
    QTest::newRow("year omitted by Apple") << QByteArray("BDAY;X-APPLE-OMIT-YEAR=1604:1604-04-15") << QString();
    // The day does not exist in that month, so the value is refused rather than rolled into the
    // next month.
    QTest::newRow("no such day") << QByteArray("BDAY:1980-02-30") << QString();
    QTest::newRow("text") << QByteArray("BDAY;VALUE=text:circa 1800") << QString();
    // A year and month without a day is not a full date.
    QTest::newRow("year and month only") << QByteArray("BDAY:1980-04") << QString();
}

void TestVCard::birthdays()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, dateOfBirth);
    // The line gets its CRLF here and is wrapped in a version 3.0 card.
    const ContactFileRead read = readVCards(oneCard(line + "\r\n"));
    QCOMPARE(read.contacts.size(), std::size_t(1));
    QCOMPARE(read.contacts.front().dateOfBirth, dateOfBirth);
}

// said need only be part of the problem text; every refused file must also give no contacts.
void TestVCard::fileWithoutCardIsRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("said");
    QTest::newRow("empty") << QByteArray() << "no BEGIN:VCARD";
    QTest::newRow("CSV") << QByteArray("First Name,Last Name\r\nAnn,Lee\r\n") << "no BEGIN:VCARD";
    QTest::newRow("properties without BEGIN")
        << QByteArray("VERSION:3.0\r\nN:Lee;Ann;;;\r\nEND:VCARD\r\n") << "no BEGIN:VCARD";
    QTest::newRow("calendar") << QByteArray("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n") << "no BEGIN:VCARD";
    QTest::newRow("binary bytes") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18) << "no BEGIN:VCARD";
    // The line named is where the unclosed BEGIN:VCARD stands. In the next row the complete card's
    // four lines and an empty line put the cut-off BEGIN on the sixth line.
    QTest::newRow("a card without END") << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\n")
                                        << "line 1 has no END:VCARD";
    // A complete card before it does not make a cut-off one whole.
    QTest::newRow("the last card without END") << oneCard("N:One;Ann;;;\r\n") + "\r\nBEGIN:VCARD\nN:Two;Bo;;;\n"
                                               << "line 6 has no END:VCARD";
    // A card with no property, or with VERSION alone, holds nothing, and a file of only such cards
    // is refused.
    QTest::newRow("a card without a property") << QByteArray("BEGIN:VCARD\r\nEND:VCARD\r\n") << "no card with anything";
    QTest::newRow("a card with VERSION alone")
        << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nEND:VCARD\r\n") << "no card with anything";
    // A thousand BEGIN:VCARD lines after an empty line: the first stands on the second line, and
    // nesting past 8 is refused.
    QTest::newRow("BEGIN:VCARD lines nested deep") << QByteArray("\r\n") + QByteArray("BEGIN:VCARD\r\n").repeated(1000)
                                                   << "line 2 holds cards nested more than 8 deep";
    // A NOTE value of 16 MiB plus its property name is too long; the card's BEGIN, VERSION and N
    // lines make it the fourth line.
    QTest::newRow("a line beyond 16 MB") << oneCard("N:Lee;Ann;;;\r\nNOTE:" + QByteArray(16 * 1024 * 1024, 'x') +
                                                    "\r\n")
                                         << "line 4 is longer than 16 MB";
}

// Nothing comes in: a half-read file would add contacts that are not in it, or lose some that are.
void TestVCard::fileWithoutCardIsRefused()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, said);
    const ContactFileRead read = readVCards(file);
    // The problem is checked first so a failure prints what the reader said.
    QVERIFY2(read.problem.contains(said), qPrintable(read.problem));
    QVERIFY(read.contacts.empty());
}

// Each row is a contact to write and read back, with fullContact always written after it.
void TestVCard::writtenContactsReadBack_data()
{
    QTest::addColumn<Contact>("contact");
    QTest::newRow("every field") << fullContact();
    QTest::newRow("Greek, CJK and emoji beyond a line") << widerContact();
    Contact escapes;
    // A literal backslash and n must come back as those two characters, not a line break; commas,
    // semicolons, backslashes and a line break are spread over several fields.
    escapes.name = QStringLiteral("Mary, Jr.; \\n");
    escapes.surname = QStringLiteral("O'Neil;Smith\\");
    escapes.city = QStringLiteral("a,b;c\\d\ne");
    escapes.skype = QStringLiteral("x;y,z");
    escapes.emails = {QStringLiteral("first@example.org"), QStringLiteral("a,b@example.org")};
    escapes.email = QStringLiteral("main@example.org");
    setAddressText(escapes, QStringLiteral("Unit 4, 10 High St;\nRear\\entrance"));
    QTest::newRow("characters that are escaped") << escapes;
    Contact surnameOnly;
    surnameOnly.surname = QStringLiteral("Lee");
    QTest::newRow("surname only") << surnameOnly;
    // An empty contact still makes a card, which must read back as empty.
    QTest::newRow("nothing") << Contact();
    // The same JPEG bytes under each photo type: the type read back must be the one written, not
    // one guessed from the bytes.
    for (const char* type : {".jpg", ".gif", ".bmp"}) {
        Contact photo;
        photo.name = QStringLiteral("Pic");
        photo.image = jpegBytes;
        photo.imageType = QLatin1String(type);
        QTest::addRow("photo %s", type) << photo;
    }
}

// Two cards, so that the second shows the first one ended where it should.
void TestVCard::writtenContactsReadBack()
{
    QFETCH(Contact, contact);
    const std::vector<Contact> contacts = {contact, fullContact()};
    const ContactFileRead read = readVCards(writeVCards(contacts));
    QVERIFY2(read.ok(), qPrintable(read.problem));
    // Both contacts give the same filled fields, so the first card ended where it should and the
    // second read whole.
    QCOMPARE(filled(read.contacts), filled(contacts));
    // The photo type is checked on its own so the .gif and .bmp rows show it came from the card.
    QCOMPARE(read.contacts.front().imageType, contact.imageType);
}

void TestVCard::writtenLinesAreFoldedAt75Octets()
{
    const QByteArray written = writeVCards({widerContact(), fullContact()});
    // The written file starts directly with BEGIN:VCARD, without a UTF-8 byte order mark.
    QVERIFY(!written.startsWith(utf8Mark));
    QVERIFY(written.endsWith("END:VCARD\r\n"));
    // Dropping the final LF means the split leaves no empty last element; every part must then end
    // with its CR.
    const QList<QByteArray> lines = written.chopped(1).split('\n');
    int continuations = 0;
    for (const QByteArray& line : lines) {
        QVERIFY2(line.endsWith('\r'), line.constData());
        const QByteArray content = line.chopped(1);
        QVERIFY2(!content.contains('\r'), line.constData());
        // At most 75 octets without the CRLF; a continuation's leading blank counts among them.
        QVERIFY2(content.size() <= 75, content.constData());
        // A fold never cuts a multi-byte UTF-8 character in two.
        QVERIFY2(isValidUtf8(content), content.toHex().constData()); // no character split
        // A line is a continuation, or starts a property whose name and ":" it holds whole.
        if (content.startsWith(' '))
            ++continuations;
        else
            QVERIFY2(!content.isEmpty() && content.front() >= 'A' && content.front() <= 'Z' && content.contains(':'),
                     content.constData());
    }
    // widerContact's long fields and tripled photo need at least six continuation lines.
    QVERIFY(continuations >= 6);
}

void TestVCard::writtenCardHasTheLinesOtherProgramsRead()
{
    // An empty contact still gets N with its four separators and an empty FN.
    QCOMPARE(writeVCards({Contact()}), QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:\r\nEND:VCARD\r\n"));

    Contact contact = fullContact();
    // A four-byte image keeps the PHOTO line short; its TYPE comes from imageType.
    contact.image = QByteArray("\x89PNG");
    // The order and form other readers see: the main e-mail with PREF before the list, the fax
    // written as HOME,FAX ahead of the HOME,VOICE land line, the address line break escaped inside
    // the street, the date with dashes, and the messenger fields as X- properties.
    const QList<QByteArray> expected = {
        "BEGIN:VCARD",
        "VERSION:3.0",
        "N:Lee;Ann;;;",
        "FN:Ann Lee",
        "EMAIL;TYPE=INTERNET,PREF:ann@example.org",
        "EMAIL;TYPE=INTERNET:home@example.org",
        "EMAIL;TYPE=INTERNET:work@example.org",
        "TEL;TYPE=CELL:+44 7700 900123",
        "TEL;TYPE=HOME,FAX:020 7946 0001",
        "TEL;TYPE=PAGER:555",
        "TEL;TYPE=HOME,VOICE:020 7946 0000",
        "ADR;TYPE=HOME:;;10 Downing Street\\nFlat 2;London;Greater London;SW1A 2AA;England",
        "BDAY:1980-04-23",
        "X-SKYPE:ann.lee",
        "X-MSN:ann@msn.example",
        "X-ICQ:12345678",
        "PHOTO;ENCODING=b;TYPE=PNG:iVBORw==",
        "END:VCARD",
    };
    QByteArray unfolded = writeVCards({contact});
    // Removing CRLF followed by a blank joins every folded line, so the comparison does not depend
    // on where folds fall.
    unfolded.replace("\r\n ", "");
    // Splitting on LF leaves each line ending in CR, so the expected lines get one too.
    QCOMPARE(unfolded.chopped(1).split('\n'), [&] {
        QList<QByteArray> withCr;
        for (const QByteArray& line : expected)
            withCr << line + '\r';
        return withCr;
    }());
}

// The caption is written as FN, and when it is empty FN is made from name and surname; N always
// holds the name fields as given.
void TestVCard::formattedNameIsTheCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QByteArray>("nameLines"); // as written
    QTest::newRow("caption beside the names") << "Dr. Ann Lee (work)"
                                              << "Ann"
                                              << "Lee" << QByteArray("N:Lee;Ann;;;\r\nFN:Dr. Ann Lee (work)\r\n");
    QTest::newRow("surname only, no caption") << ""
                                              << ""
                                              << "Lee" << QByteArray("N:Lee;;;;\r\nFN:Lee\r\n");
    QTest::newRow("surname and caption") << "Lee"
                                         << ""
                                         << "Lee" << QByteArray("N:Lee;;;;\r\nFN:Lee\r\n");
    QTest::newRow("e-mail address as the caption") << "ann@example.org"
                                                   << ""
                                                   << "" << QByteArray("N:;;;;\r\nFN:ann@example.org\r\n");
}

// A caption written into the first name on the way out would come back as a name nobody gave.
void TestVCard::formattedNameIsTheCaption()
{
    QFETCH(QString, caption);
    QFETCH(QString, name);
    QFETCH(QString, surname);
    QFETCH(QByteArray, nameLines);
    Contact contact;
    contact.caption = caption;
    contact.name = name;
    contact.surname = surname;
    const QByteArray written = writeVCards({contact});
    QVERIFY2(written.contains(nameLines), written.constData());
    const ContactFileRead read = readVCards(written);
    QCOMPARE(read.contacts.size(), std::size_t(1));
    const Contact& back = read.contacts.front();
    QCOMPARE(back.name, name);
    QCOMPARE(back.surname, surname);
    // With no caption the expected one is what FN was written with: the text after "FN:" with its
    // CRLF trimmed, so the surname-only row gives its surname.
    QCOMPARE(back.caption, caption.isEmpty() ? QString(nameLines).section(u"FN:"_s, 1).trimmed() : caption);
}

// Without a usable FN the caption is made from N: first name, a blank, surname, with blanks and
// escaped line breaks around each trimmed, and an empty FN counts as none.
void TestVCard::cardWithoutFormattedNameGoesByItsName_data()
{
    QTest::addColumn<QByteArray>("card");
    QTest::addColumn<QString>("caption");
    QTest::newRow("2.1 with a name alone")
        << QByteArray("BEGIN:VCARD\rVERSION:2.1\rN:One;Ann;;;\rEND:VCARD\r\n") << "Ann One";
    QTest::newRow("surname alone") << oneCard("N:Lee;;;;\r\n") << "Lee";
    QTest::newRow("empty FN before the name") << oneCard("FN:\r\nN:Lee;Ann;;;\r\n") << "Ann Lee";
    QTest::newRow("blanks in the name") << oneCard("N:Lee  ;\\n Ann;;;\r\n") << "Ann Lee";
    QTest::newRow("no name at all") << oneCard("EMAIL:ann@example.org\r\n") << "";
}

// The written card names such a contact in its FN, so reading what was written must give the
// same caption, as the item's name does.
void TestVCard::cardWithoutFormattedNameGoesByItsName()
{
    QFETCH(QByteArray, card);
    QFETCH(QString, caption);
    const ContactFileRead read = readVCards(card);
    QVERIFY2(read.ok(), qPrintable(read.problem));
    QCOMPARE(read.contacts.size(), std::size_t(1));
    QCOMPARE(read.contacts.front().caption, caption);
    // Writing and reading again must give an equal contact, caption included.
    const ContactFileRead again = readVCards(writeVCards(read.contacts));
    QVERIFY2(again.ok(), qPrintable(again.problem));
    QCOMPARE(again.contacts.size(), std::size_t(1));
    QCOMPARE(again.contacts.front(), read.contacts.front());
}

namespace {

// A phone's address book: grouped properties with their labels, TYPE lists repeated, a photo as
// a data: URI; a 2.1 card of a mail program with bare types; a server's 4.0 card with quoted lists.
const QByteArray phoneCard("BEGIN:VCARD\r\n"
                           "VERSION:3.0\r\n"
                           "PRODID:-//Example Phone//Contacts 17.0//EN\r\n"
                           "N:Lee;Ann;Marie;Dr.;PhD\r\n"
                           "FN:Dr. Ann Marie Lee PhD\r\n"
                           "NICKNAME:Annie\r\n"
                           "ORG:Acme Ltd;Research\\; Labs;Chemistry\r\n"
                           "TITLE:Chemist\r\n"
                           "EMAIL;type=INTERNET;type=WORK;type=pref:ann@acme.example\r\n"
                           "EMAIL;type=INTERNET;type=HOME:ann@example.org\r\n"
                           "item1.EMAIL;type=INTERNET:ann@club.example\r\n"
                           "item1.X-ABLabel:Club\r\n"
                           "TEL;type=WORK;type=VOICE;type=pref:+44 113 496 0000\r\n"
                           "TEL;type=CELL;type=VOICE:+44 7700 900123\r\n"
                           "TEL;type=WORK;type=FAX:+44 113 496 0001\r\n"
                           "TEL;type=CELL:+44 7700 900999\r\n"
                           "item2.TEL;type=pager:+44 20 7946 0000\r\n"
                           "item2.X-ABLabel:_$!<Other>!$_\r\n"
                           "item3.ADR;type=WORK;type=pref:;Unit 4;1 Acme Way;Leeds;W Yorks;LS1 4AP;UK\r\n"
                           "item3.X-ABADR:gb\r\n"
                           "ADR;type=HOME:;;10 High St;York;;YO1 7HH;UK\r\n"
                           "NOTE:Met at the fair.\\nLikes tea\\, not coffee.\r\n"
                           "URL;type=WORK:https://acme.example/ann\r\n"
                           "item4.URL:https://example.org/~ann\r\n"
                           "BDAY:1980-04-23\r\n"
                           "X-ANNIVERSARY:2010-06-01\r\n"
                           "IMPP;X-SERVICE-TYPE=Jabber;type=HOME:xmpp:ann@jabber.example\r\n"
                           "PHOTO;ENCODING=b;TYPE=PNG:iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJ\r\n"
                           "UID:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1\r\n"
                           "REV:2024-01-02T10:15:00Z\r\n"
                           "END:VCARD\r\n");

// Its only ADR is a work address, and it has two work voice numbers beside one home number, so
// neither the address nor the numbers fit the record's fields as typed.
const QByteArray mailProgramCard("BEGIN:VCARD\r\n"
                                 "VERSION:2.1\r\n"
                                 "N;LANGUAGE=en-gb:Ng;Bo\r\n"
                                 "FN:Bo Ng\r\n"
                                 "ORG:Example Co\r\n"
                                 "TITLE:Buyer\r\n"
                                 "TEL;WORK;VOICE:0113 1\r\n"
                                 "TEL;WORK;VOICE:0113 2\r\n"
                                 "TEL;HOME;VOICE:0113 3\r\n"
                                 "TEL;WORK;FAX:0113 4\r\n"
                                 "ADR;WORK;PREF:;;2 Market St;Leeds;;LS2 1AA;United Kingdom\r\n"
                                 "LABEL;WORK;PREF;ENCODING=QUOTED-PRINTABLE:2 Market St=0D=0ALeeds LS2 1AA\r\n"
                                 "URL;WORK:http://example.co\r\n"
                                 "EMAIL;PREF;INTERNET:bo@example.co\r\n"
                                 "X-MS-OL-DEFAULT-POSTAL-ADDRESS:2\r\n"
                                 "END:VCARD\r\n");

// A 4.0 card with tel: URIs, a PREF=1 work number, and GENDER and KIND, which no field takes.
const QByteArray serverCard("BEGIN:VCARD\r\n"
                            "VERSION:4.0\r\n"
                            "UID:urn:uuid:0e7f1c4a-6b1e-4b8e-9a51-2d1d7f0e3c11\r\n"
                            "FN:Cy Ek\r\n"
                            "N:Ek;Cy;;;\r\n"
                            "TEL;VALUE=uri;TYPE=\"work,voice\";PREF=1:tel:+1-555-555-0100\r\n"
                            "TEL;VALUE=uri;TYPE=\"home,voice\":tel:+1-555-555-0101\r\n"
                            "EMAIL;TYPE=work:cy@work.example\r\n"
                            "GENDER:F\r\n"
                            "KIND:individual\r\n"
                            "END:VCARD\r\n");

} // namespace

void TestVCard::fieldsBeyondTheRecordAreRead()
{
    // Three cards in one file must give three contacts, in file order.
    const ContactFileRead read = readVCards(phoneCard + mailProgramCard + serverCard);
    QVERIFY2(read.ok(), qPrintable(read.problem));
    QCOMPARE(read.contacts.size(), std::size_t(3));

    const Contact& ann = read.contacts[0];
    const ContactMore& more = ann.more;
    QCOMPARE(ann.caption, u"Dr. Ann Marie Lee PhD"_s);
    // N's components after surname and first name are middle name, prefix and suffix.
    QCOMPARE(QStringList({more.prefix, more.middleName, more.suffix, more.nickname}),
             QStringList({"Dr.", "Marie", "PhD", "Annie"}));
    // ORG's first component is the company and the rest join as the department with semicolons;
    // the escaped semicolon stays as the plain character.
    QCOMPARE(QStringList({more.company, more.department, more.jobTitle}),
             QStringList({"Acme Ltd", "Research; Labs;Chemistry", "Chemist"}));
    QCOMPARE(more.notes, u"Met at the fair.\nLikes tea, not coffee."_s);
    QCOMPARE(more.webPages, QStringList({"https://acme.example/ann", "https://example.org/~ann"}));
    QCOMPARE(more.uid, u"4fbe8971-0bc3-424c-9c26-36c3e1eff6b1"_s);
    // The home land line is free: the work number takes it and stays a work number.
    QCOMPARE(ann.landLine, u"+44 113 496 0000"_s);
    // The land line keeps its work,voice types so it goes out as a work number again.
    QCOMPARE(more.landLineType, u"work,voice"_s);
    QCOMPARE(ann.cell, u"+44 7700 900123"_s);
    QCOMPARE(more.cellType, u"cell,voice"_s);
    QCOMPARE(ann.fax, u"+44 113 496 0001"_s);
    QCOMPARE(more.faxType, u"work,fax"_s);
    // A second cell number has no field left and goes to phones as its types, a colon and the
    // number.
    QCOMPARE(more.phones, QStringList({"cell:+44 7700 900999"}));
    QCOMPARE(ann.pager, u"+44 20 7946 0000"_s);
    QCOMPARE(more.pagerType, QString()); // as the writer gives a pager
    QCOMPARE(ann.email, u"ann@acme.example"_s);
    // The pref work address is the main e-mail, the others follow in card order.
    QCOMPARE(ann.emails, QStringList({"ann@example.org", "ann@club.example"}));
    // Types other than INTERNET and pref are kept for each address: work for the main one, home
    // for the first in the list; the grouped address, typed only INTERNET, adds none.
    QCOMPARE(more.emailTypes, QStringList({"work", "home"}));
    // The home address fills the record's address and city; the pref work address goes to the work
    // fields, its extended address after its street.
    QCOMPARE(addressText(ann), u"10 High St"_s);
    QCOMPARE(ann.city, u"York"_s);
    QCOMPARE(QStringList({more.workStreet, more.workCity, more.workRegion, more.workPostCode, more.workCountry}),
             QStringList({"1 Acme Way\nUnit 4", "Leeds", "W Yorks", "LS1 4AP", "UK"}));
    // Properties no field takes are kept in card order, their groups and parameters included;
    // PRODID is not among them.
    QCOMPARE(more.verbatim,
             QStringList({"item1.X-ABLabel:Club", "item2.X-ABLabel:_$!<Other>!$_", "item3.X-ABADR:gb",
                          "X-ANNIVERSARY:2010-06-01", "IMPP;X-SERVICE-TYPE=Jabber;type=HOME:xmpp:ann@jabber.example",
                          "REV:2024-01-02T10:15:00Z"}));

    // Two work numbers and a home one: the home one is the land line, no number is lost.
    const Contact& bo = read.contacts[1];
    QCOMPARE(bo.landLine, u"0113 3"_s);
    QCOMPARE(bo.more.landLineType, QString()); // as the writer gives a land line
    QCOMPARE(bo.more.phones, QStringList({"work,voice:0113 1", "work,voice:0113 2"}));
    QCOMPARE(bo.fax, u"0113 4"_s);
    QCOMPARE(bo.more.company, u"Example Co"_s);
    // Its only address is a work one: the record holds it, and it stays a work address.
    QCOMPARE(bo.city, u"Leeds"_s);
    // The record's address keeps the type work so it goes out as a work address; the work fields
    // stay empty.
    QCOMPARE(bo.more.addressType, u"work"_s);
    QCOMPARE(bo.more.workCity, QString());

    const Contact& cy = read.contacts[2];
    // The home voice number fills the land line; the PREF=1 work number goes to phones, without
    // its tel: scheme.
    QCOMPARE(cy.landLine, u"+1-555-555-0101"_s);
    QCOMPARE(cy.more.phones, QStringList({"work,voice:+1-555-555-0100"}));
    // The UID is kept as given, urn:uuid: prefix included.
    QCOMPARE(cy.more.uid, u"urn:uuid:0e7f1c4a-6b1e-4b8e-9a51-2d1d7f0e3c11"_s);
    QCOMPARE(cy.more.verbatim, QStringList({"GENDER:F", "KIND:individual"}));
}

// Each row is a file that must read, write and read again to the same contacts.
void TestVCard::cardsSurviveExportAndImport_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("phone") << phoneCard;
    QTest::newRow("mail program 2.1") << mailProgramCard;
    QTest::newRow("server 4.0") << serverCard;
    QTest::newRow("several") << phoneCard + serverCard + mailProgramCard;
    // Type values with bytes no type name has must still come back the same.
    QTest::newRow("a type with a byte no type name has") << oneCard(
        "TEL:555 0100\r\nTEL;TYPE=CELL:1\r\nTEL;TYPE=CEL\xee;TYPE=WORK:2\r\nEMAIL;TYPE=\xc3\xa9:a@example.org\r\n");
    // A quoted-printable LABEL with an unknown charset is kept as it came and folded where an =
    // stands.
    QTest::newRow("a quoted-printable line kept, folded where an = stands") << QByteArray(
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lee;Ann\r\n"
        "LABEL;WORK;ENCODING=QUOTED-PRINTABLE;CHARSET=X-UUUUUUUUUUUUU:;;Leopoldstra=DFe 1=0D=0A3. Stock\r\n"
        "END:VCARD\r\n");
    // ADR values with every component empty, one with a language and one with a type and an X-
    // parameter.
    QTest::newRow("an empty address with a parameter")
        << oneCard("N:Lee;Ann;;;\r\nADR;LANGUAGE=en:;;;;;;\r\nADR;TYPE=WORK;X-A=1:;;;;;;\r\n");
    // Empty lines and lines starting with a blank or tab inside a card.
    QTest::newRow("a property after an empty line, starting with a blank")
        << oneCard("N:Lee;Ann;;;\r\n\r\n X-ONE:1\r\n\r\n\tX-TWO:2\r\n");
    // Two pagers and two faxes: the second pager goes into the free land line, the second fax into
    // phones.
    QTest::newRow("a second pager in the land line")
        << oneCard("TEL;TYPE=PAGER:555 1\r\nTEL;TYPE=PAGER:555 2\r\nTEL;TYPE=FAX:555 3\r\nTEL;TYPE=FAX:555 4\r\n");
    QTest::newRow("a web page of two lines")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lee;Ann\r\n"
                      "URL;WORK;ENCODING=QUOTED-PRINTABLE:http://a.example=0D=0Ahttp://b.example\r\nEND:VCARD\r\n");
    // Lines that only look like BEGIN or END, or name another object, must not open or close a
    // card.
    QTest::newRow("BEGIN and END that are no card's boundaries")
        << oneCard("N:Lee;Ann;;;\r\nEND:VzCARD\r\nBEGIN:VCBEGIN:VCARD\r\nx.BEGIN:VCALENDAR\r\n");
    // Repeated and grouped NOTE, ORG, TITLE and URL with labels, and a group with "_" that is not
    // kept.
    QTest::newRow("repeated and grouped")
        << oneCard("N:Lee;Ann;;;\r\nNOTE:One\r\nitem1.NOTE:Two\r\nORG:;\r\nORG:Acme;Labs\r\nitem2.ORG:Club\r\n"
                   "TITLE:Chemist\r\nTITLE:Treasurer\r\nitem2.X-ABLabel:Hobby\r\nitem1.X-ABLabel:Notes\r\n"
                   "a.TEL:1\r\nb.TEL;TYPE=WORK:1\r\nitem3.URL:https://example.org\r\nitem3.X-ABLabel:Blog\r\n"
                   "x_y.EMAIL:bad@example.org\r\n");
}

// Import, export, import: every field the same, the kept ones and the UID included.
void TestVCard::cardsSurviveExportAndImport()
{
    QFETCH(QByteArray, file);
    const ContactFileRead first = readVCards(file);
    QVERIFY2(first.ok(), qPrintable(first.problem));
    const QByteArray written = writeVCards(first.contacts);
    const ContactFileRead again = readVCards(written);
    QVERIFY2(again.ok(), qPrintable(again.problem));
    QCOMPARE(again.contacts.size(), first.contacts.size());
    // Filled fields, then ContactMore, then the whole contact, so a failure shows which part
    // differs.
    for (std::size_t i = 0; i < first.contacts.size(); ++i) {
        QCOMPARE(filled(again.contacts[i]), filled(first.contacts[i]));
        QCOMPARE(again.contacts[i].more, first.contacts[i].more);
        QCOMPARE(again.contacts[i], first.contacts[i]);
    }
    // Writing the re-read contacts gives the same bytes: after one round the output no longer
    // changes.
    QCOMPARE(writeVCards(again.contacts), written);
}

// Labels and other kept properties name the property they belong to by its group: the property
// must go out in the same group, or the label would name nothing, or another property.
void TestVCard::groupsGoOutWithTheirProperties()
{
    const ContactFileRead read = readVCards(phoneCard);
    QVERIFY2(read.ok(), qPrintable(read.problem));
    // Each expected line ends in CRLF, and the ungrouped ones start after LF, so a match is a
    // whole line.
    const QByteArray written = writeVCards(read.contacts);
    // The pref parameter is not written, and the work address's extended address goes out after
    // the street with an escaped line break.
    for (const QByteArray& line :
         {QByteArray("item1.EMAIL;TYPE=INTERNET:ann@club.example\r\n"), QByteArray("item1.X-ABLabel:Club\r\n"),
          QByteArray("item2.TEL;TYPE=PAGER:+44 20 7946 0000\r\n"), QByteArray("item2.X-ABLabel:_$!<Other>!$_\r\n"),
          QByteArray("item3.ADR;TYPE=WORK:;;1 Acme Way\\nUnit 4;Leeds;W Yorks;LS1 4AP;UK\r\n"),
          QByteArray("item3.X-ABADR:gb\r\n"), QByteArray("item4.URL:https://example.org/~ann\r\n"),
          QByteArray("\nADR;TYPE=HOME:;;10 High St;York;;YO1 7HH;UK\r\n"),
          QByteArray("\nTEL;TYPE=CELL,VOICE:+44 7700 900123\r\n")})
        QVERIFY2(written.contains(line), line.constData());

    // A group no writer gives (here with "_") is not kept: a written line never carries it.
    const ContactFileRead odd = readVCards(oneCard("x_y.TEL:1\r\nx_y.X-ABLabel:Odd\r\n"));
    QVERIFY(odd.ok());
    QCOMPARE(odd.contacts.front().more.groups, QStringList());
    // The dropped group leaves the number untyped, and an untyped TEL is written as TYPE=VOICE.
    QVERIFY(writeVCards(odd.contacts).contains("\r\nTEL;TYPE=VOICE:1\r\n"));
}

// A card may say these more than once: every note joins the notes, the first organisation and
// title that say something are the contact's, and the others go out again as they came.
void TestVCard::everyNoteOrganisationAndTitleIsKept()
{
    // Notes join with line breaks and an empty NOTE adds nothing. The empty ORG is passed over for
    // the next, the second TITLE is kept, and the empty NICKNAME is kept while the second fills
    // the field.
    const ContactFileRead read =
        readVCards(oneCard("NOTE:One\r\nNOTE:\r\nitem1.NOTE:Two\\nlines\r\nORG:;\r\nORG:Acme;Labs\r\nitem2.ORG:Club\r\n"
                           "TITLE:Chemist\r\nTITLE:Treasurer\r\nNICKNAME:\r\nNICKNAME:Annie\r\n"));
    QVERIFY2(read.ok(), qPrintable(read.problem));
    const ContactMore& more = read.contacts.front().more;
    QCOMPARE(more.notes, u"One\nTwo\nlines"_s);
    QCOMPARE(QStringList({more.company, more.department, more.jobTitle, more.nickname}),
             QStringList({"Acme", "Labs", "Chemist", "Annie"}));
    QCOMPARE(more.verbatim, QStringList({"ORG:;", "item2.ORG:Club", "TITLE:Treasurer", "NICKNAME:"}));
    // The joined note keeps the group of the grouped NOTE, so it goes out again as item1.NOTE.
    QCOMPARE(more.groups, QStringList({"item1=note"}));
    const QByteArray written = writeVCards(read.contacts);
    for (const QByteArray& line :
         {QByteArray("\nitem1.NOTE:One\\nTwo\\nlines\r\n"), QByteArray("\nORG:Acme;Labs\r\n"),
          QByteArray("\nitem2.ORG:Club\r\n"), QByteArray("\nTITLE:Chemist\r\n"), QByteArray("\nTITLE:Treasurer\r\n")})
        QVERIFY2(written.contains(line), written.constData());
}

// Each row gives a card, the properties it must keep verbatim, and the date and skype values the
// fields must hold.
void TestVCard::propertiesNotTakenGoOutAsTheyCame_data()
{
    QTest::addColumn<QByteArray>("card");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QString>("dateOfBirth");
    QTest::addColumn<QString>("skype");
    QTest::newRow("a birthday without its year") << oneCard("BDAY:--0415\r\n") << QStringList{"BDAY:--0415"} << ""
                                                 << "";
    // The yearless date comes first and is kept; the full date after it fills the field.
    QTest::newRow("a year left out by a phone, then a full date")
        << oneCard("BDAY;X-APPLE-OMIT-YEAR=1604:1604-03-14\r\nBDAY:1980-04-23\r\n")
        << QStringList{"BDAY;X-APPLE-OMIT-YEAR=1604:1604-03-14"} << "1980\\04\\23"
        << "";
    QTest::newRow("a picture by link") << oneCard("PHOTO;VALUE=uri:https://example.org/ann.jpg\r\n")
                                       << QStringList{"PHOTO;VALUE=uri:https://example.org/ann.jpg"} << ""
                                       << "";
    // Nothing is kept verbatim: the untyped ADR fills the record and goes out without TYPE, and
    // the 2.1 bare type of the URL goes out as TYPE=WORK.
    QTest::newRow("an address without types, a web page with a 2.1 type")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nADR:;;1 Main St;Leeds;;;\r\nURL;WORK:http://example.co\r\n"
                      "END:VCARD\r\n")
        << QStringList() << ""
        << "";
    // The first X-SKYPE fills the field; the IMPP and the empty X-SKYPE after it are kept.
    QTest::newRow("a second name of a messenger")
        << oneCard("X-SKYPE:ann.lee\r\nIMPP;X-SERVICE-TYPE=Skype:skype:ann.work\r\nX-SKYPE:\r\n")
        << QStringList{"IMPP;X-SERVICE-TYPE=Skype:skype:ann.work", "X-SKYPE:"} << ""
        << "ann.lee";
}

// What the record has one field for takes the first property that fills it; the others say
// something too, and go out again as they came.
void TestVCard::propertiesNotTakenGoOutAsTheyCame()
{
    QFETCH(QByteArray, card);
    QFETCH(QStringList, kept);
    QFETCH(QString, dateOfBirth);
    QFETCH(QString, skype);
    const ContactFileRead read = readVCards(card);
    QVERIFY2(read.ok(), qPrintable(read.problem));
    const Contact& contact = read.contacts.front();
    QCOMPARE(contact.more.verbatim, kept);
    QCOMPARE(contact.dateOfBirth, dateOfBirth);
    QCOMPARE(contact.skype, skype);
    const QByteArray written = writeVCards(read.contacts);
    for (const QString& line : kept)
        QVERIFY2(written.contains("\n" + line.toUtf8() + "\r\n"), written.constData());
    // Only the address row has these lines to check.
    if (card.contains("ADR:")) {
        QVERIFY2(written.contains("\nADR:;;1 Main St;Leeds;;;\r\n"), written.constData());
        QVERIFY2(written.contains("\nURL;TYPE=WORK:http://example.co\r\n"), written.constData());
    }
    const ContactFileRead again = readVCards(written);
    QVERIFY(again.ok());
    // The written card reads back to the same contact.
    QCOMPARE(again.contacts.front(), contact);
}

// A language, a 4.0 address's label or a web page's type say something the fields do not hold:
// they go out with their property again. How a value was written (ENCODING, CHARSET, VALUE) and
// the types the fields hold are written anew.
void TestVCard::parametersNoFieldHoldsGoOutAgain()
{
    // LANGUAGE, LABEL, ALTID and the URL's type are kept with their property; ENCODING, VALUE,
    // PREF and types a field holds are not.
    const ContactFileRead read =
        readVCards(oneCard("N;LANGUAGE=de:Schmidt;Jan;;;\r\n"
                           "ADR;TYPE=home;LABEL=\"1 Main St\\nSpringfield\":;;1 Main St;;;;\r\n"
                           "URL;TYPE=work;VALUE=uri:https://example.co\r\n"
                           "TEL;VALUE=uri;TYPE=cell;PREF=1:tel:+1-555\r\n"
                           "TITLE;ALTID=1;LANGUAGE=en:Buyer\r\nNOTE;X-ODD=\"open:text\r\n"));
    QVERIFY2(read.ok(), qPrintable(read.problem));
    const QByteArray written = writeVCards(read.contacts);
    // ADR writes the kept LABEL before the type, which goes out as HOME; the URL keeps its
    // lower-case type, the TEL loses VALUE, PREF and its tel: scheme.
    for (const QByteArray& line :
         {QByteArray("\nN;LANGUAGE=de:Schmidt;Jan;;;\r\n"),
          QByteArray("\nADR;LABEL=\"1 Main St\\nSpringfield\";TYPE=HOME:;;1 Main St;;;;\r\n"),
          QByteArray("\nURL;TYPE=work:https://example.co\r\n"), QByteArray("\nTEL;TYPE=CELL:+1-555\r\n"),
          QByteArray("\nTITLE;ALTID=1;LANGUAGE=en:Buyer\r\n"),
          // A quote left open cannot stand before a value: it is not kept.
          QByteArray("\nNOTE:text\r\n")})
        QVERIFY2(written.contains(line), written.constData());
    // The written card reads back to the same contacts.
    QCOMPARE(readVCards(written).contacts, read.contacts);
}

void TestVCard::readsUtf16_data()
{
    QTest::addColumn<QByteArray>("file");
    // The same card text is encoded in four ways; the surname is given as UTF-8 bytes and read as
    // UTF-8.
    const QString text = QString::fromUtf8(oneCard("N:\xe7\x94\xb0\xe4\xb8\xad;Yuki;;;\r\nTEL;TYPE=CELL:090\r\n"));
    const auto utf16 = [&](QStringConverter::Encoding encoding, bool mark) {
        // WriteBom adds a byte order mark; Default writes none, so the reader must tell the byte
        // order from the text.
        QStringEncoder encoder(encoding, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        return QByteArray(encoder.encode(text));
    };
    QTest::newRow("little endian with a mark") << utf16(QStringConverter::Utf16LE, true);
    QTest::newRow("big endian with a mark") << utf16(QStringConverter::Utf16BE, true);
    QTest::newRow("little endian without a mark") << utf16(QStringConverter::Utf16LE, false);
    QTest::newRow("big endian without a mark") << utf16(QStringConverter::Utf16BE, false);
}

// Windows tools write address books in UTF-16, not every one with a byte order mark.
void TestVCard::readsUtf16()
{
    QFETCH(QByteArray, file);
    const ContactFileRead read = readVCards(file);
    QVERIFY2(read.ok(), qPrintable(read.problem));
    // Every encoding must give the same three filled fields.
    QCOMPARE(filled(read.contacts), QList<QStringList>({{u"name=Yuki"_s, u"surname=\u7530\u4e2d"_s, u"cell=090"_s}}));
}

QTEST_MAIN(TestVCard)
#include "tst_vcard.moc"
