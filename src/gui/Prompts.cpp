#include "Prompts.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>

namespace nw::gui {

namespace {

// The real modal points: Qt's own dialogs, which block until the user answers.
class DesktopPrompts : public Prompts
{
public:
    void information(QWidget* parent, const QString& title, const QString& text) override
    {
        QMessageBox::information(parent, title, text);
    }

    void warning(QWidget* parent, const QString& title, const QString& text) override
    {
        QMessageBox::warning(parent, title, text);
    }

    QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) override
    {
        return QMessageBox::question(parent, title, text, buttons, defaultButton);
    }

    QString openFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, path, filter);
    }

    QString saveFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter,
                         const QString& defaultSuffix) override
    {
        // The static getSaveFileName cannot add a default suffix, so the dialog is built here; it
        // asks before overwriting by default, and checks the name with the suffix added.
        QFileDialog dialog(parent, caption, path, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        QString suffix = defaultSuffix;
        while (suffix.startsWith(QLatin1Char('.')))
            suffix.remove(0, 1);
        dialog.setDefaultSuffix(suffix);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        const QStringList files = dialog.selectedFiles();
        return files.isEmpty() ? QString() : files.first();
    }

    QString existingFolder(QWidget* parent, const QString& caption, const QString& path) override
    {
        return QFileDialog::getExistingDirectory(parent, caption, path);
    }

    bool chooseFont(QWidget* parent, QFont& font) override
    {
        bool chosen = false;
        const QFont answer = QFontDialog::getFont(&chosen, font, parent);
        if (chosen)
            font = answer;
        return chosen;
    }

    bool chooseColor(QWidget* parent, QColor& color) override
    {
        const QColor answer = QColorDialog::getColor(color, parent);
        if (!answer.isValid())
            return false;
        color = answer;
        return true;
    }

    QString inputText(QWidget* parent, const QString& title, const QString& label, const QString& text,
                      bool* ok) override
    {
        return QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, ok);
    }

    int execDialog(QDialog& dialog) override { return dialog.exec(); }
};

Prompts* installed = nullptr;

} // namespace

Prompts& Prompts::instance()
{
    if (installed)
        return *installed;
    static DesktopPrompts desktop;
    return desktop;
}

void Prompts::install(Prompts* prompts)
{
    installed = prompts;
}

} // namespace nw::gui
