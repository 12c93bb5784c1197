#include "store/ContentMembers.h"
#include "store/ItemKinds.h"
#include "types/archive/ArchiveFiles.h"
#include "types/catalog/CatalogStorage.h"
#include "types/rich/RichStorage.h"
#include "types/spreadsheet/SpreadStorage.h"
#include "types/syntax/SyntaxStorage.h"

#include <QSet>
#include <QTest>

using namespace nw;

// The member names every kind's storage writes come from the registry's one format per kind,
// and the store reads the IDs back from them by the same format.
class TestKindStorage : public QObject
{
    Q_OBJECT

private slots:
    void memberNamesGoBothWays_data();
    void memberNamesGoBothWays();
    void everyKindWithMembersHasARow();

private:
    static QSet<int> rowTypes() { return {DocumentItem, SyntaxItem, SpreadsheetItem, CatalogItem, ArchiveItem}; }
};

void TestKindStorage::memberNamesGoBothWays_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");    // as the storage names it for reading
    QTest::addColumn<QString>("written"); // as it writes it; empty: the name as it stands
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("id");

    QTest::newRow("document") << int(DocumentItem) << RichStorage::memberName(42) << RichStorage::memberWriterName(42)
                              << "Rich\\rch42.Mzx" << 42;
    QTest::newRow("syntax") << int(SyntaxItem) << SyntaxStorage::memberName(7) << SyntaxStorage::memberWriterName(7)
                            << "Syn\\syn7.syn" << 7;
    QTest::newRow("spreadsheet") << int(SpreadsheetItem) << SpreadStorage::memberName(2147483647)
                                 << SpreadStorage::memberWriterName(2147483647) << "Spr\\spr2147483647" << 2147483647;
    QTest::newRow("catalog") << int(CatalogItem) << CatalogStorage::memberName(1) << CatalogStorage::memberWriterName(1)
                             << "Cat\\ct1.xml" << 1;
    QTest::newRow("archive entry") << int(ArchiveItem) << ArchiveFiles::memberName(305) << QString() << "Arc\\arc305"
                                   << 305;
}

void TestKindStorage::memberNamesGoBothWays()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QString, written);
    QFETCH(QString, expected);
    QFETCH(int, id);

    QCOMPARE(name, expected);
    if (!written.isEmpty())
        QCOMPARE(written, QLatin1Char('\\') + expected);
    const ItemKind& kind = *itemKind(type);
    const auto idOf = [&](const QString& member) {
        return kind.entryMembers ? entryIdOfMember(*kind.entryMembers, member) : itemIdOfContentMember(member);
    };
    // As written, and with "/" between folders, as other writers store it.
    QCOMPARE(idOf(name), std::optional<qint32>(id));
    QCOMPARE(idOf(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))), std::optional<qint32>(id));
    // Names only like it are no member of the kind.
    QCOMPARE(idOf(name + QLatin1Char('x')), std::nullopt);
    QCOMPARE(idOf(QLatin1Char('x') + name), std::nullopt);
    QCOMPARE(idOf(name.toUpper() == name ? name.toLower() : name.toUpper()), std::nullopt);
    QCOMPARE(idOf(QString(name).replace(QString::number(id), QStringLiteral("1a"))), std::nullopt);
    QCOMPARE(idOf(QString(name).replace(QString::number(id), QString())), std::nullopt);
}

void TestKindStorage::everyKindWithMembersHasARow()
{
    QSet<int> named;
    for (const ItemKind& kind : itemKinds()) {
        if (kind.contentMember || kind.entryMembers)
            named.insert(kind.type);
    }
    QCOMPARE(named, rowTypes());
}

QTEST_GUILESS_MAIN(TestKindStorage)
#include "tst_kindstorage.moc"
