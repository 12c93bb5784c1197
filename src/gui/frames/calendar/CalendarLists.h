#pragma once

#include "types/calendar/CalendarEntry.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QTime>

#include <optional>

#include <vector>

namespace nw::gui {

// The rows of the task list or the event list of the calendar frame, made from an item's
// entries. A row keeps its entry's ID and what its texts are made from; rows sort by the texts the
// program has always sorted by, without regard to case or blanks.
class CalendarListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class Kind
    {
        Tasks,  // "Priority", "Name", "Status"
        Events, // "NB", "Description", "Days Left", "Time Left", "Start Time", "Start Date"
    };
    struct Fill
    {
        bool hideClosed = true;
        int eventFilter = 0;
        QDateTime now;
    };

    explicit CalendarListModel(Kind kind, QObject* parent = nullptr);

    // Tasks: open ones, and closed ones unless hidden. Events: open ones the filter accepts, and
    // closed ones (unfiltered) unless hidden, sorted by start time.
    void fill(const std::vector<TCalNodeData>& entries, const Fill& fill);
    void clear();
    // Rows whose name holds the text (any case) are drawn in the highlight font.
    void setHighlight(const QString& text, const QFont& font);

    qint32 entryId(int row) const;
    int rowOfEntry(qint32 entryId) const; // -1 when the entry has no row

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // What a row shows is made when it is asked for: a view asks only for the rows in sight.
    struct Row
    {
        qint32 entryId = 0;
        int priority = 2;
        QString name;
        QString status;
        QString dateStart; // as stored
        QString timeStart; // as stored
        QDate start;
        std::optional<QTime> startTime;
        QColor color;    // invalid: the list's own
        QString problem; // what cannot be read of the entry's dates and times
        QByteArray description;
    };

private:
    QString text(const Row& row, int column) const;
    void sortRows(int column, Qt::SortOrder order);
    QString sortKey(const Row& row, int column) const;

    Kind kind_;
    std::vector<Row> rows_;
    QDateTime now_;
    QString highlight_;
    QFont highlightFont_;
};

} // namespace nw::gui
