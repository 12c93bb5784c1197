/*
 * Routes every modal interaction through one replaceable object. instance returns the installed
 * implementation if there is one, and otherwise a DesktopPrompts built on first use, which answers
 * with Qt's own dialogs. Every message box goes through showMessage. showMessage adds an invisible
 * spacer row so the box is at least as wide as its title, and can add a check box whose state is
 * read back after exec. Save dialogs are built by hand so a default suffix can be added to the
 * name.
 */
#include "Prompts.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QSpacerItem>

namespace nw::gui {

namespace {

// A message box as wide as its title needs: Qt sizes it to the text alone, and the window
// manager then cuts a long title down to a few letters.
QMessageBox::StandardButton showMessage(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton, const QString& checkText = {},
                                        bool* checked = nullptr)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    // The check box is added only when a state to read and write back is given; its text is
    // otherwise unused.
    if (checked) {
        // The box takes the check box over.
        auto* checkBox = new QCheckBox(checkText);
        checkBox->setChecked(*checked);
        box.setCheckBox(checkBox);
    }
    // The title bar's buttons and margins take about as much again as a short word.
    const int titleWidth = box.fontMetrics().horizontalAdvance(title) + 4 * box.fontMetrics().height() + 96;
    // The spacer is added only when the box uses a grid layout. It goes in a new last row spanning
    // every column, with zero height so nothing below moves down.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    // exec returns the standard button pressed, which is cast back to its enum.
    const auto answer = QMessageBox::StandardButton(box.exec());
    if (checked)
        *checked = box.checkBox()->isChecked();
    return answer;
}

// The real modal points: Qt's own dialogs, which block until the user answers.
class DesktopPrompts : public Prompts
{
public:
    void information(QWidget* parent, const QString& title, const QString& text) override
    {
        showMessage(QMessageBox::Information, parent, title, text, QMessageBox::Ok, QMessageBox::Ok);
    }

    void warning(QWidget* parent, const QString& title, const QString& text) override
    {
        showMessage(QMessageBox::Warning, parent, title, text, QMessageBox::Ok, QMessageBox::Ok);
    }

    QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) override
    {
        return showMessage(QMessageBox::Question, parent, title, text, buttons, defaultButton);
    }

    QMessageBox::StandardButton questionWithCheck(QWidget* parent, const QString& title, const QString& text,
                                                  const QString& checkText, bool& checked,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton) override
    {
        return showMessage(QMessageBox::Question, parent, title, text, buttons, defaultButton, checkText, &checked);
    }

    QString openFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, path, filter);
    }

    QStringList openFileNames(QWidget* parent, const QString& caption, const QString& path,
                              const QString& filter) override
    {
        return QFileDialog::getOpenFileNames(parent, caption, path, filter);
    }

    QString saveFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter,
                         const QString& defaultSuffix) override
    {
        QString selectedFilter;
        // The filter starts empty, so the dialog opens on its first filter; the filter chosen is
        // discarded.
        return saveFileNameOfKind(parent, caption, path, filter, defaultSuffix, selectedFilter);
    }

    QString saveFileNameOfKind(QWidget* parent, const QString& caption, const QString& path, const QString& filter,
                               const QString& defaultSuffix, QString& selectedFilter) override
    {
        // The static getSaveFileName cannot add a default suffix, so the dialog is built here; it
        // asks before overwriting by default, and checks the name with the suffix added.
        QFileDialog dialog(parent, caption, path, filter);
        if (!selectedFilter.isEmpty())
            dialog.selectNameFilter(selectedFilter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        QString suffix = defaultSuffix;
        // Every leading dot is stripped, so ".zxx", "..zxx" and "zxx" all give "zxx".
        while (suffix.startsWith(QLatin1Char('.')))
            suffix.remove(0, 1);
        dialog.setDefaultSuffix(suffix);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        selectedFilter = dialog.selectedNameFilter();
        const QStringList files = dialog.selectedFiles();
        // An accepted dialog with no file gives an empty string, the same as a cancel.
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
        // On cancel, `font` is left as it was.
        if (chosen)
            font = answer;
        return chosen;
    }

    bool chooseColor(QWidget* parent, QColor& color) override
    {
        const QColor answer = QColorDialog::getColor(color, parent);
        // QColorDialog returns an invalid colour on cancel, and `color` is then left as it was.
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

// Not owned. A null pointer means the desktop implementation is used.
Prompts* installed = nullptr;

} // namespace

Prompts& Prompts::instance()
{
    if (installed)
        return *installed;
    // Constructed on the first call that finds nothing installed, and kept until the program ends.
    static DesktopPrompts desktop;
    return desktop;
}

void Prompts::install(Prompts* prompts)
{
    // Replaces any earlier implementation without deleting it. The object must stay alive as long
    // as instance may return it.
    installed = prompts;
}

} // namespace nw::gui
