#pragma once

#include "gui/spell/SpellWordRules.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QTextCursor>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace nw::gui {

class SpellChecker;
class SpellLanguageComboBox;

// The checking dialog of an editor: not modal, so the user may edit the document while it is
// open. It walks the words from the caret to the end and then from the start back to the caret,
// selects each misspelt word in the editor and offers corrections. Changes go through the
// document, one undo step each, so the editor notices them as edits. It closes without a message
// when no misspelt word is left. Protected text is never reported, as it cannot be changed.
//
// The dialog is a child of the editor: it dies with it, and an editor has at most one.
class SpellCheckDialog : public QDialog
{
    Q_OBJECT

public:
    // What the editor's spell button does: without any dictionary in `languages` it shows the
    // download message and changes nothing; otherwise it checks with the chosen dictionary. Gives
    // the open dialog, or nullptr when none is open.
    static SpellCheckDialog* checkEditor(QTextEdit* editor, const SpellLanguageComboBox& languages,
                                         SpellChecker& checker);
    // Checks the editor with the checker's dictionary, closing a check already running there.
    // Gives the open dialog, or nullptr when nothing is misspelt or the dictionary cannot be read
    // (which is reported).
    static SpellCheckDialog* start(QTextEdit* editor, SpellChecker& checker);
    // The editor's open dialog, or nullptr.
    static SpellCheckDialog* find(const QTextEdit* editor);
    // Closes the editor's dialog if one is open: the editor is about to show other content.
    static void cancel(const QTextEdit* editor);

    // Ends the check and closes the dialog; nothing in the editor changes.
    void cancel();
    bool isRunning() const { return running_; }

    // The misspelt word shown, as it stands in the editor.
    QString currentWord() const { return word_; }
    int currentPosition() const { return selection_.selectionStart(); }
    QStringList suggestions() const;
    QString replacement() const;
    void setReplacement(const QString& text);

    // The buttons.
    void change();
    // Changes this word and every later occurrence of it in this check.
    void changeAll();
    void skip();
    // Accepts the word for as long as the checker lives.
    void ignoreAll();
    // Adds the word to the user word list.
    void addWord();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    SpellCheckDialog(QTextEdit* editor, SpellChecker& checker);

    // Moves to the next misspelt word and shows it; false (and the dialog closes) when none is left.
    bool findNext();
    void showWord();
    // Replaces the shown word, keeping its character format.
    void replaceSelection(QTextCursor& cursor, const QString& text);
    // False when the user edited the shown word meanwhile: it is then checked again.
    bool selectionIntact() const;
    void finish();
    void updateButtons();

    QPointer<QTextEdit> editor_;
    SpellChecker& checker_;
    QTextDocument* document_ = nullptr;
    // Cursors on the document, so they follow the user's edits.
    QTextCursor next_;      // where the walk goes on
    QTextCursor origin_;    // where it began; after wrapping around it ends there
    QTextCursor selection_; // the word shown
    bool wrapped_ = false;
    bool running_ = true;
    QString word_;
    QHash<QString, QString> changeAll_;

    QLineEdit* notFound_ = nullptr;
    QLineEdit* changeTo_ = nullptr;
    QListWidget* suggestions_ = nullptr;
    QPushButton* btnChange_ = nullptr;
    QPushButton* btnChangeAll_ = nullptr;
};

} // namespace nw::gui
