#pragma once

#include "RichListCommands.h"

#include "gui/widgets/FrameToolBar.h"

#include <QTextCharFormat>

class QComboBox;
class QFontComboBox;
class QSpinBox;
class QToolButton;

namespace nw::gui {

class RichEditor;

// The formatting row `JvToolBar1` and its commands: font, size, style, bullets and numbering,
// colour, alignment and position of the editor's selection, or of the typing position when nothing
// is selected.
class RichFormatBar : public FrameToolBar
{
    Q_OBJECT

public:
    // `updating` is the frame's flag, set while the frame itself changes the editor or its controls.
    // Source colouring reads the syntax editor's definitions from the program's folder.
    RichFormatBar(RichEditor& editor, bool& updating, const QString& programFolder, QWidget* parent);
    // The selected text coloured as source of the language at that position of the syntax
    // editor's list (the "Syn" button and its menu); nothing without a selection.
    void colourSource(int languagePosition);

    // The buttons and lists show the format of the selection; showing it changes nothing.
    void followSelection();

    // Commands, as the buttons and keys run them.
    void toggleBold();
    void toggleItalic();
    void toggleUnderline();
    void toggleBullet();
    // Numbering of the style (the button: 1. 2. 3.; its menu: letters and roman numbers too).
    void toggleNumbering(QTextListFormat::Style style = QTextListFormat::ListDecimal);
    // The caret's list item a level deeper (+1) or higher (-1); false outside lists.
    bool changeListLevel(int step);
    void setAlignment(Qt::Alignment alignment);
    void setVerticalAlignment(QTextCharFormat::VerticalAlignment alignment);
    void chooseFont();
    void applyColorChoice(int index);

private:
    void mergeFormat(const QTextCharFormat& format);

    RichEditor& editor_;
    bool& updating_;
    QString programFolder_;
    QFontComboBox* cbFontName_ = nullptr;
    QSpinBox* spnFontSize_ = nullptr;
    QToolButton* btnBold_ = nullptr;
    QToolButton* btnItalic_ = nullptr;
    QToolButton* btnUnderLine_ = nullptr;
    QToolButton* btnBullet_ = nullptr;
    QToolButton* btnNumbering_ = nullptr;
    RichListCommands lists_;
    QComboBox* cbColor_ = nullptr;
    QToolButton* btnAlnLeft_ = nullptr;
    QToolButton* btnAlnCenter_ = nullptr;
    QToolButton* btnAlnRight_ = nullptr;
    QFont dialogFont_;
};

} // namespace nw::gui
