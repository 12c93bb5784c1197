#pragma once

#include "gui/EscapeToTray.h"
#include "gui/frames/StoredItemFrame.h"
#include "gui/spell/SpellChecker.h"
#include "gui/spell/SpellLanguageComboBox.h"
#include "types/rich/RichStorage.h"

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
class RichTableCommands;
class FrameToolBar;
class WordList;

// The document editor: one rich text document at a time, stored as the item's rich member when
// it is modified, "Save" is ticked and the user leaves the editor (or presses the save button).
//
// Modified follows the document's own modification flag: the program's loading never sets it,
// user edits and formatting commands do, and only a store that succeeded clears it.
class RichFrame : public StoredItemFrame
{
    Q_OBJECT

public:
    static constexpr const char* mainHost = "NWMAIN";

    explicit RichFrame(const FrameContext& context, QWidget* parent = nullptr);

    void LoadPart() override;
    void ShowItem(const TNodeData& item) override;
    void ClearEditor() override;

    // The document's Modified flag: the changes of the shown item (see StoredItemFrame).
    bool isModified() const { return hasChanges(); }
    // The note import puts text in and marks it modified before pressing `btnSave`.
    void setModified(bool modified);

    // "NWMAIN" in the main window; any other host (the calendar dialog) stores nothing.
    void setHostTag(const QString& tag) { hostTag_ = tag; }
    // The frame's parts; each runs its own commands.
    RichEditor& editor() const { return *editor_; }
    RichFormatBar& formatBar() const { return *formatBar_; }
    RichStatusBar& statusBar() const { return *sbInfo_; }
    RichSearch& search() const { return *search_; }
    RichFileCommands& files() const { return *files_; }
    RichContextMenu& contextMenu() const { return *popRich_; }
    RichTableCommands& tables() const { return *tables_; }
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
    Outcome storeShownItem(const TNodeData& item) override;
    QString itemNoun() const override;
    bool storesIntoPackage() const override;
    // A store shows at once; typing shows in the status bar at the next Enter.
    void changedStateShown() override
    {
        if (!hasChanges())
            RefreshStatus();
    }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCommandBar();
    void keepDamagedMember(bool keep);
    void offerToReplace(const TNodeData& item, const QString& damage);
    void loadContent(const QByteArray& rtf, const QString& text);
    void contentChanged();
    bool keyPressed(QKeyEvent* event);
    bool keyReleased(QKeyEvent* event);
    bool tabPressed(QKeyEvent* event);
    bool ownsWidget(const QWidget* widget) const;
    void focusMoved(QWidget* from, QWidget* to);

    RichEditor* editor_ = nullptr;
    WordList* wordList_ = nullptr;
    RichStatusBar* sbInfo_ = nullptr;
    FrameToolBar* toolBar2_ = nullptr;
    RichFormatBar* formatBar_ = nullptr;
    RichContextMenu* popRich_ = nullptr;
    RichSearch* search_ = nullptr;
    RichFileCommands* files_ = nullptr;
    RichTableCommands* tables_ = nullptr;
    QToolButton* btnUndo_ = nullptr;
    QToolButton* btnRedo_ = nullptr;
    SpellLanguageComboBox* spellLanguages_ = nullptr;
    SpellChecker spellChecker_;
    QTimer* linkTimer_ = nullptr; // links are found again once typing pauses

    RichStorage storage_;
    QString hostTag_ = QString::fromLatin1(mainHost);
    bool updating_ = false; // the frame itself changes the editor or its controls
    EscapeToTray escapeToTray_;
};

} // namespace nw::gui
