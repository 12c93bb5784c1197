/*
 * Runs the steps that every item command shares. readArguments parses the ID and then the
 * command's own arguments. executeOnPackage, once the package is open, looks the item up, applies
 * mayUse and hands over to executeOnItem. itemId_ carries the ID between the two steps.
 */
#include "ItemCommand.h"

#include "store/ItemRecords.h"

namespace nw::cli {

std::optional<qint32> idArgument(const QString& command, const QString& text, const QString& what, const CommandIo& io)
{
    bool ok = false;
    // Text that is not a whole number in range fails, for example "12a". Negative numbers pass
    // this check.
    const qint32 id = text.toInt(&ok);
    if (!ok) {
        io.error(QStringLiteral("nwtool %1: \"%2\" is not an %3 ID").arg(command, text, what));
        return std::nullopt;
    }
    return id;
}

bool ItemCommand::readItemArguments(const CommandOptions& /*options*/, const CommandIo& /*io*/)
{
    return true;
}

bool ItemCommand::readArguments(const CommandOptions& options, const CommandIo& io)
{
    const QString text = options.positional(1);
    const std::optional<qint32> id = idArgument(name(), text, QStringLiteral("item"), io);
    if (!id)
        return false;
    // A negative ID with Lookup::Item passes here and then fails later as an item that cannot be
    // found.
    if (lookup() == Lookup::ParentOrTop && *id < 0) {
        io.error(QStringLiteral("nwtool %1: \"%2\" is not an item ID").arg(name(), text));
        return false;
    }
    itemId_ = *id;
    return readItemArguments(options, io);
}

bool ItemCommand::mayUse(const ItemContext& context, const CommandIo& io)
{
    // A parent the lookup let through unfound has no lock to ask; its command says what it lacks.
    return !context.item || mayReach(context.package.package(), *context.item, context.package.passwords, io);
}

int ItemCommand::executeOnPackage(const PackageContext& context, const CommandIo& io)
{
    ItemContext item{context, itemId_, std::nullopt};
    // For a parent lookup, ID 0 means the top level, so no record is read for it.
    if (lookup() == Lookup::Item || itemId_ != 0)
        item.item = ReadItemRecordById(itemId_, context.package().mainList());
    if (!item.item && lookup() == Lookup::Item) {
        io.error(QStringLiteral("%1: there is no item %2").arg(context.path).arg(itemId_));
        return ExitFailure;
    }
    // The access rule runs before executeOnItem, so a refused item is never read or changed.
    if (!mayUse(item, io))
        return ExitFailure;
    return executeOnItem(item, io);
}

} // namespace nw::cli
