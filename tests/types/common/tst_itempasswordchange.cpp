/*
 * Checks changeItemPassword and undoPasswordChange on items of every kind, kept in a package file
 * in a temporary folder. init gives each test row a fresh package already saved to disk. makeItem
 * adds an item and stores content for the two kinds that have content members. reopen loads the
 * file into a new Package, so checks read what was saved rather than what is in memory. Tests read
 * the record back by id, test its password with passwordMatches and the package's pass phrase, and
 * read content through the kind's storage or as raw member bytes.
 */
#include "CliTestSupport.h"
#include "RequireOk.h"
#include "TestPackages.h"

#include "types/common/ItemPasswordChange.h"
#include "types/rich/RichStorage.h"
#include "types/rich/RtfReader.h"
#include "types/rich/RtfWriter.h"
#include "types/syntax/SyntaxStorage.h"

#include "store/ItemKinds.h"
#include "store/ItemRecords.h"
#include "store/Package.h"
#include "store/Passwords.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <memory>

using namespace nw;

namespace {

// Each text holds a phrase, "old mill" or "answer", that the member check looks for in the raw
// file bytes.
const QString documentText = QStringLiteral("Meet at the old mill");
const QString sourceText = QStringLiteral("int answer = 42;\nreturn answer;");

QString textOfRtf(const QByteArray& rtf)
{
    QString text;
    RtfReader::readText(rtf, text);
    return text.trimmed();
}

// What the item's document and source text read as, with the record's password.
QString documentOf(Package& package, const TNodeData& item)
{
    const RichStorage::Content content = RichStorage(package).ShowItem(item);
    // Content comes back as RTF or as plain text; an empty RTF means the plain text is what was
    // stored.
    return content.rtf.isEmpty() ? content.text : textOfRtf(content.rtf);
}

QString sourceOf(Package& package, const TNodeData& item)
{
    return SyntaxStorage(package).ShowItem(item).text;
}

} // namespace

class TestItemPasswordChange : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init before every test function and every data row, so no row sees another row's
    // package or folder.
    void init();
    void contentFollowsThePassword_data();
    void contentFollowsThePassword();
    void wrongCurrentPasswordChangesNothing_data();
    void wrongCurrentPasswordChangesNothing();
    void unreadableContentChangesNothing();
    void unstorableNewPasswordIsRefused();
    void undoneChangeLeavesTheOldPassword();

private:
    // An item of the kind with its content stored in the file, protected when a password is given.
    TNodeData makeItem(const QString& typeName, const QString& password);
    void reopen();

    // Held by pointer so init and reopen can replace them; a replaced QTemporaryDir deletes its
    // folder.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Package> package_;
    QString path_;
};

void TestItemPasswordChange::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    package_ = std::make_unique<Package>(test::packageOptions());
    path_ = dir_->filePath(QStringLiteral("vault.zxx"));
    QVERIFY(package_->OpenPackage(path_).ok);
    // Saves the empty package, so a file exists at path_ from the start.
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);
}

TNodeData TestItemPasswordChange::makeItem(const QString& typeName, const QString& password)
{
    const TNodeData item = test::addItem(*package_, typeName, typeName, 0, password);
    // Only document and syntax items get content; other kinds consist of their record alone.
    if (item.ItemType == DocumentItem)
        nw::test::requireOk(RichStorage(*package_).StoreItem(
            item, RtfWriter::writePlainText(documentText, QTextDocument().defaultFont()), 0, 0));
    if (item.ItemType == SyntaxItem)
        nw::test::requireOk(SyntaxStorage(*package_).StoreItem(item, sourceText));
    return item;
}

void TestItemPasswordChange::reopen()
{
    // Nothing is saved first: any change not yet saved is lost.
    package_ = std::make_unique<Package>(test::packageOptions());
    QVERIFY(package_->OpenPackage(path_).ok);
}

void TestItemPasswordChange::contentFollowsThePassword_data()
{
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("oldPassword"); // empty: set on an unprotected item
    QTest::addColumn<QString>("newPassword"); // empty: removed
    // Three rows for each kind that itemKinds returns: password set, changed and removed.
    for (const ItemKind& kind : itemKinds()) {
        const QString name = QString::fromLatin1(kind.name);
        QTest::addRow("%s, set", kind.name) << name << QString() << QStringLiteral("n3w");
        QTest::addRow("%s, changed", kind.name) << name << QStringLiteral("old") << QStringLiteral("n3w");
        QTest::addRow("%s, removed", kind.name) << name << QStringLiteral("old") << QString();
    }
}

// After the save, and in a package opened anew, the record holds the new password and the
// content reads with it; a protected item's members never hold the content in the clear.
void TestItemPasswordChange::contentFollowsThePassword()
{
    QFETCH(QString, typeName);
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    const TNodeData item = makeItem(typeName, oldPassword);
    // Saved first, so the content is already in the file under the old password when the change
    // reads it.
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);

    const PasswordChange change = changeItemPassword(*package_, item.ItemID, oldPassword, newPassword);
    QVERIFY2(change.ok, qPrintable(change.error));
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);
    reopen();

    const std::optional<TNodeData> stored = ReadItemRecordById(item.ItemID, package_->mainList());
    QVERIFY(stored);
    QCOMPARE(stored->isProtected(), !newPassword.isEmpty());
    if (!newPassword.isEmpty()) {
        QVERIFY(passwordMatches(stored->Password, newPassword, package_->options().passPhrase));
        // The old password must stop matching; this is skipped when there was none.
        QVERIFY(oldPassword.isEmpty() ||
                !passwordMatches(stored->Password, oldPassword, package_->options().passPhrase));
    }
    QCOMPARE(stored->Caption, item.Caption);
    // The change must leave the caption and modify date as they were.
    QCOMPARE(stored->ModifyDate, item.ModifyDate);
    if (item.ItemType == DocumentItem)
        QCOMPARE(documentOf(*package_, *stored), documentText);
    if (item.ItemType == SyntaxItem)
        QCOMPARE(sourceOf(*package_, *stored), sourceText);
    // Both member names are checked for every kind, and a member that is absent reads as empty
    // bytes. A phrase must show up exactly when the password was removed and the member exists;
    // kinds without content give false on both sides.
    for (const QString& member : {RichStorage::memberName(item.ItemID), SyntaxStorage::memberName(item.ItemID)}) {
        const QByteArray bytes = test::readMember(path_, member);
        QCOMPARE(bytes.contains("old mill") || bytes.contains("answer"), newPassword.isEmpty() && !bytes.isEmpty());
    }
}

void TestItemPasswordChange::wrongCurrentPasswordChangesNothing_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("given");
    QTest::newRow("protected, wrong") << "old"
                                      << "olD";
    QTest::newRow("protected, none") << "old"
                                     << "";
    QTest::newRow("unprotected, one given") << ""
                                            << "old";
}

void TestItemPasswordChange::wrongCurrentPasswordChangesNothing()
{
    QFETCH(QString, oldPassword);
    QFETCH(QString, given);
    const TNodeData item = makeItem(QStringLiteral("Document"), oldPassword);
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);
    // Clearing the flag lets the check below show that the refused change did not set it again.
    package_->setModified(false);

    const PasswordChange change = changeItemPassword(*package_, item.ItemID, given, QStringLiteral("n3w"));
    QVERIFY(!change.ok);
    QCOMPARE(change.error, QStringLiteral("Password Incorrect"));
    QVERIFY(!package_->isModified());
    // Nothing may be waiting to be written by the next save.
    QVERIFY(!package_->hasStagedMembers());
    QCOMPARE(ReadItemRecordById(item.ItemID, package_->mainList())->Password, item.Password);
}

// A member that cannot be read would be lost under the new password: nothing changes.
void TestItemPasswordChange::unreadableContentChangesNothing()
{
    const TNodeData item = makeItem(QStringLiteral("Syntax Highlighter"), QStringLiteral("old"));
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);
    // The damage is made on disk and the package reopened, so the change has to read the damaged
    // member.
    QVERIFY(test::corruptMemberData(path_, QStringLiteral("Syn/syn%1.syn").arg(item.ItemID)));
    reopen();

    const PasswordChange change =
        changeItemPassword(*package_, item.ItemID, QStringLiteral("old"), QStringLiteral("n3w"));
    QVERIFY(!change.ok);
    QVERIFY(change.error.contains(QLatin1String("not changed")));
    QVERIFY(!package_->hasStagedMembers());
    QCOMPARE(ReadItemRecordById(item.ItemID, package_->mainList())->Password, item.Password);
}

// A password the stored form cannot hold would lock the item under something else than was typed.
void TestItemPasswordChange::unstorableNewPasswordIsRefused()
{
    const TNodeData item = makeItem(QStringLiteral("Document"), QStringLiteral("old"));
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);
    const PasswordChange change =
        changeItemPassword(*package_, item.ItemID, QStringLiteral("old"), QString::fromUtf8("\u5bc6\u7801"));
    QVERIFY(!change.ok);
    QVERIFY(change.error.contains(QLatin1String("cannot be stored")));
    QVERIFY(!package_->hasStagedMembers());
    QCOMPARE(ReadItemRecordById(item.ItemID, package_->mainList())->Password, item.Password);
}

// A change whose save is not made (failed, cancelled) goes back whole: the record's old
// password opens the content, also after a later save.
void TestItemPasswordChange::undoneChangeLeavesTheOldPassword()
{
    const TNodeData item = makeItem(QStringLiteral("Document"), QStringLiteral("old"));
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);
    const PasswordChange change =
        changeItemPassword(*package_, item.ItemID, QStringLiteral("old"), QStringLiteral("n3w"));
    QVERIFY(change.ok);
    // Undone before any save, so the save below writes the record and content as they were before
    // the change.
    undoPasswordChange(*package_, change);
    QVERIFY(package_->SavePackage(withoutExtension(path_)).ok);
    reopen();

    const std::optional<TNodeData> stored = ReadItemRecordById(item.ItemID, package_->mainList());
    QVERIFY(passwordMatches(stored->Password, QStringLiteral("old"), package_->options().passPhrase));
    QCOMPARE(documentOf(*package_, *stored), documentText);
}

QTEST_MAIN(TestItemPasswordChange)
#include "tst_itempasswordchange.moc"
