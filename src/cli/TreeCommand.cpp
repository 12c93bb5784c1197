/*
 * Implements the tree command. executeOnPackage warns about items that cannot be reached from the
 * top level. A TreePrinter then walks the top-level items and, through Package::childItems, their
 * descendants, printing each one as an indented line or a tab-separated record. An item's children
 * are fetched only when it reports having children, its password check allows reading, and it has
 * not been expanded before.
 */
#include "TreeCommand.h"

#include "TerminalText.h"

#include "store/ItemKinds.h"

#include <set>

namespace nw::cli {

namespace {

class TreePrinter
{
public:
    // The printer holds references only, so it must not outlive the package, passwords and io it
    // was built with.
    TreePrinter(Package& package, const ItemPasswords& passwords, bool tsv, const CommandIo& io)
        : package_(package), passwords_(passwords), tsv_(tsv), io_(io)
    {
    }

    // Depth first with a stack of its own, as a chain of items may be as deep as the package is
    // large; each item's children are listed once, whatever its records say.
    void print(const std::vector<LoadedItem>& topLevel)
    {
        std::set<qint32> expanded;
        std::vector<std::pair<LoadedItem, int>> pending;
        // Items are pushed last to first so that popping from the back yields them in record
        // order. For children A, B and C, the stack holds C, B, A, and A prints first.
        const auto pushInOrder = [&](std::vector<LoadedItem> items, int depth) {
            for (auto it = items.rbegin(); it != items.rend(); ++it)
                pending.emplace_back(std::move(*it), depth);
        };
        pushInOrder(topLevel, 0);
        while (!pending.empty()) {
            const auto [item, depth] = std::move(pending.back());
            pending.pop_back();
            printItem(item.data, depth);
            // hasChildren is tested first, so the password check and its wrong-password message
            // run only for items with children. The set insert fails for an ID that was already
            // expanded, which stops a cycle from looping forever.
            if (item.hasChildren && unlocked(item.data) && expanded.insert(item.data.ItemID).second)
                pushInOrder(package_.childItems(item.data.ItemID), depth + 1);
        }
    }

private:
    // Beyond a depth no screen shows, the depth is written as a number: indenting a chain of
    // thousands of items would print gigabytes of blanks.
    static QString indentation(int depth)
    {
        // For example, depth 3 gives 6 spaces, and depth 50 gives 80 spaces followed by "(depth
        // 50) ".
        constexpr int deepest = 40;
        if (depth <= deepest)
            return QString(depth * 2, QLatin1Char(' '));
        return QString(deepest * 2, QLatin1Char(' ')) + QStringLiteral("(depth %1) ").arg(depth);
    }

    bool unlocked(const TNodeData& data)
    {
        // Only the WrongPassword result is reported here; whether the children are listed is left
        // to mayRead.
        const ItemPasswords::Access access = passwords_.accessTo(data, package_.options().passPhrase);
        if (access == ItemPasswords::Access::WrongPassword)
            io_.error(QStringLiteral("item %1: Password Incorrect; its children are not listed").arg(data.ItemID));
        return ItemPasswords::mayRead(access);
    }

    void printItem(const TNodeData& data, int depth)
    {
        if (tsv_) {
            // There are nine fields in the order the usage text lists. Each is escaped by
            // escapeTsv, so a caption holding a tab or line break cannot split a record.
            const QStringList fields{QString::number(data.ItemID),
                                     QString::number(data.ParentID),
                                     QString::number(data.ItemType),
                                     QString::number(data.Icon),
                                     QString::number(data.Encoded),
                                     data.isProtected() ? QStringLiteral("1") : QStringLiteral("0"),
                                     data.Caption,
                                     data.CreationDate,
                                     data.ModifyDate};
            QStringList escaped;
            for (const QString& field : fields)
                escaped << escapeTsv(field);
            io_.printLine(escaped.join(QLatin1Char('\t')));
            return;
        }
        QString caption = data.Caption;
        // CR and LF become spaces so that each item stays on one line; other control characters
        // are escaped afterwards.
        caption.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // A type without a name shows its number. For example, protected item 12 of an unnamed
        // type 99 at depth 1 prints as "  Caption  [12, 99, protected]".
        io_.printLine(QStringLiteral("%1%2  [%3, %4%5]")
                          .arg(indentation(depth), escapeControlCharacters(caption))
                          .arg(data.ItemID)
                          .arg(itemTypeName(data.ItemType).isEmpty() ? QString::number(data.ItemType)
                                                                     : itemTypeName(data.ItemType),
                               data.isProtected() ? QStringLiteral(", protected") : QString()));
    }

    Package& package_;
    const ItemPasswords& passwords_;
    bool tsv_;
    const CommandIo& io_;
};

} // namespace

QString TreeCommand::usage() const
{
    return QStringLiteral("Usage: nwtool tree PACKAGE [--tsv] [--password-fd N | --password-file F]\n"
                          "Lists the items depth first, children in record order, indented by depth.\n"
                          "With --tsv: one line per item, no header, tab-separated: ID, ParentID, ItemType, Icon,\n"
                          "Encoded, Protected (0 or 1), Caption, CreationDate, ModifyDate; backslash, tab, CR and LF\n"
                          "are written as \\\\, \\t, \\r and \\n.\n"
                          "Children of a protected item are listed only when the password source holds a line\n"
                          "\"ID=password\" for it.\n");
}

PackageCommand::Shape TreeCommand::shape() const
{
    return Shape{{QCommandLineOption(QStringLiteral("tsv"), QStringLiteral("Tab-separated output."))}};
}

int TreeCommand::executeOnPackage(const PackageContext& context, const CommandIo& io)
{
    // The count only produces a warning; the listing still runs and the command returns ExitOk.
    const int unreachable = int(context.package().itemIndex().unreachableRows().size());
    if (unreachable > 0) {
        io.error(QStringLiteral("%1: %2 items cannot be reached from the top level (a parent is missing, is the "
                                "item itself or lies in a cycle); they are listed at the top level")
                     .arg(context.path)
                     .arg(unreachable));
    }
    TreePrinter printer(context.package(), context.passwords, context.options.parser().isSet(QStringLiteral("tsv")),
                        io);
    printer.print(context.opened.topLevel);
    return ExitOk;
}

} // namespace nw::cli
