/*
 * Sets itself up as the editor's custom context menu, popping up where the user clicked. Undo,
 * Copy and Paste call QTextEdit slots directly; Cut goes through cutSelection, which copies
 * instead when the selection holds protected text. Paste Special lists the formats
 * RichEditor::pasteFormats finds on the clipboard and passes the chosen name to pasteAs.
 */
#include "RichContextMenu.h"

#include "RichEditor.h"

#include "gui/Prompts.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace nw::gui {

RichContextMenu::RichContextMenu(RichEditor& editor, QWidget* parent) : QMenu(parent), editor_(editor)
{
    setObjectName(QStringLiteral("PopRich"));
    // With this policy Qt emits customContextMenuRequested instead of showing its own menu.
    editor_.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&editor_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { exec(editor_.viewport()->mapToGlobal(at)); });
    addAction(QStringLiteral("Undo"), &editor_, &QTextEdit::undo);
    addSeparator();
    QAction* cut = addAction(QStringLiteral("Cut"), &editor_, &RichEditor::cutSelection);
    cut->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    QAction* copy = addAction(QStringLiteral("Copy"), &editor_, &QTextEdit::copy);
    copy->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    QAction* paste = addAction(QStringLiteral("Paste"), &editor_, &QTextEdit::paste);
    paste->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    // The editor binds cut, copy and paste itself; only the shortcut of "Paste Special" is ours.
    for (QAction* own : {cut, copy, paste})
        own->setShortcutContext(Qt::WidgetShortcut);
    QAction* special = addAction(QStringLiteral("Paste Special"), this, &RichContextMenu::pasteSpecial);
    special->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+V")));
    special->setShortcutContext(Qt::WidgetShortcut);
    // Added to the editor so its widget-context shortcut fires while the editor has focus, not
    // only from the open menu.
    editor_.addAction(special);
}

void RichContextMenu::pasteSpecial()
{
    const QStringList formats = RichEditor::pasteFormats(QGuiApplication::clipboard()->mimeData());
    QDialog dialog(parentWidget());
    dialog.setObjectName(QStringLiteral("PasteSpecial"));
    dialog.setWindowTitle(QStringLiteral("Paste Special"));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lstFormats"));
    list->addItems(formats);
    // The first format, the one a plain paste would use, is preselected.
    list->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("As:"), &dialog));
    layout->addWidget(list);
    layout->addWidget(buttons);
    // An empty clipboard gives an empty list with no current item, so even OK pastes nothing.
    if (Prompts::instance().execDialog(dialog) != QDialog::Accepted || !list->currentItem())
        return;
    // pasteAs checks again for read-only mode and protected text.
    editor_.pasteAs(list->currentItem()->text());
}

} // namespace nw::gui
