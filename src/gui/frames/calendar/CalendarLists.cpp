/*
 * Turns an item's calendar entries into the rows of the task list or the event list. fill keeps
 * the entries of the model's kind, drops closed ones when hidden, passes open events through the
 * event filter and converts each entry into a Row holding its ID, its stored texts and their
 * parsed forms. data and text build what a row shows only when a view asks, counting days and time
 * left from the moment held in now_ at the last fill. sort reorders rows by lowercase, blank-free
 * keys and moves the persistent indexes so the current and selected rows follow their entries;
 * fill sorts events by start time itself, inside its reset.
 */
#include "CalendarLists.h"

#include "gui/IconLibrary.h"
#include "store/StoredDate.h"
#include "types/calendar/CalendarAgenda.h"
#include "types/calendar/EntryTimes.h"
#include "types/common/TypedDates.h"
#include "types/rich/RtfReader.h"

#include <QLocale>

#include <algorithm>

namespace nw::gui {

namespace {

// Indexes handed to IconLibrary: the lock marks a name whose dates or times do not read, and the
// priority icons follow on from firstPriorityPicture, one for each priority from 0 to 5.
const int lockPicture = 119;
const int firstPriorityPicture = 23;

// The highlight match in data also uses this, so a highlight text found in the placeholder marks
// unnamed rows; sortKey uses the raw name instead.
QString shownName(const QString& name)
{
    return name.isEmpty() ? QStringLiteral("Un-Named Node") : name;
}

// Closed entries grey; open ones red for "Very High", blue for "Low".
QColor rowColor(const TCalNodeData& entry)
{
    // An iCalendar source's event is drawn in its source's colour.
    if (entry.Privacy == 2 && !entry.ColorName.isEmpty())
        return QColor(entry.ColorName);
    // Being closed wins over priority: a closed task of priority 0 is grey, not red.
    if (entry.isClosed())
        return QColor(Qt::gray);
    if (entry.Priority == 0)
        return QColor(Qt::red);
    if (entry.Priority == 3)
        return QColor(Qt::blue);
    // An invalid colour makes data return no foreground, which leaves the view's own text colour.
    return QColor();
}

CalendarListModel::Row rowOf(const TCalNodeData& entry)
{
    CalendarListModel::Row row;
    row.entryId = entry.EntryID;
    // Clamped so the priority icon index stays between firstPriorityPicture and five past it; a
    // stored 7 is shown and sorted as 5.
    row.priority = qBound(0, entry.Priority, 5);
    row.name = entry.Name;
    row.status = entry.Status;
    row.dateStart = entry.DateStart;
    row.timeStart = entry.TimeStart;
    // The parsed date may be invalid and the time empty; the stored texts are kept as well so that
    // text and sortKey can fall back to them.
    row.start = storedDateFromText(entry.DateStart);
    row.startTime = entryTimeFromText(entry.TimeStart);
    row.color = rowColor(entry);
    // The problem's words only for the rare entry that has one.
    if (!row.start.isValid() || !row.startTime || !storedDateFromText(entry.DateEnd).isValid() ||
        !entryTimeFromText(entry.TimeEnd))
        row.problem = entry.timeProblem();
    // Only task rows keep a description, which data reads as a tooltip; event rows leave it empty.
    if (entry.EntryType == TCalNodeData::Task)
        row.description = entry.Description;
    return row;
}

QString timeLeft(const std::optional<QTime>& start, const QTime& now, const QLocale& locale)
{
    // An entry without a readable start time gets an empty cell.
    if (!start)
        return {};
    const int seconds = now.secsTo(*start);
    // The difference is wrapped into one day, so a start already passed today counts to the same
    // time tomorrow: now 22:00, start 01:30 gives secsTo -73800, and (-73800 % 86400 + 86400) %
    // 86400 = 12600 seconds, shown as 03:30.
    return locale.toString(QTime(0, 0).addSecs(((seconds % 86400) + 86400) % 86400),
                           timeFormatWithoutZone(locale, true));
}

} // namespace

CalendarListModel::CalendarListModel(Kind kind, QObject* parent) : QAbstractTableModel(parent), kind_(kind) {}

void CalendarListModel::clear()
{
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void CalendarListModel::fill(const std::vector<TCalNodeData>& entries, const Fill& fill)
{
    beginResetModel();
    rows_.clear();
    // Held so that every later display of days and time left counts from the same moment the event
    // filter used, not from the time a row is painted.
    now_ = fill.now;
    const QDate today = fill.now.date();
    for (const TCalNodeData& entry : entries) {
        // Entries of the other type are skipped, so the same entry vector can fill both lists.
        if (kind_ == Kind::Tasks && entry.EntryType == TCalNodeData::Task) {
            if (!(fill.hideClosed && entry.isClosed()))
                rows_.push_back(rowOf(entry));
        } else if (kind_ == Kind::Events && entry.EntryType == TCalNodeData::Event) {
            // Closed events bypass the event filter: they show exactly when closed entries are not
            // hidden.
            const bool shown = entry.isClosed()
                                   ? !fill.hideClosed
                                   : eventFilterAccepts(fill.eventFilter, storedDateFromText(entry.DateStart), today);
            if (shown)
                rows_.push_back(rowOf(entry));
        }
    }
    // Tasks keep their stored order until the user sorts; events come by start time.
    if (kind_ == Kind::Events)
        sortRows(4, Qt::AscendingOrder);
    // sortRows runs inside the reset, so unlike sort it needs no layout signals and no persistent
    // index moves.
    endResetModel();
}

QString CalendarListModel::text(const Row& row, int column) const
{
    // Column 0 shows the clamped priority as a number, next to its priority icon.
    if (column == 0)
        return QString::number(row.priority);
    if (column == 1)
        return shownName(row.name);
    // Task rows have three columns; anything past Status is empty.
    if (kind_ == Kind::Tasks)
        return column == 2 ? row.status : QString();
    const QLocale locale;
    switch (column) {
    case 2: {
        // Whole days to the start, cut toward zero, as the list has always counted them.
        const qint64 msecs = now_.date().daysTo(row.start) * 86400000 - now_.time().msecsSinceStartOfDay();
        // The day count is taken from milliseconds and cut toward zero: now 10 May 18:00 and a
        // start on 12 May give 2 × 86400000 − 64800000 = 108000000, which is 1; a start yesterday
        // gives −151200000, which is −1; a start today gives 0.
        return row.start.isValid() ? QString::number(msecs / 86400000) : QString();
    }
    case 3:
        return timeLeft(row.startTime, now_.time(), locale);
    case 4:
        // An unreadable time or date shows its stored text, so the user sees what there is to
        // mend.
        return row.startTime ? locale.toString(*row.startTime, QLocale::ShortFormat) : row.timeStart;
    case 5:
        return row.start.isValid() ? locale.toString(row.start, QStringLiteral("dd MMM yyyy")) : row.dateStart;
    default:
        return {};
    }
}

// The texts the lists have always sorted by, without case or blanks: start dates with their
// backslashes removed, times as stored.
QString CalendarListModel::sortKey(const Row& row, int column) const
{
    QString key;
    const QString date = QString(row.dateStart).remove(QLatin1Char('\\'));
    // Readable times sort by the text EntryTimeText makes of them, unreadable ones by their stored
    // text.
    const QString time = row.startTime ? EntryTimeText(*row.startTime) : row.timeStart;
    // With the clamp to 0–5 the priority is a single digit, so comparing it as text gives the same
    // order as comparing numbers.
    if (column == 0)
        key = QString::number(row.priority);
    else if (column == 1)
        key = row.name;
    else if (kind_ == Kind::Tasks)
        key = row.status;
    else
        key = column == 3 ? time : column == 4 ? date + time : date;
    // Event columns: Time Left (3) sorts by the time alone, Start Time (4) by date then time, and
    // Days Left and Start Date by date; spaces are removed and case is folded before comparing.
    return key.remove(QLatin1Char(' ')).toLower();
}

void CalendarListModel::setHighlight(const QString& text, const QFont& font)
{
    // Lowered once here, while data lowers each shown name, so the match ignores case.
    highlight_ = text.toLower();
    highlightFont_ = font;
    // Only the font role changes, across every cell; an empty model emits nothing, because
    // index(-1, …) would be invalid.
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::FontRole});
}

qint32 CalendarListModel::entryId(int row) const
{
    // Rows out of range, including -1 from an invalid index, give 0.
    return row >= 0 && row < rowCount() ? rows_[size_t(row)].entryId : 0;
}

int CalendarListModel::rowOfEntry(qint32 entryId) const
{
    // A linear search; when two rows share an ID the first one is found.
    const auto found = std::find_if(rows_.begin(), rows_.end(), [&](const Row& row) { return row.entryId == entryId; });
    return found == rows_.end() ? -1 : int(found - rows_.begin());
}

int CalendarListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent has no rows and no columns.
    return parent.isValid() ? 0 : int(rows_.size());
}

int CalendarListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : (kind_ == Kind::Tasks ? 3 : 6);
}

QVariant CalendarListModel::data(const QModelIndex& index, int role) const
{
    // An index past the rows held gives nothing rather than reading out of range.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& row = rows_[size_t(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return text(row, column);
    case Qt::DecorationRole:
        if (column == 0)
            return IconLibrary::instance().icon(firstPriorityPicture + row.priority);
        // A date or time that does not read is shown, not hidden: the user can open and mend it.
        if (column == 1 && !row.problem.isEmpty())
            return IconLibrary::instance().icon(lockPicture);
        return {};
    case Qt::ForegroundRole:
        return row.color.isValid() ? QVariant(row.color) : QVariant();
    case Qt::FontRole:
        // The match is against the shown name, so the placeholder of an unnamed row can match too.
        if (!highlight_.isEmpty() && shownName(row.name).toLower().contains(highlight_))
            return highlightFont_;
        return {};
    case Qt::TextAlignmentRole:
        if (kind_ == Kind::Tasks && column == 2)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::ToolTipRole: {
        // Only the name column has a tooltip; a date or time problem takes precedence over the
        // description.
        if (column != 1)
            return {};
        if (!row.problem.isEmpty())
            return QStringLiteral("This entry %1.").arg(row.problem);
        // Read only when a hint is shown: thousands of descriptions would slow every fill.
        QString text;
        if (!row.description.isEmpty())
            RtfReader::readText(row.description, text);
        return text.trimmed();
    }
    default:
        return {};
    }
}

QVariant CalendarListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList tasks{QStringLiteral("Priority"), QStringLiteral("Name"), QStringLiteral("Status")};
    static const QStringList events{QStringLiteral("NB"),         QStringLiteral("Description"),
                                    QStringLiteral("Days Left"),  QStringLiteral("Time Left"),
                                    QStringLiteral("Start Time"), QStringLiteral("Start Date")};
    // QStringList::value returns an empty string for a section past the end of the list.
    return (kind_ == Kind::Tasks ? tasks : events).value(section);
}

void CalendarListModel::sortRows(int column, Qt::SortOrder order)
{
    std::vector<std::pair<QString, Row>> keyed;
    keyed.reserve(rows_.size());
    // Each key is computed once per row rather than once per comparison, and the rows are moved
    // out and then moved back.
    for (Row& row : rows_)
        keyed.emplace_back(sortKey(row, column), std::move(row));
    // Stable, and descending order swaps the operands instead of reversing the result, so rows
    // with equal keys keep their previous order in both directions.
    std::stable_sort(keyed.begin(), keyed.end(), [order](const auto& a, const auto& b) {
        return order == Qt::AscendingOrder ? a.first < b.first : b.first < a.first;
    });
    for (size_t at = 0; at < keyed.size(); ++at)
        rows_[at] = std::move(keyed[at].second);
}

void CalendarListModel::sort(int column, Qt::SortOrder order)
{
    // An out-of-range column, including -1, leaves the rows as they are and emits no signal.
    if (column < 0 || column >= columnCount())
        return;
    emit layoutAboutToBeChanged();
    // The current and selected rows follow their entries to their new places.
    const QModelIndexList before = persistentIndexList();
    // The entry IDs are taken before sorting, because the rows move away from under the indexes.
    std::vector<qint32> entries;
    for (const QModelIndex& each : before)
        entries.push_back(entryId(each.row()));
    sortRows(column, order);
    QModelIndexList after;
    for (int at = 0; at < before.size(); ++at)
        after << index(rowOfEntry(entries[size_t(at)]), before[at].column());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

} // namespace nw::gui
