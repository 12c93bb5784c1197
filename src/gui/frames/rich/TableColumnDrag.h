#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QTextTable>

#include <optional>

class QTextEdit;

namespace nw::gui {

// Column widths by dragging: the edge between two columns of a table, found under the mouse, is
// dragged to a new place and the two columns share their width anew (the last column alone grows
// or shrinks the table).
class TableColumnDrag
{
public:
    explicit TableColumnDrag(QTextEdit& editor) : editor_(editor) {}

    // Whether the point (in the viewport) lies on a column edge.
    bool onEdge(QPoint point) const { return edgeAt(point).has_value(); }
    // Starts a drag on the edge at the point; false when there is none.
    bool begin(QPoint point);
    bool active() const { return table_ != nullptr; }
    void move(QPoint point) { currentX_ = point.x(); }
    // The viewport x of the dragged edge, for the guide line.
    int guideX() const { return currentX_; }
    // Sets the widths (one step to undo); false when no drag was on.
    bool finish(QPoint point);
    void cancel() { table_ = nullptr; }

private:
    struct Edge
    {
        QTextTable* table = nullptr;
        int column = 0; // the column whose right edge it is
    };
    std::optional<Edge> edgeAt(QPoint point) const;
    QList<double> columnWidths(const QTextTable& table) const;

    QTextEdit& editor_;
    QPointer<QTextTable> table_;
    int column_ = 0;
    int startX_ = 0;
    int currentX_ = 0;
};

} // namespace nw::gui
