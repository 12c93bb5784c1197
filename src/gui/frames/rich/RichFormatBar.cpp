/*
 * Builds the document editor's formatting tool bar and keeps it matched to the caret.
 * followSelection reads the current character and block formats and sets every toggle, the colour
 * box, the size box and the font box to match, with their signals blocked and the shared updating
 * flag raised. The user's clicks and choices call formatting commands, most of which merge a
 * character format through mergeFormat; it asks the editor's canChange for a selection and then
 * calls followSelection again. List commands go through lists_, and source colouring rebuilds the
 * selection as RTF from highlighter definitions found under the program folder.
 */
#include "RichFormatBar.h"

#include "RichEditor.h"
#include "types/syntax/HighlighterFiles.h"
#include "types/syntax/SyntaxExport.h"
#include "types/syntax/SyntaxLanguages.h"

#include "gui/Prompts.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QMenu>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextList>
#include <QToolButton>

namespace nw::gui {

namespace {

// A colour's display name paired with its RGB value, used to fill the colour box.
struct NamedColor
{
    const char* name;
    QColor color;
};

// The colour list between "Automatic" and "Other Colors...".
const QList<NamedColor>& standardColors()
{
    // The order fixes the combo positions: entry i sits at combo index firstStandardIndex + i, so
    // "Red" at 9 is index 11.
    static const QList<NamedColor> colors{
        {"Black", QColor(0, 0, 0)},       {"Maroon", QColor(128, 0, 0)},    {"Green", QColor(0, 128, 0)},
        {"Olive", QColor(128, 128, 0)},   {"Navy", QColor(0, 0, 128)},      {"Purple", QColor(128, 0, 128)},
        {"Teal", QColor(0, 128, 128)},    {"Gray", QColor(128, 128, 128)},  {"Silver", QColor(192, 192, 192)},
        {"Red", QColor(255, 0, 0)},       {"Lime", QColor(0, 255, 0)},      {"Yellow", QColor(255, 255, 0)},
        {"Blue", QColor(0, 0, 255)},      {"Fuchsia", QColor(255, 0, 255)}, {"Aqua", QColor(0, 255, 255)},
        {"White", QColor(255, 255, 255)},
    };
    return colors;
}

// Combo layout: 0 is "No Color", 1 "Automatic", standard colours from 2 on, and the last item
// "Other Colors...".
constexpr int automaticIndex = 1;
constexpr int firstStandardIndex = 2;

QIcon swatch(const QColor& color)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    // With a one-pixel pen, drawRect(0, 0, 13, 13) outlines the outermost pixels of the 14 by 14
    // swatch.
    painter.drawRect(0, 0, 13, 13);
    return QIcon(pixmap);
}

} // namespace

// updating is a reference to a flag owned elsewhere; the bar both reads it and raises it during
// followSelection.
RichFormatBar::RichFormatBar(RichEditor& editor, bool& updating, const QString& programFolder, QWidget* parent)
    : FrameToolBar(QStringLiteral("JvToolBar1"), parent), editor_(editor), updating_(updating),
      programFolder_(programFolder), lists_(editor)
{
    cbFontName_ = new QFontComboBox(this);
    cbFontName_->setObjectName(QStringLiteral("cbFontName"));
    // Click focus only, so Tab does not move the keyboard from the editor into the bar's controls.
    cbFontName_->setFocusPolicy(Qt::ClickFocus);
    addWidget(cbFontName_);
    spnFontSize_ = new QSpinBox(this);
    spnFontSize_->setObjectName(QStringLiteral("spnFontSize"));
    // Sizes from 1 to 1638 points; 10 is shown until followSelection sets the caret's size.
    spnFontSize_->setRange(1, 1638);
    spnFontSize_->setValue(10);
    spnFontSize_->setFocusPolicy(Qt::ClickFocus);
    addWidget(spnFontSize_);
    btnBold_ = addButton("btnBold", QStringLiteral("B"), QStringLiteral("Bold"));
    btnUnderLine_ = addButton("btnUnderLine", QStringLiteral("U"), QStringLiteral("Underline"));
    btnItalic_ = addButton("btnItalic", QStringLiteral("I"), QStringLiteral("Italic"));
    btnBullet_ = addButton("BtnBullet", QStringLiteral("•"), QStringLiteral("Bullet"));
    btnNumbering_ = addButton("BtnNumbering", QStringLiteral("1."), QStringLiteral("Numbering"));
    // Checkable, so followSelection can show the caret's state on them.
    for (QToolButton* toggle : {btnBold_, btnUnderLine_, btnItalic_, btnBullet_, btnNumbering_})
        toggle->setCheckable(true);
    auto* popNumbering = new QMenu(parent);
    popNumbering->setObjectName(QStringLiteral("popNumbering"));
    // Each entry captures its own list style; style = style copies the structured binding into the
    // closure.
    for (const auto& [text, style] :
         {std::pair{"1. 2. 3.", QTextListFormat::ListDecimal}, std::pair{"a. b. c.", QTextListFormat::ListLowerAlpha},
          std::pair{"A. B. C.", QTextListFormat::ListUpperAlpha},
          std::pair{"i. ii. iii.", QTextListFormat::ListLowerRoman},
          std::pair{"I. II. III.", QTextListFormat::ListUpperRoman}}) {
        connect(popNumbering->addAction(QString::fromLatin1(text)), &QAction::triggered, this,
                [this, style = style] { toggleNumbering(style); });
    }
    popNumbering->addSeparator();
    // The keys belong to the editor (in a list item); the menu only names them.
    popNumbering->addAction(QStringLiteral("Increase Level\tTab"), this, [this] { changeListLevel(1); });
    popNumbering->addAction(QStringLiteral("Decrease Level\tShift+Tab"), this, [this] { changeListLevel(-1); });
    btnNumbering_->setMenu(popNumbering);
    btnNumbering_->setPopupMode(QToolButton::MenuButtonPopup);
    // The bold, italic and underline buttons show their letters in their own effect.
    QFont bold = btnBold_->font();
    bold.setBold(true);
    btnBold_->setFont(bold);
    QFont italic = btnItalic_->font();
    italic.setItalic(true);
    btnItalic_->setFont(italic);
    QFont underline = btnUnderLine_->font();
    underline.setUnderline(true);
    btnUnderLine_->setFont(underline);

    cbColor_ = new QComboBox(this);
    cbColor_->setObjectName(QStringLiteral("cbColor"));
    cbColor_->setToolTip(QStringLiteral("Color Window"));
    cbColor_->setFocusPolicy(Qt::ClickFocus);
    cbColor_->addItem(QStringLiteral("No Color"));
    cbColor_->addItem(QStringLiteral("Automatic"));
    for (const NamedColor& each : standardColors())
        cbColor_->addItem(swatch(each.color), QString::fromLatin1(each.name), each.color);
    cbColor_->addItem(QStringLiteral("Other Colors..."));
    addWidget(cbColor_);

    auto* popColorize = new QMenu(parent);
    popColorize->setObjectName(QStringLiteral("PopColorize"));
    // In the order of the syntax editor's language list, whose positions they pass.
    int position = 0;
    for (const char* entry : {"Text", "Delphi (Pas)", "C++", "C#", "Sql", "Ini", "Html", "Java", "Java Script", "VB",
                              "Vb Script", "Css", "Php", "XML", "Perl", "Python", "FoxPro"}) {
        connect(popColorize->addAction(QString::fromLatin1(entry)), &QAction::triggered, this,
                [this, language = position++] { colourSource(language); });
    }
    QToolButton* syn = addButton("JvArrowButton2", QStringLiteral("Syn"), {});
    syn->setMenu(popColorize);
    syn->setPopupMode(QToolButton::MenuButtonPopup);
    // The main part of the Syn button colours the selection as plain text.
    connect(syn, &QToolButton::clicked, this, [this] { colourSource(SyntaxLanguages::text); });

    btnAlnLeft_ = addButton("btnAlnLeft", QStringLiteral("Left"), QStringLiteral("Left"));
    btnAlnCenter_ = addButton("BtnAlnCenter", QStringLiteral("Centre"), QStringLiteral("Centre"));
    btnAlnRight_ = addButton("BtnAlnRight", QStringLiteral("Right"), QStringLiteral("Right"));
    for (QToolButton* toggle : {btnAlnLeft_, btnAlnCenter_, btnAlnRight_})
        toggle->setCheckable(true);
    // A widget added to a QToolBar is hidden through its action, so the action holding the centre
    // button is found and hidden.
    const QList<QAction*> barActions = actions();
    for (QAction* action : barActions) {
        if (widgetForAction(action) == btnAlnCenter_)
            action->setVisible(false);
    }
    QToolButton* up = addButton("btnVUp", QStringLiteral("x²"), QStringLiteral("Superscript"));
    QToolButton* normal = addButton("ToolButton2", QStringLiteral("x"), QStringLiteral("Normal"));
    QToolButton* down = addButton("btnVDown", QStringLiteral("x₂"), QStringLiteral("Subscript"));
    QToolButton* fontDialog = addButton("ToolButton18", QStringLiteral("Font..."), QStringLiteral("Font"));

    // Only the user's own actions reach these: clicked and activated are not raised by the
    // program's updates, and every handler checks Updating as well.
    connect(btnBold_, &QToolButton::clicked, this, [this] {
        if (!updating_)
            toggleBold();
    });
    connect(btnItalic_, &QToolButton::clicked, this, [this] {
        if (!updating_)
            toggleItalic();
    });
    connect(btnUnderLine_, &QToolButton::clicked, this, [this] {
        if (!updating_)
            toggleUnderline();
    });
    connect(btnBullet_, &QToolButton::clicked, this, [this] {
        if (!updating_)
            toggleBullet();
    });
    connect(btnNumbering_, &QToolButton::clicked, this, [this] {
        if (!updating_)
            toggleNumbering();
    });
    connect(btnAlnLeft_, &QToolButton::clicked, this, [this] {
        if (!updating_)
            setAlignment(Qt::AlignLeft);
    });
    connect(btnAlnRight_, &QToolButton::clicked, this, [this] {
        if (!updating_)
            setAlignment(Qt::AlignRight);
    });
    // "Centre" is hidden and does nothing.
    connect(btnAlnCenter_, &QToolButton::clicked, this, [this] { followSelection(); });
    connect(up, &QToolButton::clicked, this, [this] {
        if (!updating_)
            setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    });
    connect(normal, &QToolButton::clicked, this, [this] {
        if (!updating_)
            setVerticalAlignment(QTextCharFormat::AlignNormal);
    });
    connect(down, &QToolButton::clicked, this, [this] {
        if (!updating_)
            setVerticalAlignment(QTextCharFormat::AlignSubScript);
    });
    connect(fontDialog, &QToolButton::clicked, this, &RichFormatBar::chooseFont);
    // activated fires only on the user's choice, not on setCurrentFont from followSelection; focus
    // then goes back to the editor.
    connect(cbFontName_, qOverload<int>(&QComboBox::activated), this, [this] {
        if (updating_)
            return;
        QTextCharFormat format;
        format.setFontFamilies(QStringList{cbFontName_->currentFont().family()});
        mergeFormat(format);
        editor_.setFocus(Qt::OtherFocusReason);
    });
    // With keyboard tracking, typing "12" merges size 1 and then size 12; the setValue in
    // followSelection is stopped by the blocker and updating_.
    connect(spnFontSize_, qOverload<int>(&QSpinBox::valueChanged), this, [this](int size) {
        if (updating_)
            return;
        QTextCharFormat format;
        format.setFontPointSize(size);
        mergeFormat(format);
    });
    connect(cbColor_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (!updating_)
            applyColorChoice(index);
    });
}

void RichFormatBar::followSelection()
{
    // The rollback restores the flag's earlier value on return, so a call made while already
    // updating leaves it raised.
    const QScopedValueRollback<bool> updating(updating_, true);
    const QTextCharFormat format = editor_.currentCharFormat();
    const QTextCursor cursor = editor_.textCursor();
    const QSignalBlocker blockers[] = {
        QSignalBlocker(btnBold_),      QSignalBlocker(btnItalic_),    QSignalBlocker(btnUnderLine_),
        QSignalBlocker(btnBullet_),    QSignalBlocker(btnNumbering_), QSignalBlocker(btnAlnLeft_),
        QSignalBlocker(btnAlnCenter_), QSignalBlocker(btnAlnRight_),  QSignalBlocker(cbColor_),
        QSignalBlocker(spnFontSize_),  QSignalBlocker(cbFontName_)};
    // Any weight from Bold up counts as bold, so a Black weight also checks the button.
    btnBold_->setChecked(format.fontWeight() >= QFont::Bold);
    btnItalic_->setChecked(format.fontItalic());
    btnUnderLine_->setChecked(format.fontUnderline());
    const QTextList* list = cursor.currentList();
    // A list is either numbered or bulleted by its style; outside a list neither button is
    // checked.
    const bool numbered = list && RichListCommands::isNumbered(list->format().style());
    btnBullet_->setChecked(list && !numbered);
    btnNumbering_->setChecked(numbered);
    // Masking drops vertical bits and AlignAbsolute; justified text has neither right nor centre
    // and so shows as left.
    const Qt::Alignment alignment = cursor.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    const bool right = alignment & Qt::AlignRight;
    const bool centre = alignment & Qt::AlignHCenter;
    btnAlnRight_->setChecked(right);
    btnAlnCenter_->setChecked(centre);
    btnAlnLeft_->setChecked(!right && !centre);

    // No foreground, or a NoBrush one, shows "Automatic"; a colour from the list shows its entry;
    // any other colour gives -1, which leaves the box with no current item.
    int colorIndex = automaticIndex;
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush) {
        colorIndex = -1;
        const QColor color = format.foreground().color();
        for (int i = 0; i < standardColors().size(); ++i) {
            if (standardColors().at(i).color.rgb() == color.rgb())
                colorIndex = firstStandardIndex + i;
        }
    }
    cbColor_->setCurrentIndex(colorIndex);
    const QFont font = format.font();
    // A format without a point size gives -1 here and leaves the size box at its last value.
    if (font.pointSizeF() > 0)
        spnFontSize_->setValue(qRound(font.pointSizeF()));
    cbFontName_->setCurrentFont(font);
    // Remembered as the starting font of the Font dialog.
    dialogFont_ = font;
}

void RichFormatBar::colourSource(int languagePosition)
{
    QTextCursor cursor = editor_.textCursor();
    // Needs a selection the editor allows to change.
    if (!cursor.hasSelection() || !editor_.canChange(cursor))
        return;
    QString source = cursor.selectedText();
    // selectedText separates paragraphs with U+2029 and line breaks with U+2028; both become "\n"
    // so the styler sees ordinary lines.
    source.replace(QChar::ParagraphSeparator, QLatin1Char('\n')).replace(QChar::LineSeparator, QLatin1Char('\n'));
    const QString name = QString::fromLatin1(SyntaxLanguages::at(languagePosition).name);
    // Looks the definition up by the language's name; when none is found, a plain definition of
    // that name is used.
    const std::optional<HighlightDefinition> definition = HighlighterFiles(programFolder_).definition(name);
    const SyntaxStyler styler(definition.value_or(HighlightDefinition::plain(name)));
    editor_.replaceSelectionWithRtf(SyntaxExport::rtf(source, styler));
}

void RichFormatBar::mergeFormat(const QTextCharFormat& format)
{
    const QTextCursor cursor = editor_.textCursor();
    // A caret without a selection passes without asking the editor.
    if (cursor.hasSelection() && !editor_.canChange(cursor))
        return;
    editor_.mergeCurrentCharFormat(format);
    followSelection();
}

// ---- formatting commands -----------------------------------------------------------------------

void RichFormatBar::toggleBold()
{
    QTextCharFormat format;
    // The toggle reads the caret's current format: bold becomes Normal, anything lighter becomes
    // Bold.
    format.setFontWeight(editor_.currentCharFormat().fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
    mergeFormat(format);
}

void RichFormatBar::toggleItalic()
{
    QTextCharFormat format;
    format.setFontItalic(!editor_.currentCharFormat().fontItalic());
    mergeFormat(format);
}

void RichFormatBar::toggleUnderline()
{
    QTextCharFormat format;
    if (editor_.currentCharFormat().fontUnderline()) {
        format.setFontUnderline(false);
        format.setUnderlineStyle(QTextCharFormat::NoUnderline);
    } else {
        format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    }
    mergeFormat(format);
}

void RichFormatBar::toggleBullet()
{
    const QTextList* list = editor_.textCursor().currentList();
    // A numbered item becomes a bullet; a bullet of any kind a plain paragraph.
    lists_.toggleList(list && !RichListCommands::isNumbered(list->format().style()) ? list->format().style()
                                                                                    : QTextListFormat::ListDisc);
    editor_.setFocus(Qt::OtherFocusReason);
    followSelection();
}

void RichFormatBar::toggleNumbering(QTextListFormat::Style style)
{
    lists_.toggleList(style);
    editor_.setFocus(Qt::OtherFocusReason);
    followSelection();
}

bool RichFormatBar::changeListLevel(int step)
{
    // The bar is refreshed whether or not the level changed; the result is passed on.
    const bool changed = lists_.changeLevel(step);
    followSelection();
    return changed;
}

void RichFormatBar::setAlignment(Qt::Alignment alignment)
{
    // AlignAbsolute keeps left and right literal, so they are not swapped in right-to-left text.
    editor_.setAlignment(alignment | Qt::AlignAbsolute);
    followSelection();
}

void RichFormatBar::setVerticalAlignment(QTextCharFormat::VerticalAlignment alignment)
{
    QTextCharFormat format;
    format.setVerticalAlignment(alignment);
    mergeFormat(format);
}

void RichFormatBar::chooseFont()
{
    // The dialog opens on the font recorded by the last followSelection.
    QFont font = dialogFont_;
    if (!Prompts::instance().chooseFont(parentWidget(), font))
        return;
    QTextCharFormat format;
    // setFont carries every property of the chosen font, so family, size, weight and style all
    // come from the dialog.
    format.setFont(font);
    mergeFormat(format);
}

void RichFormatBar::applyColorChoice(int index)
{
    QColor chosen;
    // The last index is "Other Colors..."; the dialog starts from the current text colour, and
    // cancelling re-syncs the box, which would otherwise stay on that entry.
    if (index == cbColor_->count() - 1) {
        chosen = editor_.currentCharFormat().foreground().color();
        if (!Prompts::instance().chooseColor(parentWidget(), chosen)) {
            followSelection();
            return;
        }
    } else if (index >= firstStandardIndex) {
        chosen = cbColor_->itemData(index).value<QColor>();
    }
    if (chosen.isValid()) {
        QTextCharFormat format;
        format.setForeground(chosen);
        mergeFormat(format);
        return;
    }
    // "No Color" and "Automatic": the text takes the editor's own colour again.
    QTextCursor cursor = editor_.textCursor();
    // With no selection only the format for the next typed text loses its colour.
    if (!cursor.hasSelection()) {
        QTextCharFormat format = editor_.currentCharFormat();
        format.clearForeground();
        editor_.setCurrentCharFormat(format);
    } else if (editor_.canChange(cursor)) {
        const int from = cursor.selectionStart();
        const int to = cursor.selectionEnd();
        // One edit block makes the whole clearing a single undo step.
        cursor.beginEditBlock();
        // Merging cannot remove a property, so each fragment overlapping the range gets its own
        // format minus the foreground, keeping its other properties; with a selection 5..12 and a
        // fragment 0..8, only 5..8 is rewritten.
        for (QTextBlock block = editor_.document()->findBlock(from); block.isValid() && block.position() < to;
             block = block.next()) {
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                const QTextFragment piece = fragment.fragment();
                const int start = qMax(from, piece.position());
                const int end = qMin(to, piece.position() + piece.length());
                if (start >= end)
                    continue;
                QTextCharFormat format = piece.charFormat();
                format.clearForeground();
                QTextCursor part(editor_.document());
                part.setPosition(start);
                part.setPosition(end, QTextCursor::KeepAnchor);
                part.setCharFormat(format);
            }
        }
        cursor.endEditBlock();
    }
    // Re-syncs the colour box, which then shows "Automatic" for cleared text.
    followSelection();
}

} // namespace nw::gui
