/*
 * Pairs a date-only DateTimeField that may be empty with a button that empties it. The button is
 * enabled only while a date is set, and dateEdited is raised for the field's own edits and for a
 * click on the button. Setting the date from code goes straight to the field.
 */
#include "NullableDateEdit.h"

#include "DateTimeField.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace nw::gui {

namespace {

// The locale's long date format without the weekday, which says nothing about a birthday.
QString formatWithoutWeekday(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::LongFormat);
    // For "dddd, MMMM d, yyyy" the weekday starts at 0; skipping the ", " after it gives end 6,
    // leaving "MMMM d, yyyy".
    const qsizetype day = format.indexOf(QLatin1String("dddd"));
    if (day < 0)
        return format;
    qsizetype end = day + 4;
    while (end < format.size() && !format[end].isLetter())
        ++end;
    format.remove(day, end - day);
    // Trimming removes separators left before a weekday that ended the format.
    return format.trimmed();
}

} // namespace

NullableDateEdit::NullableDateEdit(QWidget* parent)
    : QWidget(parent), edit_(new DateTimeField(DateTimeField::Kind::Date, this)), clear_(new QToolButton(this))
{
    edit_->setObjectName(QStringLiteral("dateEdit"));
    edit_->setEmptyAllowed(true);
    edit_->setDisplayFormat(formatWithoutWeekday(edit_->locale()));
    clear_->setObjectName(QStringLiteral("clearDate"));
    clear_->setText(QStringLiteral("\u2715"));
    clear_->setToolTip(QStringLiteral("No date"));
    clear_->setAutoRaise(true);
    // Starts disabled, since the field starts without a date.
    clear_->setEnabled(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(edit_, 1);
    layout->addWidget(clear_);
    // Focus given to this widget goes to the date field.
    setFocusProxy(edit_);

    connect(edit_, &DateTimeField::valueChanged, this, [this] { clear_->setEnabled(!isEmpty()); });
    connect(edit_, &DateTimeField::edited, this, &NullableDateEdit::dateEdited);
    connect(clear_, &QToolButton::clicked, this, [this] {
        // Clicking an already empty field emits nothing, since nothing changed.
        if (isEmpty())
            return;
        edit_->setDate(QDate());
        emit dateEdited();
    });
}

void NullableDateEdit::setDate(const QDate& date)
{
    edit_->setDate(date);
}

QDate NullableDateEdit::date() const
{
    return edit_->date();
}

bool NullableDateEdit::isEmpty() const
{
    return !edit_->date().isValid();
}

} // namespace nw::gui
