/*
 * The table model behind the archive list: it keeps the item's entries as a vector of records,
 * shows each as one row in five columns, sorts them in place, highlights rows whose file name
 * contains the filter text, and passes dropped local files on through the filesDropped signal.
 * Rows are found by entry id (ItemID), not by position, so replaceEntry and removeEntry reach the
 * right record after any sort, and sort carries persistent indexes along by id. setEntries resets
 * the whole model; the other setters send the finer insert, change and remove notifications.
 */
#include "ArchiveListModel.h"

#include "types/common/LocaleDateFormat.h"

#include <QApplication>
#include <QFileInfo>
#include <QMimeData>
#include <QMimeDatabase>
#include <QStyle>
#include <QUrl>

#include <algorithm>

namespace nw::gui {

namespace {

// Negative, zero or positive as a comes before, with or after b in the column.
int compareIn(int column, const rArchive& a, const rArchive& b)
{
    // Texts compare by the user's locale, not by code points.
    auto texts = [](const QString& x, const QString& y) { return QString::localeAwareCompare(x, y); };
    switch (column) {
    case ArchiveListModel::FileNameColumn:
        return texts(a.FileName, b.FileName);
    case ArchiveListModel::DateColumn: {
        // Unreadable dates first; then by time.
        const qint64 x = a.FileDate.isValid() ? a.FileDate.toSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        const qint64 y = b.FileDate.isValid() ? b.FileDate.toSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        // The times are compared rather than subtracted, since x - y with the minimum value could
        // overflow; two unreadable dates compare equal.
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case ArchiveListModel::VersionColumn:
        return a.Version < b.Version ? -1 : (a.Version > b.Version ? 1 : 0);
    case ArchiveListModel::SourceColumn:
        return texts(a.Source, b.Source);
    case ArchiveListModel::DestinationColumn:
        return texts(a.Destination, b.Destination);
    default:
        // An unknown column leaves every pair equal, so the stable sort keeps the current order.
        return 0;
    }
}

// The local file paths among the dropped URLs; other URLs are skipped, and null data or data
// without URLs gives an empty list.
QStringList localFiles(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

} // namespace

ArchiveListModel::ArchiveListModel(QObject* parent) : QAbstractTableModel(parent) {}

int ArchiveListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int ArchiveListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QIcon ArchiveListModel::iconFor(const QString& fileName)
{
    // A list of thousands of rows asks for few types: one look-up in the theme per type.
    static QHash<QString, QIcon> byType;
    static const QMimeDatabase types;
    // Matching by extension alone, so the file need not exist on disk.
    const QMimeType type = types.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    const auto found = byType.constFind(type.name());
    if (found != byType.constEnd())
        return *found;
    // Falls back from the type's theme icon to its generic one, then to the style's plain file
    // icon, so the cache never stores a null icon.
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull())
        icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    byType.insert(type.name(), icon);
    return icon;
}

QVariant ArchiveListModel::data(const QModelIndex& index, int role) const
{
    // Indexes beyond the current rows give nothing rather than reading past the vector.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const rArchive& row = rows_[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case FileNameColumn:
            return row.FileName;
        case DateColumn:
            return localeDateTimeText(row.FileDate);
        case VersionColumn:
            return QString::number(row.Version);
        case SourceColumn:
            return row.Source;
        case DestinationColumn:
            return row.Destination;
        default:
            return {};
        }
    case Qt::DecorationRole:
        return index.column() == FileNameColumn ? QVariant(iconFor(row.FileName)) : QVariant();
    case Qt::FontRole:
        return matchesFilter(index.row()) ? highFont_ : mainFont_;
    case Qt::ForegroundRole: {
        const QColor color = matchesFilter(index.row()) ? highColor_ : mainColor_;
        // An invalid colour gives an empty value, so the view uses its default colour.
        return color.isValid() ? QVariant(color) : QVariant();
    }
    default:
        return {};
    }
}

QVariant ArchiveListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The captions follow the column constants' order and must change with them.
    static const char* const captions[ColumnCount] = {"Filename", "Date", "Ver", "Source", "Destination"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(captions[section]) : QVariant();
}

Qt::ItemFlags ArchiveListModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags base = QAbstractTableModel::flags(index);
    // Only the root, not any row, accepts drops.
    return index.isValid() ? base : base | Qt::ItemIsDropEnabled;
}

void ArchiveListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // The entry id behind each persistent index is noted before sorting, since the rows move.
    std::vector<qint32> idsBefore;
    for (const QModelIndex& index : before)
        idsBefore.push_back(rows_[size_t(index.row())].ItemID);
    // Stable, so rows equal in this column keep their earlier order; descending uses the reversed
    // comparison rather than a reversed list.
    std::stable_sort(rows_.begin(), rows_.end(), [&](const rArchive& a, const rArchive& b) {
        const int compared = compareIn(column, a, b);
        return order == Qt::AscendingOrder ? compared < 0 : compared > 0;
    });
    QModelIndexList after;
    for (size_t i = 0; i < idsBefore.size(); ++i)
        after << index(rowOfEntry(idsBefore[i]), before[qsizetype(i)].column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

Qt::DropActions ArchiveListModel::supportedDropActions() const
{
    return Qt::CopyAction;
}

QStringList ArchiveListModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

bool ArchiveListModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const
{
    return !localFiles(data).isEmpty();
}

bool ArchiveListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int, int, const QModelIndex&)
{
    const QStringList paths = localFiles(data);
    // An ignored drop or one without local files is refused.
    if (action == Qt::IgnoreAction || paths.isEmpty())
        return false;
    // The frame adds the paths as new entries.
    emit filesDropped(paths);
    // The files stay where they are: the drop copies them.
    return false;
}

void ArchiveListModel::setEntries(std::vector<rArchive> entries)
{
    beginResetModel();
    rows_ = std::move(entries);
    endResetModel();
}

void ArchiveListModel::appendEntry(const rArchive& entry)
{
    // New entries go at the end whatever the current sort order.
    beginInsertRows({}, rowCount(), rowCount());
    rows_.push_back(entry);
    endInsertRows();
}

void ArchiveListModel::replaceEntry(const rArchive& entry)
{
    const int row = rowOfEntry(entry.ItemID);
    // An entry not in the list is ignored.
    if (row < 0)
        return;
    rows_[size_t(row)] = entry;
    // All columns of the row are refreshed.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void ArchiveListModel::removeEntry(qint32 entryId)
{
    const int row = rowOfEntry(entryId);
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

int ArchiveListModel::rowOfEntry(qint32 entryId) const
{
    // A linear search that returns the first row with the id, or -1.
    const auto found =
        std::find_if(rows_.begin(), rows_.end(), [&](const rArchive& row) { return row.ItemID == entryId; });
    return found == rows_.end() ? -1 : int(found - rows_.begin());
}

// No change is signalled here; the new fonts show when the view next asks for the rows.
void ArchiveListModel::setFonts(const QFont& main, const QColor& mainColor, const QFont& high, const QColor& highColor)
{
    mainFont_ = main;
    mainColor_ = mainColor;
    highFont_ = high;
    highColor_ = highColor;
}

void ArchiveListModel::setFilter(const QString& text)
{
    // Lowered once so matchesFilter compares case-insensitively: the filter "Rep" matches both
    // "report.txt" and "PREP.doc".
    filter_ = text.toLower();
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1), {Qt::FontRole, Qt::ForegroundRole});
}

bool ArchiveListModel::matchesFilter(int row) const
{
    // An empty filter highlights no row.
    return !filter_.isEmpty() && rows_[size_t(row)].FileName.toLower().contains(filter_);
}

} // namespace nw::gui
