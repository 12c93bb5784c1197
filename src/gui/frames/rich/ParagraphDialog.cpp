/*
 * Shows a paragraph's block format as whole-point spin boxes and alignment radios, records the
 * values shown at opening, and on confirmation writes back only the fields whose values differ
 * from that record. edit builds the dialog from the first selected paragraph, runs it through
 * Prompts, and passes applyChangesTo to changeSelectedParagraphs for the selected paragraphs.
 * Because the pixel-to-point conversion rounds, writing unchanged fields back would alter
 * fractional values; comparing against the opening values avoids that.
 */
#include "gui/frames/rich/ParagraphDialog.h"

#include "gui/Prompts.h"
#include "gui/frames/rich/SelectedParagraphs.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace nw::gui {

namespace {

// Document lengths are 96-dpi pixels; the dialog speaks points.
constexpr double pointsPerPixel = 72.0 / 96.0;
// pointsFromPixels clamps to plus or minus this value, so a very large length cannot overflow the
// cast to int.
constexpr int maxSpacing = std::numeric_limits<int>::max();
// Indents may be negative, within plus or minus this range; spacing fields start at 0.
constexpr int maxIndent = 99999;

// Rounds to the nearest point, halves away from zero: 10 px × 0.75 = 7.5, giving 8 points; -10 px
// gives -8.
int pointsFromPixels(double pixels)
{
    const double points = std::round(pixels * pointsPerPixel);
    return int(std::clamp(points, double(-maxSpacing), double(maxSpacing)));
}

// No rounding on the way back: 8 points become 10.67 px, so a round trip need not restore the
// original pixels.
double pixelsFromPoints(int points)
{
    return points / pointsPerPixel;
}

// Returns the radio ID: 0 left, 1 right, 2 center, and -1 for justified, which matches no button.
// Justify is tested first; any other horizontal alignment falls to 0.
int alignmentPosition(Qt::Alignment alignment)
{
    alignment &= Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignJustify)
        return -1;
    if (alignment & Qt::AlignHCenter)
        return 2;
    if (alignment & (Qt::AlignRight | Qt::AlignTrailing))
        return 1;
    return 0;
}

// Single and proportional spacing have no height in points: they show as 0.
int lineSpacingPoints(const QTextBlockFormat& format)
{
    // Only these three types carry a height in pixels; negative heights show as 0.
    switch (format.lineHeightType()) {
    case QTextBlockFormat::MinimumHeight:
    case QTextBlockFormat::FixedHeight:
    case QTextBlockFormat::LineDistanceHeight:
        return std::max(0, pointsFromPixels(format.lineHeight()));
    default:
        return 0;
    }
}

// Each field is right-aligned and limited to [minimum, maximum]; setValue clamps to that range.
QSpinBox* spinField(QWidget* parent, const char* name, int minimum, int maximum)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(minimum, maximum);
    spin->setAlignment(Qt::AlignRight);
    return spin;
}

} // namespace

ParagraphDialog::ParagraphDialog(const QTextBlockFormat& format, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TParagraphFormatForm"));
    setWindowTitle(QStringLiteral("Paragraph"));
    setModal(true);

    auto* indentation = new QGroupBox(QStringLiteral(" Indentation "), this);
    indentation->setObjectName(QStringLiteral("IndentationGroup"));
    LeftIndent = spinField(indentation, "LeftIndent", -maxIndent, maxIndent);
    RightIndent = spinField(indentation, "RightIndent", -maxIndent, maxIndent);
    FirstIndent = spinField(indentation, "FirstIndent", -maxIndent, maxIndent);
    auto* indentLayout = new QFormLayout(indentation);
    indentLayout->addRow(QStringLiteral("&Left: "), LeftIndent);
    indentLayout->addRow(QStringLiteral("&Right: "), RightIndent);
    indentLayout->addRow(QStringLiteral("&First line: "), FirstIndent);

    Alignment = new QGroupBox(QStringLiteral(" Alignment "), this);
    Alignment->setObjectName(QStringLiteral("Alignment"));
    alignmentButtons_ = new QButtonGroup(this);
    auto* alignmentLayout = new QVBoxLayout(Alignment);
    const char* const alignmentNames[] = {"Left", "Right", "Center"};
    // The button ID is the position, the same numbering alignmentPosition returns and the
    // alignments table in applyChangesTo indexes.
    for (int position = 0; position < 3; ++position) {
        auto* radio = new QRadioButton(QLatin1String(alignmentNames[position]), Alignment);
        radio->setObjectName(QStringLiteral("Alignment%1").arg(QLatin1String(alignmentNames[position])));
        alignmentButtons_->addButton(radio, position);
        alignmentLayout->addWidget(radio);
    }

    spacingGroup_ = new QGroupBox(QStringLiteral(" Spacing "), this);
    spacingGroup_->setObjectName(QStringLiteral("SpacingGroup"));
    SpaceBefore = spinField(spacingGroup_, "SpaceBefore", 0, maxSpacing);
    SpaceAfter = spinField(spacingGroup_, "SpaceAfter", 0, maxSpacing);
    LineSpacing = spinField(spacingGroup_, "LineSpacing", 0, maxSpacing);
    LineSpacing->setSingleStep(5);
    auto* spacingLayout = new QFormLayout(spacingGroup_);
    spacingLayout->addRow(QStringLiteral("Space &before: "), SpaceBefore);
    spacingLayout->addRow(QStringLiteral("Space &after: "), SpaceAfter);
    spacingLayout->addRow(QStringLiteral("Li&ne spacing: "), LineSpacing);
    // With richEditVersion at 3 this group is enabled.
    spacingGroup_->setEnabled(richEditVersion >= 2);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    // OK is the default button and Cancel never becomes one, so Enter confirms.
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(indentation);
    top->addWidget(Alignment);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(spacingGroup_);
    layout->addLayout(buttons);

    LeftIndent->setValue(pointsFromPixels(format.leftMargin()));
    RightIndent->setValue(pointsFromPixels(format.rightMargin()));
    FirstIndent->setValue(pointsFromPixels(format.textIndent()));
    // For a justified paragraph button(-1) is null, no radio is checked and checkedId stays -1.
    if (QAbstractButton* radio = alignmentButtons_->button(alignmentPosition(format.alignment())))
        radio->setChecked(true);
    // Negative margins show as 0, the fields' minimum.
    SpaceBefore->setValue(std::max(0, pointsFromPixels(format.topMargin())));
    SpaceAfter->setValue(std::max(0, pointsFromPixels(format.bottomMargin())));
    LineSpacing->setValue(lineSpacingPoints(format));
    // Taken after every field is filled; taken earlier, each filled field would count as changed
    // and be written back.
    opening_ = values();
}

ParagraphDialog::Values ParagraphDialog::values() const
{
    // The order must follow the fields of Values, which this initialises by position.
    return {LeftIndent->value(),  RightIndent->value(), FirstIndent->value(), alignmentButtons_->checkedId(),
            SpaceBefore->value(), SpaceAfter->value(),  LineSpacing->value()};
}

void ParagraphDialog::applyChangesTo(QTextBlockFormat& format) const
{
    const Values now = values();
    // E.g. a 10.4 px margin shown as 8 points stays 10.4 px when left alone; set to 9 it becomes
    // 12 px.
    if (now.left != opening_.left)
        format.setLeftMargin(pixelsFromPoints(now.left));
    if (now.right != opening_.right)
        format.setRightMargin(pixelsFromPoints(now.right));
    if (now.first != opening_.first)
        format.setTextIndent(pixelsFromPoints(now.first));
    // The -1 of an unchecked group never indexes the table.
    if (now.alignment != opening_.alignment && now.alignment >= 0) {
        static const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
        format.setAlignment(alignments[now.alignment]);
    }
    if (now.before != opening_.before)
        format.setTopMargin(pixelsFromPoints(now.before));
    if (now.after != opening_.after)
        format.setBottomMargin(pixelsFromPoints(now.after));
    if (now.lineSpacing != opening_.lineSpacing) {
        // The line is at least this high; 0 means single spacing.
        if (now.lineSpacing > 0)
            format.setLineHeight(pixelsFromPoints(now.lineSpacing), QTextBlockFormat::MinimumHeight);
        else
            format.setLineHeight(0, QTextBlockFormat::SingleHeight);
    }
}

bool ParagraphDialog::edit(QWidget* parent, QTextCursor& cursor)
{
    // The fields show the first selected paragraph; the other paragraphs are not read.
    ParagraphDialog dialog(firstSelectedParagraph(cursor).blockFormat(), parent);
    if (Prompts::instance().execDialog(dialog) != QDialog::Accepted)
        return false;
    // The dialog outlives this call, so the reference capture is valid; each paragraph gets only
    // the changed fields and keeps its own values in the rest.
    changeSelectedParagraphs(cursor, [&dialog](QTextBlockFormat& format) { dialog.applyChangesTo(format); });
    return true;
}

} // namespace nw::gui
