/*
 * Runs the editor's grep search and keeps its find and replace dialogs. markGrep collects the
 * start and length of every match and hands them to the editor as marks instead of edits. While it
 * does, it holds the frame's shared updating flag true. Each dialog is made on first use, parented
 * to the frame widget, and reused afterwards.
 */
#include "RichSearch.h"

#include "RichEditor.h"
#include "RichFindDialog.h"

#include "gui/Prompts.h"

#include <QScopedValueRollback>

namespace nw::gui {

RichSearch::RichSearch(QWidget& parent, RichEditor& editor, bool& updating)
    : QObject(&parent), parent_(parent), editor_(editor), updating_(updating)
{
}

void RichSearch::grepSearch()
{
    bool ok = false;
    const QString term =
        Prompts::instance().inputText(&parent_, QStringLiteral("Grep Search"), QStringLiteral("Search for:"), {}, &ok);
    // A cancelled prompt or an empty term leaves any earlier marks in place.
    if (!ok || term.isEmpty())
        return;
    markGrep(term);
}

void RichSearch::markGrep(const QString& term)
{
    // The rollback puts the flag's earlier value back on every return, the early one included.
    const QScopedValueRollback<bool> updating(updating_, true);
    // Old marks go before searching, so a term with no match leaves none and grepMarked() false.
    grepMarked_ = false;
    editor_.clearGrepMarks();
    QTextDocument* document = editor_.document();
    const QTextCursor first = document->find(term, 0);
    if (first.isNull())
        return;
    QList<QPair<int, int>> ranges;
    // Each search starts one past the previous match's start, so overlapping matches count: "aa"
    // in "aaa" gives (0, 2) and (1, 2).
    for (QTextCursor found = first; !found.isNull(); found = document->find(term, found.selectionStart() + 1))
        ranges.append({found.selectionStart(), found.selectionEnd() - found.selectionStart()});
    grepMarked_ = true;
    editor_.setGrepMarks(ranges);
    // The caret selects the first match. The term is kept only when something matched.
    editor_.setTextCursor(first);
    grepTerm_ = term;
}

void RichSearch::clearGrepMarks()
{
    grepMarked_ = false;
    editor_.clearGrepMarks();
}

void RichSearch::openFindDialog()
{
    // Later calls reuse the same dialog, so what it holds stays between openings.
    if (!findDialog_)
        findDialog_ = new RichFindDialog(editor_, RichFindDialog::Find, &parent_);
    findDialog_->start();
}

void RichSearch::openReplaceDialog()
{
    if (!replaceDialog_)
        replaceDialog_ = new RichFindDialog(editor_, RichFindDialog::Replace, &parent_);
    replaceDialog_->start();
}

void RichSearch::hideDialogs()
{
    if (findDialog_)
        findDialog_->hide();
    if (replaceDialog_)
        replaceDialog_->hide();
}

} // namespace nw::gui
