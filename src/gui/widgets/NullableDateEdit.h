#pragma once

#include <QDate>
#include <QWidget>

class QDateEdit;
class QToolButton;

namespace nw::gui {

// A date that may be absent: a date edit with a calendar drop-down and a button that empties
// it. An empty edit shows no text; its drop-down opens on today's month.
class NullableDateEdit : public QWidget
{
    Q_OBJECT

public:
    explicit NullableDateEdit(QWidget* parent = nullptr);

    // A null date empties the edit. Emits nothing: only the user's changes are announced.
    void setDate(const QDate& date);
    // Null while the edit is empty.
    QDate date() const;
    bool isEmpty() const;

    QDateEdit* edit() const { return edit_; }
    QToolButton* clearButton() const { return clear_; }

signals:
    // The user chose a date or emptied the edit.
    void dateEdited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showValue(const QDate& date);

    QDateEdit* edit_;
    QToolButton* clear_;
    bool settingDate_ = false;
};

} // namespace nw::gui
