#include "VerifyCommand.h"

#include "CommandOptions.h"
#include "ToolPackage.h"

#include "store/ContentMembers.h"
#include "store/ItemKinds.h"
#include "store/ItemTreeCheck.h"
#include "store/MainList.h"
#include "store/MemberReferences.h"
#include "store/PackageReader.h"
#include "types/spreadsheet/CellsMember.h"
#include "types/spreadsheet/SheetCells.h"

#include <QFileInfo>

#include <cctype>
#include <map>
#include <set>

namespace nw::cli {

namespace {

// The text of a number that is too large or too small for an ID, or empty.
bool isOutOfRangeNumber(const char* text)
{
    const QByteArray trimmed = QByteArray(text).trimmed();
    if (trimmed.isEmpty())
        return false;
    const qsizetype start = trimmed.startsWith('-') || trimmed.startsWith('+') ? 1 : 0;
    for (qsizetype i = start; i < trimmed.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(trimmed[i])))
            return false;
    }
    return trimmed.size() > start;
}

// Checks the item list: every record readable, IDs in range and unique, every parent present,
// and the whole reachable from the top level.
void checkItemList(TXMLNWRootListDef& list, std::set<qint32>& ids, QStringList& problems)
{
    std::vector<std::pair<int, qint32>> parents;
    for (int position = 0; position < list.count(); ++position) {
        TXMLNWRootDef record = list.record(position);
        const std::optional<qint32> id = record.getNwItemID();
        const std::optional<qint32> parent = record.getNwParentID();
        if (!id) {
            const char* text = record.node().child("nwItemID").child_value();
            problems << (isOutOfRangeNumber(text)
                             ? QStringLiteral("Main.xml record %1: item ID %2 is out of range")
                                   .arg(position)
                                   .arg(QString::fromUtf8(QByteArray(text).trimmed()))
                             : QStringLiteral("Main.xml record %1: nwItemID is not a number").arg(position));
            continue;
        }
        if (*id <= 0)
            problems << QStringLiteral("Main.xml record %1: item ID %2 is out of range").arg(position).arg(*id);
        if (!ids.insert(*id).second)
            problems << QStringLiteral("Main.xml record %1: item ID %2 is used twice").arg(position).arg(*id);
        if (!parent)
            problems
                << QStringLiteral("Main.xml record %1 (item %2): nwParentID is not a number").arg(position).arg(*id);
        else if (*parent != 0)
            parents.emplace_back(position, *parent);
    }
    for (const auto& [position, parent] : parents) {
        if (!ids.count(parent))
            problems << QStringLiteral("Main.xml record %1: parent item %2 does not exist").arg(position).arg(parent);
    }
    ItemIndex index;
    index.FillItemIndex(list);
    problems << checkItemTree(index);
}

// A reading problem as the package's own line names it ("path: member X is corrupt"), without
// the path, which the report puts first anyway.
QString problemOnly(const QString& error, const QString& path)
{
    const QString prefix = path + QStringLiteral(": ");
    return error.startsWith(prefix) ? error.mid(prefix.size()) : error;
}

struct Findings
{
    QStringList problems; // damage: the package is not as it should be
    QStringList warnings; // leftovers that do no harm and that compaction removes
};

// What one pass over the members gives the checks that follow.
struct ReadMembers
{
    std::optional<TXMLNWRootListDef> mainList;
    std::map<QString, XmlPart> parts; // the kinds' parts that parse, by member name
    QStringList names;                // every member
    QStringList contentMembers;       // the ones named after an item
};

// Whether readers take the member whole into memory, and so refuse one stating more than the
// size limit: all but the files kept as entries (an archive's), which are streamed.
bool isReadWhole(const QString& name)
{
    for (const ItemKind& kind : itemKinds()) {
        if (kind.entryMembers && entryIdOfMember(*kind.entryMembers, name))
            return false;
    }
    return true;
}

bool isTypePart(const QString& name)
{
    for (const ItemKind* kind : itemKindsWithParts()) {
        if (name == QLatin1String(kind->typePart->memberName))
            return true;
    }
    return false;
}

// Reads every member and parses every part; gives the item list when there is one. False when
// the package cannot be listed at all.
bool readEveryMember(const PackageReader& package, qint64 sizeLimit, ReadMembers& found, Findings& findings,
                     QString& failure)
{
    const MemberListing listing = package.members();
    if (!listing.ok) {
        failure = listing.error;
        return false;
    }
    for (const MemberInfo& member : listing.members) {
        found.names << member.name;
        if (member.size > sizeLimit && isReadWhole(member.name)) {
            findings.problems << QStringLiteral("%1: states %2 MB, more than the %3 MB a member may have (setting "
                                                "MemberMB in nwConfig.ini)")
                                     .arg(member.name)
                                     .arg(member.size >> 20)
                                     .arg(sizeLimit >> 20);
            continue;
        }
        // Only parts are parsed. Every other member, archived copies of files of gigabytes among
        // them, is streamed, so no size limit makes a whole package look damaged.
        const bool parsed = member.name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive);
        MemberRead read;
        if (parsed)
            read = package.readMember(member.name);
        else
            static_cast<Outcome&>(read) = package.checkMember(member.name);
        if (!read.ok) {
            findings.problems << QStringLiteral("%1: %2").arg(member.name, problemOnly(read.error, package.filePath()));
            continue;
        }
        if (itemIdOfContentMember(member.name))
            found.contentMembers << member.name;
        else if (const QString id = outOfRangeContentMemberId(member.name); !id.isEmpty())
            findings.problems << QStringLiteral("%1: item ID %2 is out of range").arg(member.name, id);
        if (!parsed || !read.bytes)
            continue;
        XmlPart part = XmlPart::fromStoredBytes(*read.bytes, "Part");
        if (part.isDamaged()) {
            findings.problems << QStringLiteral("%1 does not parse: %2").arg(member.name, part.parseError());
            continue;
        }
        if (member.name == QLatin1String("Main.xml"))
            found.mainList.emplace(LoadMainList(*read.bytes));
        else if (isTypePart(member.name))
            found.parts.emplace(member.name, std::move(part));
    }
    return true;
}

// Items whose content is enciphered with their own password: it cannot be judged without it.
std::set<qint32> protectedItems(TXMLNWRootListDef& list)
{
    std::set<qint32> ids;
    for (int position = 0; position < list.count(); ++position) {
        TXMLNWRootDef record = list.record(position);
        const std::optional<qint32> id = record.getNwItemID();
        if (id && record.getNwEncoded().value_or(0) != 0)
            ids.insert(*id);
    }
    return ids;
}

// A sheet's cells member describing more than a sheet may hold is refused by every reader of it.
void checkSheets(const PackageReader& package, ReadMembers& found, const std::set<qint32>& ids, QStringList& problems)
{
    const char* sheet = itemKind(SpreadsheetItem)->contentMember;
    const std::set<qint32> locked = protectedItems(*found.mainList);
    for (const QString& name : found.contentMembers) {
        const qint32 id = *itemIdOfContentMember(name);
        if (!memberIdSpan(sheet, name) || !ids.count(id) || locked.count(id))
            continue;
        const MemberRead read = package.readMember(name);
        SheetCells cells;
        const QString problem = read.ok && read.bytes ? CellsMember::read(*read.bytes, cells) : QString();
        if (!problem.isEmpty())
            problems << QStringLiteral("%1: %2").arg(name, problem);
    }
}

// The members against the items and the records that name them: leftovers are warnings, a
// member a record needs and does not find is a problem.
void checkMembersOfItems(const PackageReader& package, ReadMembers& found, const std::set<qint32>& ids,
                         Findings& findings)
{
    // A member whose item is gone is what a store followed by a lost save leaves behind: the
    // package is whole, and Compact Data removes it.
    for (const QString& name : found.contentMembers) {
        const qint32 id = *itemIdOfContentMember(name);
        if (!ids.count(id))
            findings.warnings
                << QStringLiteral("warning: %1: no item has ID %2; Compact Data removes it").arg(name).arg(id);
    }
    const MemberReferences references = checkMemberReferences(found.names, ids, [&](qint32 type) -> const XmlPart* {
        const auto part = found.parts.find(QString::fromLatin1(itemKind(type)->typePart->memberName));
        return part == found.parts.end() ? nullptr : &part->second;
    });
    findings.problems << references.problems;
    for (const QString& name : references.leftovers)
        findings.warnings << QStringLiteral("warning: %1: no record names it; Compact Data removes it").arg(name);
    checkSheets(package, found, ids, findings.problems);
}

} // namespace

QString VerifyCommand::usage() const
{
    return QStringLiteral("Usage: nwtool verify PACKAGE\n"
                          "Reads every member and parses every part, then reports parts that do not parse,\n"
                          "members that cannot be read, item IDs out of range or used twice, records whose parent\n"
                          "does not exist or is the item itself, cycles of parents and items that cannot be reached\n"
                          "from the top level, members stating more than a member may have (MemberMB), archive\n"
                          "entries and iCalendar sources whose member is missing, archive entry IDs used twice and\n"
                          "sheets beyond a sheet's limits. Members that no item or record names are leftovers,\n"
                          "reported as warnings; Compact Data removes them.\n"
                          "Exit 0: no problems (warnings may be listed); 1: problems were found; 2: the package\n"
                          "cannot be read at all.\n");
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
    const AppSettings settings = toolAppSettings();
    const PackageReader package = toolReader(path, settings);
    if (!probePackagePassword(package, io))
        return ExitFailure;

    Findings findings;
    ReadMembers found;
    QString failure;
    if (!readEveryMember(package, qint64(settings.memberMB) << 20, found, findings, failure)) {
        io.error(failure);
        return ExitFailure;
    }

    if (found.mainList) {
        std::set<qint32> ids;
        checkItemList(*found.mainList, ids, findings.problems);
        checkMembersOfItems(package, found, ids, findings);
    } else if (!findings.problems.join(QLatin1Char('\n')).contains(QLatin1String("Main.xml"))) {
        findings.problems << QStringLiteral("Main.xml is missing");
    }

    for (const QString& line : findings.problems + findings.warnings)
        io.printLine(QStringLiteral("%1: %2").arg(path, line));
    if (!findings.problems.isEmpty())
        return ExitProblemsFound;
    io.printLine(QStringLiteral("%1: no problems found").arg(path));
    return ExitOk;
}

} // namespace nw::cli
