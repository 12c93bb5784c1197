#include "ItemPasswordChange.h"

#include "store/ItemRecords.h"
#include "store/Package.h"
#include "store/Passwords.h"
#include "types/rich/RichStorage.h"
#include "types/rich/RtfWriter.h"
#include "types/syntax/SyntaxStorage.h"

#include <QTextDocument>

#include <optional>

namespace nw {

namespace {

// The item's password in the record list only: its other fields stay byte for byte.
void writeStoredPassword(Package& package, const TNodeData& item)
{
    package.mainList().record(item.XmlID).setNwPassword(item.Password);
}

// The content kept enciphered, as the item's password opens it: a document's (old packages may
// keep it in the record itself, enciphered as well) and a source text's. Both are looked at
// whatever the item's type, as a type changed in the properties leaves the content where it was.
struct [[nodiscard]] EncipheredContent : Outcome
{
    RichStorage::Content document;
    SyntaxStorage::Content sourceText;
};

EncipheredContent readEnciphered(Package& package, const TNodeData& item)
{
    EncipheredContent content;
    content.document = RichStorage(package).ShowItem(item);
    content.sourceText = SyntaxStorage(package).ShowItem(item);
    for (const Outcome* read :
         {static_cast<const Outcome*>(&content.document), static_cast<const Outcome*>(&content.sourceText)}) {
        if (!read->ok)
            static_cast<Outcome&>(content) = *read;
    }
    return content;
}

// Stages the content under the item's password for the next save; gives the members staged.
QStringList stageEnciphered(Package& package, const TNodeData& item, const EncipheredContent& content)
{
    QStringList staged;
    const RichStorage::Content& document = content.document;
    if (!document.rtf.isEmpty() || !document.text.isEmpty()) {
        // A document kept as plain text goes on as a document holding that text.
        const QByteArray rtf = document.rtf.isEmpty()
                                   ? RtfWriter::writePlainText(document.text, QTextDocument().defaultFont())
                                   : document.rtf;
        RichStorage(package).storeItemWithNextSave(item, rtf, document.caretLine.value_or(0),
                                                   document.caretColumn.value_or(0));
        staged << RichStorage::memberName(item.ItemID);
    }
    if (content.sourceText.found) {
        SyntaxStorage(package).storeItemWithNextSave(item, content.sourceText.text);
        staged << SyntaxStorage::memberName(item.ItemID);
    }
    return staged;
}

PasswordChange refused(QString why)
{
    PasswordChange change;
    change.ok = false;
    change.error = std::move(why);
    return change;
}

} // namespace

PasswordChange changeItemPassword(Package& package, qint32 itemId, const QString& currentPassword,
                                  const QString& newPassword)
{
    const std::optional<TNodeData> record = ReadItemRecordById(itemId, package.mainList());
    if (!record)
        return refused(QStringLiteral("There is no item %1.").arg(itemId));
    const QString& passPhrase = package.options().passPhrase;
    if (record->isProtected() ? !passwordMatches(record->Password, currentPassword, passPhrase)
                              : !currentPassword.isEmpty())
        return refused(QStringLiteral("Password Incorrect"));
    if (!isStorablePassword(newPassword))
        return refused(QStringLiteral("The new password holds characters that cannot be stored; choose another one."));

    // Everything is read before anything changes: content that cannot be read under the old
    // password leaves the item as it was.
    const EncipheredContent content = readEnciphered(package, *record);
    if (!content.ok)
        return refused(
            QStringLiteral("The password of \"%1\" was not changed: %2").arg(record->Caption, content.error));

    PasswordChange change;
    change.before = *record;
    change.item = *record;
    change.item.Password = storedPasswordFor(newPassword, passPhrase);
    change.stagedMembers = stageEnciphered(package, change.item, content);
    writeStoredPassword(package, change.item);
    package.setModified(true);
    return change;
}

void undoPasswordChange(Package& package, const PasswordChange& change)
{
    if (!change.ok || !ReadItemRecordById(change.item.ItemID, package.mainList()))
        return;
    // The content goes back under the old password, not out of the save: it may have been
    // waiting for the save before the change (a new item's), and an old package's copy in the
    // record is gone by now.
    const EncipheredContent content = readEnciphered(package, change.item);
    stageEnciphered(package, change.before, content);
    writeStoredPassword(package, change.before);
}

} // namespace nw
