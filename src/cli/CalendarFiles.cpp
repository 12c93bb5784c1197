/*
 * Moves calendar entries between a package's calendar item and iCalendar files for the
 * command-line tool. Export loads the calendar part and gives UIDs to entries that lack them,
 * saving the package if any were given. It then writes the whole iCalendar text, warns about each
 * entry the format left out, and prints the counts. Import reads and parses the whole file before
 * the calendar part is loaded, so an unreadable or refused file stops before the package is
 * touched. It then either merges the events into the item's own entries or registers the file's
 * bytes as a new source of the item, and saves the package on both paths.
 */
#include "CalendarFiles.h"

#include "ToolPackage.h"

#include "store/Package.h"
#include "types/calendar/CalendarSources.h"
#include "types/calendar/CalendarStorage.h"
#include "types/calendar/ICalendarFile.h"
#include "types/calendar/ICalendarImport.h"
#include "types/common/ExchangeFile.h"

#include <QFile>
#include <QFileInfo>

namespace nw::cli {

namespace {

// Reads the file in one go. A failure to open and a read error after opening are both reported
// with the file's name and give nullopt, so a partly read file is never parsed.
std::optional<QByteArray> readWhole(const QString& path, const CommandIo& io)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        io.error(readProblem(path, file.errorString()));
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        io.error(readProblem(path, file.errorString()));
        return std::nullopt;
    }
    return bytes;
}

// Merges the parsed events into the item's stored entries; the call inside is the CalendarStorage
// overload, not this function. A failed merge is reported with the package path and nothing is
// saved. The added, updated and skipped counts are printed only after the save succeeds.
int importEntries(Package& package, TNodeData& item, const ICalRead& read, const CommandIo& io)
{
    CalendarStorage storage(package);
    const EntryImport done = importEntries(storage, item, entriesFromICalendar(read));
    if (!done.ok) {
        io.error(QStringLiteral("%1: %2").arg(package.path(), done.error));
        return ExitFailure;
    }
    if (!saveToolPackage(package, io))
        return ExitFailure;
    io.printLine(
        QStringLiteral("%1 added, %2 updated, %3 skipped").arg(done.added).arg(done.updated).arg(done.skipped));
    return ExitOk;
}

// Every entry keeps the UID it is exported with, so the package is saved when some got theirs now.
bool giveUids(Package& package, TNodeData item, const CommandIo& io)
{
    // Zero entries given a UID means the package did not change here, so no save is needed.
    if (CalendarStorage(package).giveUids(item) == 0)
        return true;
    return saveToolPackage(package, io);
}

} // namespace

// The last suffix is compared case-insensitively, so "a.ICS" and "b.ical" match while "a.ics.bak"
// does not.
bool isICalendarFileName(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("ics") || suffix == QLatin1String("ical");
}

int exportCalendarFile(Package& package, const TNodeData& item, const QString& target, const CommandIo& io)
{
    CalendarStorage storage(package);
    // A load failure stops the export before any UID is given or any file is written.
    if (const Outcome loaded = storage.LoadPart(); !loaded.ok) {
        io.error(loaded.error);
        return ExitFailure;
    }
    // Any save of new UIDs happens here, before the target is written, so it stays even if writing
    // the target fails below.
    if (!giveUids(package, item, io))
        return ExitFailure;
    const std::vector<TCalNodeData> entries = storage.entries(item);
    const QByteArray bytes = writeICalendar(entries, QDateTime::currentDateTimeUtc());
    // writeExchangeFile gives a message only on failure; then no counts are printed.
    if (const std::optional<QString> problem = writeExchangeFile(target, bytes)) {
        io.error(*problem);
        return ExitFailure;
    }
    // Entries whose dates or times do not read, or that the format cannot hold, are named.
    int written = 0;
    int skipped = 0;
    // The counts come from checking each entry with writableInICalendar after the file is already
    // written. Skipped entries are also warned about one line each on the error stream.
    for (const TCalNodeData& entry : entries) {
        if (writableInICalendar(entry)) {
            ++written;
            continue;
        }
        ++skipped;
        // An empty timeProblem means the dates read but fall outside the years named; otherwise
        // the problem text follows "it".
        io.error(QStringLiteral("warning: entry %1 (\"%2\") left out: %3")
                     .arg(entry.EntryID)
                     .arg(entry.Name, entry.timeProblem().isEmpty()
                                          ? QStringLiteral("its dates lie outside the years 1 to 3000")
                                          : QStringLiteral("it ") + entry.timeProblem()));
    }
    io.printLine(QStringLiteral("%1 written, %2 skipped").arg(written).arg(skipped));
    return ExitOk;
}

int importCalendarFile(Package& package, TNodeData item, const QString& source, const CalendarImportChoices& choices,
                       const CommandIo& io)
{
    const std::optional<QByteArray> bytes = readWhole(source, io);
    if (!bytes)
        return ExitFailure;
    const ICalRead read = readICalendar(*bytes);
    // The file is refused when the parser refuses it, or when it gives no events but has problems.
    // The first problem is the message. Problems that come with events are only warnings below.
    if (!read.refusal.isEmpty() || (read.events.empty() && !read.problems.isEmpty())) {
        io.error(QStringLiteral("%1: %2").arg(source, read.problems.first()));
        return ExitFailure;
    }
    for (const QString& problem : read.problems)
        io.error(QStringLiteral("warning: %1: %2").arg(source, problem));
    // The calendar part is loaded only after the file has parsed.
    if (const Outcome loaded = CalendarStorage(package).LoadPart(); !loaded.ok) {
        io.error(loaded.error);
        return ExitFailure;
    }
    if (choices.asEntries)
        return importEntries(package, item, read, io);

    // Makes sure the item has a calendar record before a source is added to it.
    CalendarStorage(package).findOrCreateRecord(item.ItemID);
    ICalSource registered;
    // Without --name, completeBaseName drops only the last suffix: "work.cal.ics" gives
    // "work.cal".
    registered.Name = choices.name.isEmpty() ? QFileInfo(source).completeBaseName() : choices.name;
    registered.Type = 0;
    // The absolute path is stored, so the recorded source does not depend on the directory the
    // tool ran in.
    registered.Source = QFileInfo(source).absoluteFilePath();
    const CalendarSources::Added added = CalendarSources(package).addSource(item.ItemID, registered, *bytes);
    if (!added.ok) {
        io.error(QStringLiteral("%1: %2 cannot be added: %3").arg(package.path(), source, added.error));
        return ExitFailure;
    }
    if (!saveToolPackage(package, io))
        return ExitFailure;
    // Only the new source's ID goes to the output stream.
    io.printLine(QString::number(added.sourceId));
    return ExitOk;
}

} // namespace nw::cli
