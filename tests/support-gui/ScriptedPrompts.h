#pragma once

#include "gui/Prompts.h"

#include <QDialog>
#include <QStringList>

#include <deque>
#include <functional>

namespace nw::gui::test {

// Prompts for tests: every call is recorded, and answers come from queues the test fills
// beforehand. A call with no answer queued gets the "cancel" answer, so a forgotten answer shows
// up as a failed check instead of a blocked test.
class ScriptedPrompts : public Prompts
{
public:
    ScriptedPrompts() { Prompts::install(this); }
    ~ScriptedPrompts() override { Prompts::install(nullptr); }

    struct Message
    {
        QString kind; // "information", "warning", "question"
        QString title;
        QString text;
    };

    std::deque<QMessageBox::StandardButton> questionAnswers;
    // The check box of a question that has one, ticked or not when it is answered; left as it was
    // when none is queued.
    std::deque<bool> checkAnswers;
    std::deque<QString> fileAnswers; // open, save and folder choosers, in call order
    // The filter chosen in save choosers that offer kinds of file; none queued keeps the first.
    std::deque<QString> filterAnswers;
    std::deque<QFont> fontAnswers;
    std::deque<QColor> colorAnswers;
    // Input boxes: each answer is the text entered; a null QString cancels.
    std::deque<QString> textAnswers;
    // Runs on the dialog before it "closes": fill fields, then return the result.
    std::deque<std::function<int(QDialog&)>> dialogAnswers;

    // Runs while a message box or question is up, as the box's own event loop runs whatever events
    // are pending: what a real box lets happen under it happens here too.
    std::function<void()> whileShown;

    QList<Message> messages;
    QStringList fileCaptions;
    QStringList fileFilters;   // of every file chooser, in call order
    QStringList filePaths;     // the folder or file each chooser started with
    QStringList fileSuffixes;  // the default suffix of every save chooser
    QStringList inputCaptions; // "title|label" of every input box
    int dialogsRun = 0;

    void information(QWidget*, const QString& title, const QString& text) override;
    void warning(QWidget*, const QString& title, const QString& text) override;
    QMessageBox::StandardButton question(QWidget*, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) override;
    QMessageBox::StandardButton questionWithCheck(QWidget*, const QString& title, const QString& text,
                                                  const QString& checkText, bool& checked,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton) override;
    QString openFileName(QWidget*, const QString& caption, const QString& path, const QString& filter) override;
    // One queued answer, the paths separated by line feeds.
    QStringList openFileNames(QWidget*, const QString& caption, const QString& path, const QString& filter) override;
    QString saveFileName(QWidget*, const QString& caption, const QString& path, const QString& filter,
                         const QString& defaultSuffix) override;
    QString saveFileNameOfKind(QWidget*, const QString& caption, const QString& path, const QString& filter,
                               const QString& defaultSuffix, QString& selectedFilter) override;
    QString existingFolder(QWidget*, const QString& caption, const QString& path) override;
    bool chooseFont(QWidget*, QFont& font) override;
    bool chooseColor(QWidget*, QColor& color) override;
    QString inputText(QWidget*, const QString& title, const QString& label, const QString& text, bool* ok) override;
    int execDialog(QDialog& dialog) override;

    QString lastMessageText() const { return messages.isEmpty() ? QString() : messages.last().text; }
};

} // namespace nw::gui::test
