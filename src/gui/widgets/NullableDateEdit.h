#pragma once

#include <QDate>
#include <QWidget>

class QToolButton;

namespace nw::gui {

class DateTimeField;

// A date that may be absent: a date field (typed, or chosen from its drop-down calendar) and a
// button that empties it. An empty field shows no text; its drop-down opens on today's month.
class NullableDateEdit : public QWidget
{
    Q_OBJECT

public:
    explicit NullableDateEdit(QWidget* parent = nullptr);

    // A null date empties the field. Emits nothing: only the user's changes are announced.
    void setDate(const QDate& date);
    // Null while the field is empty.
    QDate date() const;
    bool isEmpty() const;

    DateTimeField* edit() const { return edit_; }
    QToolButton* clearButton() const { return clear_; }

signals:
    // The user chose or typed a date, or emptied the field.
    void dateEdited();

private:
    DateTimeField* edit_;
    QToolButton* clear_;
};

} // namespace nw::gui
