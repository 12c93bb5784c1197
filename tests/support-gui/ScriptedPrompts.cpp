/*
 * Stands in for the program's dialogs without showing any. Each prompt is logged into public
 * lists, then answered from queues that tests fill beforehand, consumed front first. When a queue
 * is empty the answer is a refusal: cancel for questions, an empty name, false, or a rejected
 * dialog. whileShown lets a test act while a message counts as shown.
 */
#include "ScriptedPrompts.h"

namespace nw::gui::test {

void ScriptedPrompts::information(QWidget*, const QString& title, const QString& text)
{
    messages.append({QStringLiteral("information"), title, text});
    // whileShown runs after the message is logged, so it can see it.
    if (whileShown)
        whileShown();
}

void ScriptedPrompts::warning(QWidget*, const QString& title, const QString& text)
{
    messages.append({QStringLiteral("warning"), title, text});
    if (whileShown)
        whileShown();
}

QMessageBox::StandardButton ScriptedPrompts::question(QWidget*, const QString& title, const QString& text,
                                                      QMessageBox::StandardButtons buttons, QMessageBox::StandardButton)
{
    messages.append({QStringLiteral("question"), title, text});
    if (whileShown)
        whileShown();
    // A queued answer is returned as is, even if it is not among the offered buttons.
    if (!questionAnswers.empty()) {
        const QMessageBox::StandardButton answer = questionAnswers.front();
        questionAnswers.pop_front();
        return answer;
    }
    // Without an answer, the first offered of Cancel, No and Ok is chosen; for example Yes|No
    // gives No, and Yes alone gives NoButton.
    for (QMessageBox::StandardButton cancel : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok}) {
        if (buttons.testFlag(cancel))
            return cancel;
    }
    return QMessageBox::NoButton;
}

QMessageBox::StandardButton ScriptedPrompts::questionWithCheck(QWidget* parent, const QString& title,
                                                               const QString& text, const QString& checkText,
                                                               bool& checked, QMessageBox::StandardButtons buttons,
                                                               QMessageBox::StandardButton defaultButton)
{
    // The check text is appended in brackets, so the logged message shows it. checked stays
    // unchanged when no answer is queued.
    const QMessageBox::StandardButton answer =
        question(parent, title, text + QLatin1String("\n[") + checkText + QLatin1Char(']'), buttons, defaultButton);
    if (!checkAnswers.empty()) {
        checked = checkAnswers.front();
        checkAnswers.pop_front();
    }
    return answer;
}

QString ScriptedPrompts::openFileName(QWidget*, const QString& caption, const QString& path, const QString& filter)
{
    fileCaptions << caption;
    filePaths << path;
    fileFilters << filter;
    // Caption, path and filter are logged even when no answer is queued, and the empty result then
    // reads as cancelled.
    if (fileAnswers.empty())
        return {};
    const QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

QStringList ScriptedPrompts::openFileNames(QWidget*, const QString& caption, const QString& path, const QString&)
{
    const QString answer = openFileName(nullptr, caption, path, {});
    // One queued answer can hold several names separated by line feeds; for example "a\nb" gives a
    // and b.
    return answer.isEmpty() ? QStringList() : answer.split(QLatin1Char('\n'));
}

QString ScriptedPrompts::saveFileName(QWidget*, const QString& caption, const QString& path, const QString& filter,
                                      const QString& defaultSuffix)
{
    // Only save dialogs log a suffix, so fileSuffixes lines up with save calls, not with
    // fileCaptions.
    fileSuffixes << defaultSuffix;
    return openFileName(nullptr, caption, path, filter);
}

QString ScriptedPrompts::saveFileNameOfKind(QWidget*, const QString& caption, const QString& path,
                                            const QString& filter, const QString& defaultSuffix,
                                            QString& selectedFilter)
{
    // The filter answer is taken before the name, and selectedFilter stays unchanged when none is
    // queued.
    if (!filterAnswers.empty()) {
        selectedFilter = filterAnswers.front();
        filterAnswers.pop_front();
    }
    return saveFileName(nullptr, caption, path, filter, defaultSuffix);
}

QString ScriptedPrompts::existingFolder(QWidget*, const QString& caption, const QString& path)
{
    // Folder choices share the file-name queue and logs.
    return openFileName(nullptr, caption, path, {});
}

bool ScriptedPrompts::chooseFont(QWidget*, QFont& font)
{
    if (fontAnswers.empty())
        return false;
    font = fontAnswers.front();
    fontAnswers.pop_front();
    return true;
}

bool ScriptedPrompts::chooseColor(QWidget*, QColor& color)
{
    if (colorAnswers.empty())
        return false;
    color = colorAnswers.front();
    colorAnswers.pop_front();
    return true;
}

QString ScriptedPrompts::inputText(QWidget*, const QString& title, const QString& label, const QString&, bool* ok)
{
    inputCaptions << title + QLatin1Char('|') + label;
    QString answer;
    if (!textAnswers.empty()) {
        answer = textAnswers.front();
        textAnswers.pop_front();
    }
    // With no queued text the answer is a null string and ok is false. A queued empty string that
    // is not null counts as accepted.
    if (ok)
        *ok = !answer.isNull();
    return answer;
}

int ScriptedPrompts::execDialog(QDialog& dialog)
{
    // The count includes dialogs that had no answer queued.
    ++dialogsRun;
    if (dialogAnswers.empty())
        return QDialog::Rejected;
    const std::function<int(QDialog&)> answer = dialogAnswers.front();
    dialogAnswers.pop_front();
    const int result = answer(dialog);
    // The answer can work on the dialog before deciding. Its result is set on the dialog too, so
    // code that reads dialog.result() sees the same value.
    dialog.setResult(result);
    return result;
}

} // namespace nw::gui::test
