#pragma once

#include "gui/frames/ItemFrame.h"
#include "gui/spell/SpellChecker.h"
#include "gui/spell/SpellLanguageComboBox.h"

#include <QTextCharFormat>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QMenu;
class QSpinBox;
class QStatusBar;
class QToolBar;
class QTimer;
class QToolButton;

namespace nw::gui {

class RichEditor;
class RichFindDialog;
class WordList;

// The document editor: one rich text document at a time, stored as the item's rich member when
// it is modified, "Save" is ticked and the user leaves the editor (or presses the save button).
//
// Modified follows the document's own modification flag: the program's loading never sets it,
// user edits and formatting commands do, and only a store that succeeded clears it.
class RichFrame : public ItemFrame
{
    Q_OBJECT

public:
    static constexpr const char* mainHost = "NWMAIN";

    explicit RichFrame(const FrameContext& context, QWidget* parent = nullptr);

    void LoadPart() override;
    void ShowItem(const TNodeData& item) override;
    bool StoreItem() override;
    void ClearEditor() override;
    // Modified and "Save" ticked: leaving stores the document.
    bool isChanged() const override;
    // Modified while "Save" is unticked: leaving loses the edit, but the item is still touched.
    bool modifiedButNotSaved() const;
    bool dropsChangesOnLeave() const override { return modifiedButNotSaved(); }

    // Stores the shown document when it is modified and saving is on (the editor losing the
    // focus, `btnSave`). False only when a store was tried and failed.
    bool SaveIfModified();

    bool isModified() const { return modified_; }
    // The note import puts text in and marks it modified before pressing `btnSave`.
    void setModified(bool modified);

    // "NWMAIN" in the main window; any other host (the calendar dialog) stores nothing.
    const QString& hostTag() const { return hostTag_; }
    void setHostTag(const QString& tag) { hostTag_ = tag; }
    // The folder "|" in file links and the word list's file are relative to.
    // Links with "|" and the word list are found here; the spelling user list is kept here too.
    void setProgramFolder(const QString& folder)
    {
        programFolder_ = folder;
        spellChecker_.setUserWordsFile(folder + QStringLiteral("/userwords.dic"));
    }

    RichEditor& editor() const { return *editor_; }
    QString statusText(int panel) const;
    void RefreshStatus();

    // Commands, as the buttons and keys run them.
    void toggleBold();
    void toggleItalic();
    void toggleUnderline();
    void toggleBullet();
    void setAlignment(Qt::Alignment alignment);
    void setVerticalAlignment(QTextCharFormat::VerticalAlignment alignment);
    void chooseFont();
    void applyColorChoice(int index);
    void undo();
    void redo();
    void deleteCaretLine();
    void grepSearch();
    void markGrep(const QString& term);
    bool grepMarked() const { return grepMarked_; }
    void showWordList();
    void importFile();
    void print();
    void exportText();
    void exportRtf();
    void exportHtml();
    void exportBitmap();
    void pasteSpecial();
    void insertObject();
    void openFindDialog();
    void openReplaceDialog();
    void checkSpelling();
    void editParagraphs();
    void editTabStops();
    void followLink(const QString& link);

signals:
    // A store that the frame made on its own (focus left it, `btnSave`): the item is touched.
    void itemStored(qint32 itemId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbars();
    void buildMenus();
    QToolButton* addButton(QToolBar* bar, const char* name, const QString& text, const QString& hint);
    void loadContent(const QByteArray& rtf, const QString& text);
    void contentChanged();
    void selectionChanged();
    void mergeFormat(const QTextCharFormat& format);
    bool keyPressed(QKeyEvent* event);
    bool keyReleased(QKeyEvent* event);
    bool ownsWidget(const QWidget* widget) const;
    void focusMoved(QWidget* from, QWidget* to);
    QString caption() const;
    QString saveFile(const QString& filter, const QString& extension);
    bool writeFile(const QString& path, const QByteArray& bytes);

    RichEditor* editor_ = nullptr;
    WordList* wordList_ = nullptr;
    QStatusBar* sbInfo_ = nullptr;
    QLabel* panels_[3] = {};
    QToolBar* toolBar2_ = nullptr;
    QToolBar* toolBar1_ = nullptr;
    QCheckBox* cbSave_ = nullptr;
    QToolButton* btnUndo_ = nullptr;
    QToolButton* btnRedo_ = nullptr;
    QToolButton* btnBold_ = nullptr;
    QToolButton* btnItalic_ = nullptr;
    QToolButton* btnUnderLine_ = nullptr;
    QToolButton* btnBullet_ = nullptr;
    QToolButton* btnAlnLeft_ = nullptr;
    QToolButton* btnAlnCenter_ = nullptr;
    QToolButton* btnAlnRight_ = nullptr;
    QFontComboBox* cbFontName_ = nullptr;
    QSpinBox* spnFontSize_ = nullptr;
    QComboBox* cbColor_ = nullptr;
    SpellLanguageComboBox* spellLanguages_ = nullptr;
    SpellChecker spellChecker_;
    QMenu* popRich_ = nullptr;
    RichFindDialog* findDialog_ = nullptr;
    RichFindDialog* replaceDialog_ = nullptr;
    QFont dialogFont_;
    QTimer* linkTimer_ = nullptr; // links are found again once typing pauses

    QString hostTag_ = QString::fromLatin1(mainHost);
    QString programFolder_;
    bool modified_ = false;
    bool updating_ = false; // the frame itself changes the editor or its controls
    bool grepMarked_ = false;
    // A store failed and was reported in this turn of the event loop: the focus leaving the editor
    // and the leaving step that follows in the same click try once, with one message.
    bool failureJustReported_ = false;
    QString grepTerm_;
};

} // namespace nw::gui
