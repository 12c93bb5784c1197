#pragma once

#include "TableColumnDrag.h"

#include "types/rich/RichLinks.h"

#include <QTextEdit>

namespace nw::gui {

// The document editor `JvRichEdit1`. Beyond QTextEdit: links found in the text are shown as links
// and a left click follows them; search marks are drawn over the text without entering the
// document; text with the protected attribute refuses every change; pasting prefers RTF, then a
// picture, then HTML, then plain text; the edges between a table's columns can be dragged.
class RichEditor : public QTextEdit
{
    Q_OBJECT

public:
    explicit RichEditor(QWidget* parent = nullptr);

    // The clipboard formats that can be pasted, best first, as "Paste Special" lists them.
    static QStringList pasteFormats(const QMimeData* source);
    // Pastes the clipboard in one of the formats of pasteFormats.
    void pasteAs(const QString& format);

    // Inserts a picture file's bytes (PNG or JPEG) at the caret. False when they are no picture.
    bool insertPicture(const QByteArray& bytes);

    // Search marks: wavy underlines over the ranges, outside the document and its undo history.
    void setGrepMarks(const QList<QPair<int, int>>& ranges);
    void clearGrepMarks();

    const QList<LinkSpan>& links() const { return links_; }
    // Finds the links again (after loading, or any change of the text).
    void refreshLinks();
    // The link at a document position, or empty text.
    QString linkAt(int position) const;

    // Whether a change of the range (or typing at `from` when it is empty) would touch protected text.
    bool touchesProtected(int from, int to) const;
    // The one check of every change to the text (keys, menus, replace, the word list, paste, drop,
    // the format bar): whether the cursor's selection may be replaced or formatted, or text
    // inserted at it.
    bool canChange(const QTextCursor& cursor) const;
    // Replaces the cursor's selection with the text (or inserts it at the cursor) when that may
    // change; false when it may not, and nothing changes.
    bool replaceText(QTextCursor& cursor, const QString& text);
    // Cut of the pop-up menu: copies the selection, and removes it unless it is protected.
    void cutSelection();
    // Replaces the selection with an RTF document (source colouring), as one step to undo; false
    // when the selection may not change.
    bool replaceSelectionWithRtf(const QByteArray& rtf);

    // Deletes the caret's line and its line break (Ctrl+Y, Shift+Delete); nothing when that would
    // touch protected text.
    void deleteCaretLine();

signals:
    void linkClicked(const QString& link);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    bool keyChangesText(QKeyEvent* event) const;
    bool selectionRefused() const;
    void applyExtraSelections();
    void insertRtf(const QByteArray& rtf);
    // The clipboard's or a drop's data in one of the formats pasteFormats names.
    void insertAs(const QMimeData& source, const QString& format);

    QList<LinkSpan> links_;
    QList<QTextEdit::ExtraSelection> grepMarks_;
    TableColumnDrag columnDrag_{*this};
    QPoint pressPosition_;
    bool pressedOnLink_ = false;
};

} // namespace nw::gui
