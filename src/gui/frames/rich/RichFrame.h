#pragma once

#include "gui/frames/ItemFrame.h"
#include "gui/spell/SpellChecker.h"
#include "gui/spell/SpellLanguageComboBox.h"

class QCheckBox;
class QTimer;
class QToolButton;

namespace nw::gui {

class RichContextMenu;
class RichEditor;
class RichFileCommands;
class RichFormatBar;
class RichSearch;
class RichStatusBar;
class RichToolBar;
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
    // The frame's parts; each runs its own commands.
    RichEditor& editor() const { return *editor_; }
    RichFormatBar& formatBar() const { return *formatBar_; }
    RichStatusBar& statusBar() const { return *sbInfo_; }
    RichSearch& search() const { return *search_; }
    RichFileCommands& files() const { return *files_; }
    RichContextMenu& contextMenu() const { return *popRich_; }
    void RefreshStatus();

    // Commands, as the buttons and keys run them.
    void undo();
    void redo();
    void showWordList();
    void importFile();
    void checkSpelling();
    void editParagraphs();
    void editTabStops();
    void followLink(const QString& link);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCommandBar();
    void keepDamagedMember(bool keep);
    void offerToReplace(const TNodeData& item, const QString& damage);
    void loadContent(const QByteArray& rtf, const QString& text);
    void contentChanged();
    bool keyPressed(QKeyEvent* event);
    bool keyReleased(QKeyEvent* event);
    bool ownsWidget(const QWidget* widget) const;
    void focusMoved(QWidget* from, QWidget* to);

    RichEditor* editor_ = nullptr;
    WordList* wordList_ = nullptr;
    RichStatusBar* sbInfo_ = nullptr;
    RichToolBar* toolBar2_ = nullptr;
    RichFormatBar* formatBar_ = nullptr;
    RichContextMenu* popRich_ = nullptr;
    RichSearch* search_ = nullptr;
    RichFileCommands* files_ = nullptr;
    QCheckBox* cbSave_ = nullptr;
    QToolButton* btnUndo_ = nullptr;
    QToolButton* btnRedo_ = nullptr;
    SpellLanguageComboBox* spellLanguages_ = nullptr;
    SpellChecker spellChecker_;
    QTimer* linkTimer_ = nullptr; // links are found again once typing pauses

    QString hostTag_ = QString::fromLatin1(mainHost);
    bool modified_ = false;
    // The shown item's member exists but cannot be read, and the user chose to keep it: the page
    // is read-only and nothing is stored over the member.
    bool keepsDamagedMember_ = false;
    bool updating_ = false; // the frame itself changes the editor or its controls
    // A store failed and was reported in this turn of the event loop: the focus leaving the editor
    // and the leaving step that follows in the same click try once, with one message.
    bool failureJustReported_ = false;
};

} // namespace nw::gui
