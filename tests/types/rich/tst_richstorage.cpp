/*
 * Tests RichStorage, which keeps rich-text item content in a package on disk. Before each slot,
 * init opens a fresh package in a new temporary directory, adds one item and saves it, so each
 * test starts from a package holding only that item. StoreItem writes the RTF into a per-item
 * member and the caret into an NWRoot record of the type's XML part. ShowItem reads both back,
 * deciphers protected items and otherwise falls back to the record's nwMemo2 field. The helpers
 * read RTF through RtfReader into a QTextDocument so that tests can check text and weight rather
 * than bytes.
 */
#include "TestPackages.h"

#include "types/rich/RichStorage.h"
#include "types/rich/RtfReader.h"
#include "types/rich/RtfWriter.h"

#include "store/Base64.h"
#include "store/Ciphers.h"
#include "store/ContentMembers.h"
#include "store/PackageArchive.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using namespace nw;

namespace {

// Fixed RTF whose first word is bold and the rest is not; tests compare it byte for byte after a
// round trip.
QByteArray boldHello()
{
    return QByteArrayLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\b Hello\\b0  world\\par}");
}

bool firstWordIsBold(const QByteArray& rtf)
{
    QTextDocument document;
    RtfReader::read(rtf, document);
    QTextCursor cursor(&document);
    // A cursor's charFormat is the format of the character before it, so stepping one character
    // reports the first character's format.
    cursor.movePosition(QTextCursor::NextCharacter);
    return cursor.charFormat().fontWeight() >= QFont::Bold;
}

QString textOf(const QByteArray& rtf)
{
    QTextDocument document;
    RtfReader::read(rtf, document);
    return document.toPlainText();
}

} // namespace

// Each slot runs on the package, directory and item that init builds just before it.
class TestRichStorage : public QObject
{
    Q_OBJECT

private slots:
    void memberNamesAreContentMembers();
    void init();
    void storeThenReadKeepsContentAndCaret();
    void storingTwiceLeavesOneRecordAtTheEnd();
    void protectedItemKeepsItsFormatting();
    void protectedMemberOfAnOlderWriterReadsAsText();
    void legacyFieldIsTheFallBack_data();
    void legacyFieldIsTheFallBack();
    void failedWriteKeepsTheRecord();

private:
    // Reassigning it in the next init destroys the previous QTemporaryDir, which by default
    // removes its files.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Package> package_;
    // The one item added by init; the fallback test relies on its ItemID being 1.
    TNodeData item_;
};

// QtTest calls init before every test slot.
void TestRichStorage::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    package_ = std::make_unique<Package>(test::packageOptions());
    const QString path = dir_->filePath(QStringLiteral("rich.zxx"));
    QVERIFY(package_->OpenPackage(path).ok);
    item_ = test::addItem(*package_, QStringLiteral("doc"));
    // The package is opened under a name with an extension but saved under the same path without
    // it.
    QVERIFY(package_->SavePackage(withoutExtension(path)).ok);
}

void TestRichStorage::storeThenReadKeepsContentAndCaret()
{
    RichStorage storage(*package_);
    // Nothing has been stored yet, so the item is not found.
    QVERIFY(!storage.ShowItem(item_).found);
    // Arguments 0 and 5 are the caret line and column; the record below stores the column as
    // nwLastPositionX 5 and the line as nwLastPositionY 0.
    QVERIFY(storage.StoreItem(item_, boldHello(), 0, 5).ok);

    const RichStorage::Content content = storage.ShowItem(item_);
    QVERIFY(content.found);
    QCOMPARE(content.rtf, boldHello());
    QCOMPARE(content.caretLine, std::optional<int>(0));
    QCOMPARE(content.caretColumn, std::optional<int>(5));
    // Item 1's content goes into its own archive member.
    QVERIFY(!test::readMember(package_->path(), QStringLiteral("Rich/rch1.Mzx")).isEmpty());
    // The record text is compared whole, including the CRLF that ends it.
    QCOMPARE(package_->LoadTypePart(DocumentItem).storedForm(),
             QByteArray("<NWRichList><NWRoot><nwItemID>1</nwItemID><nwLastPositionX>5</nwLastPositionX>"
                        "<nwLastPositionY>0</nwLastPositionY></NWRoot></NWRichList>\r\n"));
}

void TestRichStorage::storingTwiceLeavesOneRecordAtTheEnd()
{
    RichStorage storage(*package_);
    const TNodeData other = test::addItem(*package_, QStringLiteral("other"));
    QVERIFY(storage.StoreItem(item_, boldHello(), 0, 1).ok);
    QVERIFY(storage.StoreItem(other, boldHello(), 0, 2).ok);
    // Storing item_ again after other must leave one record for it, and that record must be last.
    QVERIFY(storage.StoreItem(item_, boldHello(), 0, 3).ok);
    int records = 0;
    qint32 last = 0;
    forEachRecord(package_->LoadTypePart(DocumentItem).root(), "NWRoot", [&](pugi::xml_node record) {
        ++records;
        last = childInt(record, "nwItemID").value_or(0);
    });
    QCOMPARE(records, 2);
    QCOMPARE(last, item_.ItemID);
    // The archive lists the member once, not once per store.
    QCOMPARE(PackageArchive(package_->path(), AppSettings::defaultPackagePassword())
                 .memberNames()
                 .count(QStringLiteral("Rich/rch1.Mzx")),
             1);
}

void TestRichStorage::protectedItemKeepsItsFormatting()
{
    // The last argument gives the item a password, which makes it protected.
    TNodeData locked =
        test::addItem(*package_, QStringLiteral("secret"), QStringLiteral("Document"), 0, QStringLiteral("pw"));
    RichStorage storage(*package_);
    QVERIFY(storage.StoreItem(locked, boldHello(), 0, 0).ok);

    // On disk: an RTF document whose text is the cipher's Base64, not the words.
    const QByteArray member = test::readMember(package_->path(), RichStorage::memberName(locked.ItemID));
    // The stored member is still RTF, but its text holds no plaintext.
    QVERIFY(looksLikeRtf(member));
    QVERIFY(!member.contains("Hello"));
    QVERIFY(!textOf(member).contains(QLatin1String("Hello")));
    // Written as the editor writes a document of that text: its lines of Base64 are paragraphs.
    QTextDocument wrapper;
    wrapper.setPlainText(textOf(member));
    // More than one block means the Base64 text was split into several lines.
    QVERIFY(wrapper.blockCount() > 1);
    // The member must match byte for byte what RtfWriter produces for that plain text.
    QCOMPARE(member, RtfWriter::write(wrapper));

    const RichStorage::Content content = storage.ShowItem(locked);
    // ShowItem deciphers the member back to the original formatted RTF.
    QVERIFY(firstWordIsBold(content.rtf));
    QCOMPARE(textOf(content.rtf).trimmed(), QStringLiteral("Hello world"));
}

void TestRichStorage::protectedMemberOfAnOlderWriterReadsAsText()
{
    TNodeData locked =
        test::addItem(*package_, QStringLiteral("old secret"), QStringLiteral("Document"), 0, QStringLiteral("pw"));
    QTextDocument wrapper;
    // An older writer enciphered plain text, not RTF, and wrapped the cipher text in an RTF
    // document.
    wrapper.setPlainText(EncipherContent(QStringLiteral("first line\r\nsecond line"), QStringLiteral("pw")));
    test::writeMembers(package_->path(), {{RichStorage::memberName(locked.ItemID), RtfWriter::write(wrapper)}});

    const RichStorage::Content content = RichStorage(*package_).ShowItem(locked);
    // Such content comes back in text with rtf empty, and its CRLF line end is kept.
    QVERIFY(content.rtf.isEmpty());
    QCOMPARE(content.text, QStringLiteral("first line\r\nsecond line"));
}

void TestRichStorage::legacyFieldIsTheFallBack_data()
{
    QTest::addColumn<QByteArray>("member"); // empty: no member
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("no member") << QByteArray() << QStringLiteral("from the record");
    // A member whose document has no text counts as absent, so the record's field is used.
    QTest::newRow("member with an empty document") << QByteArray("{\\rtf1\\ansi }")
                                                    << QStringLiteral("from the record");
    QTest::newRow("member with content wins") << QByteArray("{\\rtf1\\ansi from the member\\par}")
                                              << QStringLiteral("from the member");
    // clang-format on
}

void TestRichStorage::legacyFieldIsTheFallBack()
{
    QFETCH(QByteArray, member);
    QFETCH(QString, expected);
    const QByteArray legacyRtf("{\\rtf1\\ansi from the record\\par}");
    // Replaces the type's XML part with a record for item 1 whose nwMemo2 holds the legacy RTF in
    // Base64.
    test::writeMembers(package_->path(),
                       {{"Rich.xml", "<NWRichList><NWRoot><nwItemID>1</nwItemID><nwMemo2>" +
                                         base64TextForm(legacyRtf).toLatin1() + "</nwMemo2></NWRoot></NWRichList>"}});
    if (!member.isEmpty())
        test::writeMembers(package_->path(), {{RichStorage::memberName(1), member}});
    // A new Package is opened so that it reads the rewritten part and members from disk.
    Package reopened(test::packageOptions());
    QVERIFY(reopened.OpenPackage(package_->path()).ok);
    const RichStorage::Content content = RichStorage(reopened).ShowItem(item_);
    QVERIFY(content.found);
    QCOMPARE(textOf(content.rtf).trimmed(), expected);
}

void TestRichStorage::failedWriteKeepsTheRecord()
{
    RichStorage storage(*package_);
    QVERIFY(storage.StoreItem(item_, boldHello(), 0, 1).ok);
    // With the count at 0 the next archive write fails; -1 turns the failure off again.
    PackageArchive::failWritesAfterForTesting(0);
    QVERIFY(!storage.StoreItem(item_, "{\\rtf1 changed}", 0, 9).ok);
    PackageArchive::failWritesAfterForTesting(-1);
    // After the failed store, both the caret and the RTF keep the values of the first store.
    QCOMPARE(storage.ShowItem(item_).caretColumn, std::optional<int>(1));
    QCOMPARE(storage.ShowItem(item_).rtf, boldHello());
}

void TestRichStorage::memberNamesAreContentMembers()
{
    // What compaction and the ID counter take for this kind's content must be what it writes.
    for (const qint32 id : {1, 42, 2147483647}) {
        QCOMPARE(itemIdOfContentMember(RichStorage::memberName(id)), std::optional<qint32>(id));
        // memberWriterName has one leading character more than memberName; without it, the name
        // must parse back to the same ID.
        QCOMPARE(itemIdOfContentMember(RichStorage::memberWriterName(id).mid(1)), std::optional<qint32>(id));
    }
}

QTEST_MAIN(TestRichStorage)
#include "tst_richstorage.moc"
