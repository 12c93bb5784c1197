#pragma once

#include "types/catalog/CatalogRecords.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>

#include <array>
#include <vector>

namespace nw::gui {

// The file list of the catalog frame: the files of the folders selected in the catalog tree, one
// row per file record, in the columns "File", "Ext", "Size", "Date" and "Attr". Each row keeps
// the positions of its own record (group, folder, file), so a row is written back into its own
// folder whichever folders are listed with it.
//
// Rows whose name holds the filter text are drawn in the highlight font, the others in the main
// font coloured by the kind of file. Sorting is a strict order: rows equal in the sort column
// keep the catalog's order, in either direction.
class CatalogFileListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        FileColumn,
        ExtColumn,
        SizeColumn,
        DateColumn,
        AttrColumn,
        ColumnCount
    };

    explicit CatalogFileListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order) override;

    void clear();
    // Appends the rows, in the order given.
    void appendRows(std::vector<rCatalogSub> rows);
    // A new row; gives its row number.
    int appendRow(const rCatalogSub& row);
    void replaceRow(int row, const rCatalogSub& entry);
    const rCatalogSub& entry(int row) const { return rows_[size_t(row)]; }
    const std::vector<rCatalogSub>& entries() const { return rows_; }
    // The row of the record at these positions; -1 when it is not listed.
    int rowOf(int groupIndex, int folderIndex, int fileIndex) const;
    qint64 totalSize() const;

    void setFonts(const QFont& main, const QColor& mainColor, const QFont& high, const QColor& highColor);
    void setFilter(const QString& text);
    bool matchesFilter(int row) const;

    static QString columnCaption(int column);

signals:
    // The user edited a row's name in place.
    void renameRequested(int row, const QString& name);

private:
    QVariant fontOf(const rCatalogSub& row, bool matches) const;
    QVariant colorOf(const rCatalogSub& row, bool matches) const;

    std::vector<rCatalogSub> rows_;
    QString filter_; // lower case; empty matches nothing
    QFont mainFont_;
    QColor mainColor_;
    QFont highFont_;
    QColor highColor_;
};

} // namespace nw::gui
