#pragma once

#include <QDialog>
#include <QTextBlockFormat>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QSpinBox;
class QTextCursor;

namespace nw::gui {

// "Paragraph": indents, alignment and spacing of the editor's paragraphs, in whole points.
//
// Only the fields the user changed are given to the paragraphs, so what the dialog cannot show
// (justified text, exact or proportional line spacing, fractions of a point) survives, and a
// multi-paragraph selection keeps each paragraph's own values in the other fields.
class ParagraphDialog : public QDialog
{
    Q_OBJECT

public:
    // Our editor counts as a rich edit control of version 3: every control is enabled.
    static constexpr int richEditVersion = 3;

    // The fields show `format` (the first paragraph of the selection).
    explicit ParagraphDialog(const QTextBlockFormat& format, QWidget* parent = nullptr);

    // Runs the dialog on the paragraphs of the cursor's selection and applies the changed fields
    // when it is confirmed (one undo step). True when confirmed.
    static bool edit(QWidget* parent, QTextCursor& cursor);

    // Writes the fields that differ from the opening values into `format`.
    void applyChangesTo(QTextBlockFormat& format) const;

private:
    struct Values
    {
        int left = 0;
        int right = 0;
        int first = 0;
        int alignment = -1; // radio position; -1: none (the paragraph is justified)
        int before = 0;
        int after = 0;
        int lineSpacing = 0;
    };

    Values values() const;

    QSpinBox* LeftIndent;
    QSpinBox* RightIndent;
    QSpinBox* FirstIndent;
    QGroupBox* Alignment;
    QButtonGroup* alignmentButtons_;
    QGroupBox* spacingGroup_;
    QSpinBox* SpaceBefore;
    QSpinBox* SpaceAfter;
    QSpinBox* LineSpacing;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    Values opening_;
};

} // namespace nw::gui
