#pragma once

#include <QColor>
#include <QFont>
#include <QMessageBox>
#include <QString>

class QDialog;
class QWidget;

namespace nw::gui {

// Every modal point of the program goes through here: message boxes, questions, file and folder
// choosers, the font chooser and modal dialogs. The program uses the real ones; a test installs
// a scripted implementation (tests/support) and gives the next answers, so no test ever blocks.
class Prompts
{
public:
    virtual ~Prompts() = default;

    static Prompts& instance();
    // Tests install their own; nullptr restores the real one. Not owned.
    static void install(Prompts* prompts);

    virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
    // Gives the button chosen.
    virtual QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton) = 0;
    // The same with a check box under the text ("Do not ask again"); `checked` gives its state
    // before and takes it after.
    virtual QMessageBox::StandardButton questionWithCheck(QWidget* parent, const QString& title, const QString& text,
                                                          const QString& checkText, bool& checked,
                                                          QMessageBox::StandardButtons buttons,
                                                          QMessageBox::StandardButton defaultButton) = 0;
    // Empty when cancelled. Filters in Qt's "Description (*.a *.A);;All Files (*)" form.
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& path,
                                 const QString& filter) = 0;
    // Several files at once, in the order chosen; empty when cancelled.
    virtual QStringList openFileNames(QWidget* parent, const QString& caption, const QString& path,
                                      const QString& filter) = 0;
    // Asks before overwriting; empty when cancelled.
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter,
                                 const QString& defaultSuffix) = 0;
    // The same where the filter chosen says what kind of file to write: `selectedFilter` gives
    // the one to start with and takes the one chosen.
    virtual QString saveFileNameOfKind(QWidget* parent, const QString& caption, const QString& path,
                                       const QString& filter, const QString& defaultSuffix,
                                       QString& selectedFilter) = 0;
    virtual QString existingFolder(QWidget* parent, const QString& caption, const QString& path) = 0;
    // True when a font was chosen; it is then in `font`.
    virtual bool chooseFont(QWidget* parent, QFont& font) = 0;
    // True when a colour was chosen; it is then in `color`.
    virtual bool chooseColor(QWidget* parent, QColor& color) = 0;
    // One line of text; `ok` (when given) tells whether the user confirmed.
    virtual QString inputText(QWidget* parent, const QString& title, const QString& label, const QString& text,
                              bool* ok) = 0;
    // Runs a modal dialog and gives its result (QDialog::Accepted or Rejected). A scripted
    // implementation may fill the dialog's fields before deciding.
    virtual int execDialog(QDialog& dialog) = 0;
};

} // namespace nw::gui
