#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace nw::gui {

class RichEditor;
class RichFindDialog;

// The editor's searches: the grep search, which marks every occurrence of a text until the
// document changes, and the find and replace dialogs.
class RichSearch : public QObject
{
    Q_OBJECT

public:
    // `updating` is the frame's flag, set while the frame itself changes the editor or its controls.
    RichSearch(QWidget& parent, RichEditor& editor, bool& updating);

    void grepSearch();
    void markGrep(const QString& term);
    bool grepMarked() const { return grepMarked_; }
    // Takes the grep marks away; they were never part of the document.
    void clearGrepMarks();

    void openFindDialog();
    void openReplaceDialog();
    void hideDialogs();

private:
    QWidget& parent_;
    RichEditor& editor_;
    bool& updating_;
    RichFindDialog* findDialog_ = nullptr;
    RichFindDialog* replaceDialog_ = nullptr;
    bool grepMarked_ = false;
    QString grepTerm_;
};

} // namespace nw::gui
