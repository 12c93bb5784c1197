#pragma once

#include "types/archive/ArchiveEntry.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QIcon>

#include <vector>

namespace nw::gui {

// The rows of an archive item's list (`vstArchive`): one entry each, in the columns "Filename",
// "Date", "Ver", "Source" and "Destination". Rows whose name holds the filter text are drawn in
// the highlight font. Files dropped from a file manager are handed on as paths.
class ArchiveListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        FileNameColumn,
        DateColumn,
        VersionColumn,
        SourceColumn,
        DestinationColumn,
        ColumnCount
    };

    explicit ArchiveListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Texts, dates and numbers each in their own order; equal rows keep their order.
    void sort(int column, Qt::SortOrder order) override;

    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    void setEntries(std::vector<rArchive> entries);
    void clear() { setEntries({}); }
    void appendEntry(const rArchive& entry);
    // The row of the entry takes its new values; nothing happens when the entry is not listed.
    void replaceEntry(const rArchive& entry);
    void removeEntry(qint32 entryId);
    const rArchive& entry(int row) const { return rows_[size_t(row)]; }
    int rowOfEntry(qint32 entryId) const;
    const std::vector<rArchive>& entries() const { return rows_; }

    void setFonts(const QFont& main, const QColor& mainColor, const QFont& high, const QColor& highColor);
    void setFilter(const QString& text);
    bool matchesFilter(int row) const;

    // The desktop theme's icon for a file name's type, a plain file's when the theme has none.
    static QIcon iconFor(const QString& fileName);

signals:
    void filesDropped(const QStringList& paths);

private:
    std::vector<rArchive> rows_;
    QString filter_; // lower case; empty matches nothing
    QFont mainFont_;
    QColor mainColor_;
    QFont highFont_;
    QColor highColor_;
};

} // namespace nw::gui
