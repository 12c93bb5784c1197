#pragma once

#include <QDate>
#include <QLineEdit>
#include <QTime>

class QCalendarWidget;

namespace nw::gui {

// A date or a time as the user types it, in the one way every date and time field of the
// program behaves: the field shows its value in the desktop's locale form; focused from the
// keyboard its text is selected, so typing replaces it; whatever the user types is read when
// Enter is pressed or the focus leaves, in the locale's short form, with any separators or none,
// or with month names (see TypedDates.h). Text that does not read is never dropped silently: the
// field says why in a tip beside it and keeps the text for mending while it has the focus, and
// shows its last value again when the focus leaves. Up and Down step a day (or a minute); a date
// field's calendar button, or Alt+Down, drops down a month calendar.
class DateTimeField : public QLineEdit
{
    Q_OBJECT

public:
    enum class Kind
    {
        Date,
        Time,
    };

    explicit DateTimeField(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    // A date or time format of QLocale's (what the field shows); the default is the locale's
    // long date format, or its long time format without the time zone. A date field that a
    // layout keeps narrower than the format wants shows the locale's short form instead, whole.
    void setDisplayFormat(const QString& format);
    QString displayFormat() const { return format_; }
    // An empty field stands for no value (a null date or time); otherwise emptying it is refused.
    void setEmptyAllowed(bool allowed) { emptyAllowed_ = allowed; }

    QDate date() const { return date_; }
    QTime time() const { return time_; }
    // Shows the value; emits valueChanged when it differs, never edited.
    void setDate(const QDate& date);
    void setTime(const QTime& time);

    // Reads the text now, as Enter does: true when it read (the value may be unchanged).
    bool commit();
    // Why the text last given could not be read; empty when it could.
    QString problem() const { return problem_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The value changed, by the user or the program.
    void valueChanged();
    // The user changed the value.
    void edited();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString shownText() const;
    void showValue();
    void setValue(const QDate& date, const QTime& time, bool byUser);
    void step(int amount);
    void showProblem(const QString& typed);
    void dropDownCalendar();
    int widestText(const QString& format) const;
    int widthFor(const QString& format) const;
    QString shortFormat() const;
    QString shownFormat() const;

    Kind kind_;
    QString format_;
    QString shownFormatText_; // the value's text as last shown
    bool emptyAllowed_ = false;
    QDate date_;
    QTime time_;
    QString problem_;
    QCalendarWidget* calendar_ = nullptr;
};

} // namespace nw::gui
