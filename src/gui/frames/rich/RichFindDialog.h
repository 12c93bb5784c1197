#pragma once

#include <QDialog>
#include <QTextDocument>

class QCheckBox;
class QLineEdit;

namespace nw::gui {

class RichEditor;

// The find and replace dialogs of the document editor: modeless, bound to one editor. Both share
// the last text searched for. Replacing leaves protected text as it is.
class RichFindDialog : public QDialog
{
    Q_OBJECT

public:
    enum Mode
    {
        Find,
        Replace
    };

    RichFindDialog(RichEditor& editor, Mode mode, QWidget* parent = nullptr);

    // Takes the editor's selected text (or the last text searched for) and shows the dialog.
    void start();

    void setFindText(const QString& text);

    // Selects the next occurrence after the selection, from the start when none follows. False
    // (with a message) when the text does not occur.
    bool findNext();
    // Replaces the selected occurrence, then finds the next one.
    bool replaceOne();
    // Replaces every occurrence in one undo step; gives the number replaced.
    int replaceAll();

private:
    QTextDocument::FindFlags flags() const;
    bool selectionMatches() const;

    RichEditor& editor_;
    Mode mode_;
    QLineEdit* findText_ = nullptr;
    QLineEdit* replaceText_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QCheckBox* wholeWord_ = nullptr;
};

} // namespace nw::gui
