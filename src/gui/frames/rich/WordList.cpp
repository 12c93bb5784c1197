/*
 * A hidden combo box that loads a word file once, pops up at a given point, and reports either the
 * chosen word or a dismissal through its signals. The choosing_ flag keeps the hide that a choice
 * performs from being read as a dismissal.
 */
#include "WordList.h"

#include "store/CodePage.h"

#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>

namespace nw::gui {

WordList::WordList(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("cbAdded"));
    setMaxVisibleItems(12);
    setInsertPolicy(QComboBox::InsertAlphabetically);
    hide();
    connect(this, qOverload<int>(&QComboBox::activated), this, [this] { choose(); });
}

void WordList::loadOnce(const QString& path)
{
    // A list that was already filled is never reloaded, and a file that fails to open still counts
    // as loaded.
    if (loaded_ || count() > 0)
        return;
    loaded_ = true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QByteArray bytes = file.readAll();
    // Text that is not valid UTF-8 is read in the code page instead.
    const QString text = isValidUtf8(bytes) ? QString::fromUtf8(bytes) : fromCodePage(bytes);
    QStringList words;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString word = line.trimmed();
        if (!word.isEmpty())
            words << word;
    }
    words.sort(Qt::CaseInsensitive);
    addItems(words);
    QGuiApplication::restoreOverrideCursor();
}

void WordList::popUpAt(const QPoint& topLeft)
{
    move(topLeft);
    resize(160, sizeHint().height());
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    // Dropping down inside the key handler would run the popup before the editor's key ends.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            showPopup();
    });
}

void WordList::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose();
        return;
    case Qt::Key_Escape:
        hide();
        emit dismissed();
        return;
    default:
        QComboBox::keyPressEvent(event);
    }
}

void WordList::hidePopup()
{
    QComboBox::hidePopup();
    // Closing the list without a choice (Escape, a click elsewhere) gives up the word list.
    if (!choosing_ && isVisible()) {
        // The check is deferred. When the popup closes because an item was activated, choose runs
        // first and hides the list, so this check finds it hidden and emits nothing.
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && !choosing_) {
                hide();
                emit dismissed();
            }
        });
    }
}

void WordList::choose()
{
    if (!isVisible())
        return;
    // choosing_ stays set while hiding, so a hidePopup reached during the hide is not counted as a
    // dismissal.
    choosing_ = true;
    const QString word = currentText();
    hide();
    choosing_ = false;
    emit wordChosen(word);
}

} // namespace nw::gui
