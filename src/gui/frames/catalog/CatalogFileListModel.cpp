/*
 * A flat Qt table model over a vector of catalog entries, with five fixed columns: name,
 * extension, size, date and attributes. data() turns each entry into text with the catalog text
 * helpers. It adds an icon to the name column, with a small mark when the entry has a picture, and
 * colours rows by file kind unless the filter highlights them. Rows come in through appendRows(),
 * replaceRow() and clear(). sort() reorders the vector in place and moves the persistent indexes
 * to match. An edit of a name does not change the row: it emits renameRequested() for the owner to
 * carry out.
 */
#include "CatalogFileListModel.h"

#include "gui/IconLibrary.h"
#include "gui/frames/archive/ArchiveListModel.h"
#include "types/catalog/CatalogFileTexts.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <numeric>
#include <tuple>

namespace nw::gui {

namespace {

constexpr int pictureMark = 21; // the picture icon, drawn small over a row that has a picture
constexpr int iconSize = 16;

// Indexed by the column enum, so the captions must stay in the enum's order.
const char* const captions[CatalogFileListModel::ColumnCount] = {"File", "Ext", "Size", "Date", "Attr"};

template <typename T> int threeWay(T a, T b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

int compareIn(int column, const rCatalogSub& a, const rCatalogSub& b)
{
    switch (column) {
    case CatalogFileListModel::FileColumn:
        // Names are compared by their sort form and with case respected. Extensions are compared
        // without case.
        return QString::compare(catalogSortName(a.Name), catalogSortName(b.Name));
    case CatalogFileListModel::ExtColumn:
        return QString::compare(catalogExtension(a.Name), catalogExtension(b.Name), Qt::CaseInsensitive);
    case CatalogFileListModel::SizeColumn:
        return threeWay(a.Size, b.Size);
    case CatalogFileListModel::DateColumn:
        return threeWay(a.FDate, b.FDate);
    case CatalogFileListModel::AttrColumn:
        return threeWay(a.Attr, b.Attr);
    default:
        return 0;
    }
}

// An entry's place in the catalog: group, then folder, then file. sort() uses it to break ties and
// rowOf() to find a row.
std::tuple<int, int, int> positionOf(const rCatalogSub& row)
{
    return {row.GroupIndex, row.folderIndex, row.ListIndex};
}

QIcon withPictureMark(const QIcon& base)
{
    // Each base icon is marked once and then served from this cache, keyed by the base icon's
    // cache key.
    static QHash<qint64, QIcon> marked;
    const auto found = marked.constFind(base.cacheKey());
    if (found != marked.constEnd())
        return *found;
    QPixmap pixmap = base.pixmap(iconSize, iconSize);
    // When the base icon gives no pixmap, a new pixmap of the icon's size is used so that the mark
    // is still drawn.
    if (pixmap.isNull())
        pixmap = QPixmap(iconSize, iconSize);
    {
        QPainter painter(&pixmap);
        // The mark takes 10 of the 16 pixels and is drawn in the bottom-right corner, from (6,6)
        // to (16,16).
        const int mark = iconSize * 5 / 8;
        painter.drawPixmap(QRect(iconSize - mark, iconSize - mark, mark, mark),
                           IconLibrary::instance().pixmap(pictureMark));
    }
    QIcon icon(pixmap);
    marked.insert(base.cacheKey(), icon);
    return icon;
}

QIcon iconOf(const rCatalogSub& row)
{
    // A folder that the scan met as an entry of its parent (a hidden one) shows as a folder.
    const QIcon base = (row.Attr & rCatalogSub::folderAttr) != 0
                           ? QApplication::style()->standardIcon(QStyle::SP_DirIcon)
                           : ArchiveListModel::iconFor(row.Name);
    // A non-empty Image marks an entry that has a picture.
    return row.Image.isEmpty() ? base : withPictureMark(base);
}

QColor kindColor(CatalogFileKind kind)
{
    switch (kind) {
    case CatalogFileKind::Program:
        return QColor(0, 0, 255); // blue
    case CatalogFileKind::Video:
        return QColor(128, 0, 0); // maroon
    case CatalogFileKind::Packed:
        return QColor(0, 128, 128); // teal
    case CatalogFileKind::Picture:
        return QColor(0, 64, 128);
    default:
        return {};
    }
}

} // namespace

CatalogFileListModel::CatalogFileListModel(QObject* parent) : QAbstractTableModel(parent) {}

QString CatalogFileListModel::columnCaption(int column)
{
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(captions[column]) : QString();
}

int CatalogFileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int CatalogFileListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CatalogFileListModel::fontOf(const rCatalogSub&, bool matches) const
{
    return matches ? highFont_ : mainFont_;
}

QVariant CatalogFileListModel::colorOf(const rCatalogSub& row, bool matches) const
{
    // A highlighted row takes the highlight colour; any other row takes its kind's colour, so an
    // unhighlighted program is blue. When that colour is unset, the main colour is used, and when
    // that is unset too, an empty variant leaves the view's default.
    QColor color = matches ? highColor_ : kindColor(catalogFileKind(row.Name));
    if (!color.isValid())
        color = mainColor_;
    return color.isValid() ? QVariant(color) : QVariant();
}

QVariant CatalogFileListModel::data(const QModelIndex& index, int role) const
{
    // Rows past the end give nothing, so an index held across clear() reads as empty.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const rCatalogSub& row = rows_[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case FileColumn:
            return catalogNamePart(row.Name);
        case ExtColumn:
            return catalogExtension(row.Name);
        case SizeColumn:
            return catalogSizeText(row.Size);
        case DateColumn:
            return catalogDateText(row.FDate);
        case AttrColumn:
            return QString::number(row.Attr);
        default:
            return {};
        }
    case Qt::EditRole:
        // The editor gets the full name, extension included, while the display splits it across
        // the File and Ext columns.
        return index.column() == FileColumn ? QVariant(row.Name) : QVariant();
    case Qt::DecorationRole:
        return index.column() == FileColumn ? QVariant(iconOf(row)) : QVariant();
    case Qt::TextAlignmentRole:
        switch (index.column()) {
        case SizeColumn:
        case DateColumn:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        case AttrColumn:
            return int(Qt::AlignCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    case Qt::FontRole:
        return fontOf(row, matchesFilter(index.row()));
    case Qt::ForegroundRole:
        return colorOf(row, matchesFilter(index.row()));
    default:
        return {};
    }
}

bool CatalogFileListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() != FileColumn || index.row() >= rowCount())
        return false;
    const QString name = value.toString();
    // An unchanged name is not an edit, so no rename is requested.
    if (name == rows_[size_t(index.row())].Name)
        return false;
    // rows_ is left as it is; the owner renames the entry and then calls replaceRow() with the
    // result.
    emit renameRequested(index.row(), name);
    return true;
}

QVariant CatalogFileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return columnCaption(section);
    if (role == Qt::TextAlignmentRole) {
        switch (section) {
        case SizeColumn:
        case DateColumn:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        case AttrColumn:
            return int(Qt::AlignCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    return {};
}

Qt::ItemFlags CatalogFileListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == FileColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

void CatalogFileListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount || rows_.empty())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Row numbers are sorted instead of the entries themselves, so each entry is moved only once
    // and the mapping from old to new rows is known afterwards.
    std::vector<size_t> sorted(rows_.size());
    std::iota(sorted.begin(), sorted.end(), size_t(0));
    std::sort(sorted.begin(), sorted.end(), [&](size_t x, size_t y) {
        const rCatalogSub& a = rows_[x];
        const rCatalogSub& b = rows_[y];
        const int compared = compareIn(column, a, b);
        if (compared != 0)
            return order == Qt::AscendingOrder ? compared < 0 : compared > 0;
        // Ties always follow catalog order, in both directions, so entries of equal size keep
        // their relative order however the column is sorted.
        return positionOf(a) < positionOf(b);
    });
    std::vector<rCatalogSub> rows;
    rows.reserve(rows_.size());
    std::vector<int> newRow(rows_.size());
    for (size_t at = 0; at < sorted.size(); ++at) {
        // newRow maps old row to new row. For sizes 30, 10 and 20 sorted ascending, sorted is
        // 1,2,0, so old row 0 moves to row 2.
        newRow[sorted[at]] = int(at);
        rows.push_back(std::move(rows_[sorted[at]]));
    }
    rows_ = std::move(rows);
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex& index : persistent)
        moved << this->index(newRow[size_t(index.row())], index.column());
    // Selections and current items follow their entries to their new rows.
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CatalogFileListModel::clear()
{
    // An empty model sends no reset.
    if (rows_.empty())
        return;
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void CatalogFileListModel::appendRows(std::vector<rCatalogSub> rows)
{
    if (rows.empty())
        return;
    // The new rows take the numbers after the last one; three rows appended to five become rows 5
    // to 7.
    beginInsertRows({}, rowCount(), rowCount() + int(rows.size()) - 1);
    rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
}

int CatalogFileListModel::appendRow(const rCatalogSub& row)
{
    appendRows({row});
    // The row just appended is the last one.
    return rowCount() - 1;
}

void CatalogFileListModel::replaceRow(int row, const rCatalogSub& entry)
{
    if (row < 0 || row >= rowCount())
        return;
    rows_[size_t(row)] = entry;
    // All five columns of the row are reported as changed.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

int CatalogFileListModel::rowOf(int groupIndex, int folderIndex, int fileIndex) const
{
    // A linear search that returns the first row at that catalog position, or -1 when there is
    // none.
    const auto found = std::find_if(rows_.begin(), rows_.end(), [&](const rCatalogSub& row) {
        return positionOf(row) == std::tuple(groupIndex, folderIndex, fileIndex);
    });
    return found == rows_.end() ? -1 : int(found - rows_.begin());
}

qint64 CatalogFileListModel::totalSize() const
{
    qint64 total = 0;
    for (const rCatalogSub& row : rows_)
        total += row.Size;
    return total;
}

void CatalogFileListModel::setFonts(const QFont& main, const QColor& mainColor, const QFont& high,
                                    const QColor& highColor)
{
    // These setters emit no signal of their own.
    mainFont_ = main;
    mainColor_ = mainColor;
    highFont_ = high;
    highColor_ = highColor;
}

void CatalogFileListModel::setFilter(const QString& text)
{
    // The filter is lower-cased here and each name in matchesFilter(), so matching ignores case.
    filter_ = text.toLower();
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1), {Qt::FontRole, Qt::ForegroundRole});
}

bool CatalogFileListModel::matchesFilter(int row) const
{
    // An empty filter highlights nothing. Any other filter highlights each name that contains it
    // anywhere.
    return !filter_.isEmpty() && rows_[size_t(row)].Name.toLower().contains(filter_);
}

} // namespace nw::gui
