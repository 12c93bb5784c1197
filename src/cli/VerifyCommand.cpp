#include "VerifyCommand.h"

#include "CommandOptions.h"
#include "ToolPackage.h"

#include "store/ContentMembers.h"
#include "store/MainList.h"
#include "store/PackageArchive.h"

#include <QFileInfo>

#include <set>

namespace nw::cli {

namespace {

// Checks the item list: every record readable, IDs unique, every parent present.
void checkItemList(TXMLNWRootListDef& list, std::set<qint32>& ids, QStringList& problems)
{
    std::vector<std::pair<int, qint32>> parents;
    for (int position = 0; position < list.count(); ++position) {
        TXMLNWRootDef record = list.record(position);
        const std::optional<qint32> id = record.getNwItemID();
        const std::optional<qint32> parent = record.getNwParentID();
        if (!id) {
            problems << QStringLiteral("Main.xml record %1: nwItemID is not a number").arg(position);
            continue;
        }
        if (!ids.insert(*id).second)
            problems << QStringLiteral("Main.xml record %1: item ID %2 is used twice").arg(position).arg(*id);
        if (!parent)
            problems << QStringLiteral("Main.xml record %1 (item %2): nwParentID is not a number").arg(position).arg(*id);
        else if (*parent != 0)
            parents.emplace_back(position, *parent);
    }
    for (const auto& [position, parent] : parents) {
        if (!ids.count(parent))
            problems << QStringLiteral("Main.xml record %1: parent item %2 does not exist").arg(position).arg(parent);
    }
}

} // namespace

QString VerifyCommand::usage() const
{
    return QStringLiteral("Usage: nwtool verify PACKAGE\n"
                          "Reads every member and parses every part, then reports parts that do not parse,\n"
                          "members that cannot be read, records whose parent does not exist, duplicate item IDs\n"
                          "and content members without an item. Exit 0: all is well; 1: problems were found;\n"
                          "2: the package cannot be read at all.\n");
}

int VerifyCommand::execute(const QStringList& arguments, const CommandIo& io)
{
    CommandOptions options(*this, {}, 1);
    if (!options.parse(arguments, io))
        return options.exitCode();
    const QString path = options.positional(0);
    if (!QFileInfo(path).isFile()) {
        io.error(QStringLiteral("%1: no such package file").arg(path));
        return ExitFailure;
    }
    PackageArchive archive(path, toolAppSettings().packagePassword);
    archive.SelectZipMode(ZipMode::Members);
    if (!probePackagePassword(archive, io))
        return ExitFailure;

    QStringList problems;
    std::optional<TXMLNWRootListDef> mainList;
    QStringList contentMembers;
    try {
        for (const MemberInfo& member : archive.members()) {
            std::optional<QByteArray> bytes;
            try {
                bytes = archive.readMember(member.name);
            } catch (const ArchiveError& error) {
                problems << QStringLiteral("%1: %2").arg(member.name, error.problem());
                continue;
            }
            if (itemIdOfContentMember(member.name))
                contentMembers << member.name;
            if (!member.name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) || !bytes)
                continue;
            const XmlPart part = XmlPart::fromStoredBytes(*bytes, "Part");
            if (part.isDamaged()) {
                problems << QStringLiteral("%1 does not parse: %2").arg(member.name, part.parseError());
                continue;
            }
            if (member.name == QLatin1String("Main.xml"))
                mainList.emplace(LoadMainList(*bytes));
        }
    } catch (const ArchiveError& error) {
        io.error(error.message());
        return ExitFailure;
    }

    std::set<qint32> ids;
    if (mainList)
        checkItemList(*mainList, ids, problems);
    else if (!problems.join(QLatin1Char('\n')).contains(QLatin1String("Main.xml")))
        problems << QStringLiteral("Main.xml is missing");
    if (mainList) {
        for (const QString& name : contentMembers) {
            if (!ids.count(*itemIdOfContentMember(name)))
                problems << QStringLiteral("%1: no item has ID %2").arg(name).arg(*itemIdOfContentMember(name));
        }
    }

    for (const QString& problem : problems)
        io.printLine(QStringLiteral("%1: %2").arg(path, problem));
    if (!problems.isEmpty())
        return ExitProblemsFound;
    io.printLine(QStringLiteral("%1: no problems found").arg(path));
    return ExitOk;
}

} // namespace nw::cli
