#pragma once

#include "gui/EscapeToTray.h"
#include "gui/frames/StoredItemFrame.h"
#include "types/syntax/HighlighterFiles.h"
#include "types/syntax/SyntaxSearchState.h"
#include "types/syntax/SyntaxStorage.h"

#include <QDateTime>
#include <QSet>

class QComboBox;
class QLabel;

namespace nw::gui {

class AutoCorrectDialog;
class SyntaxEditor;
class SyntaxFileCommands;

// The editor of syntax items (`TFrame5`): the source text with the highlighting of the language
// chosen in `cbHighLight`, and the "Save" box. Showing an item selects the language of its
// record; storing writes the text to its member and the language to its record. A changed item
// left with "Save" unticked keeps its language (its record is written) but not its text; a
// package save stores the text whatever the box says, as the frame's save button does.
class SyntaxFrame : public StoredItemFrame
{
    Q_OBJECT

public:
    explicit SyntaxFrame(const FrameContext& context, QWidget* parent = nullptr);

    void LoadPart() override;
    void ShowItem(const TNodeData& item) override;
    void ClearEditor() override;
    void defaultFontChosen(const QFont& font) override;

    SyntaxEditor& editor() const { return *editor_; }
    QComboBox& languageList() const { return *cbHighLight_; }
    // Loads the language's definition, when there is one, into the highlighting; without one the
    // highlighting stays as it was. The problem of a definition that cannot be read, or empty.
    QString SelectLanguage(int position);
    // The frame's own "Save" button: stores the text even with "Save" unticked.
    void saveNow();
    static QString helpText();
    // "Search" (and F7) and "Search & Replace": the dialog, then the search or the replace.
    void runSearch(bool replacing);
    const SyntaxSearchState& searchState() const { return searchState_; }
    QString statusText(int panel) const;

protected:
    Outcome storeShownItem(const TNodeData& item) override;
    QString itemNoun() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolBar();
    void textEdited();
    void languageChosen(int position);
    // The words of the "GlobalDictFile" list; none when there is no such file.
    QStringList globalWords(QString& problem);

    SyntaxStorage storage_;
    HighlighterFiles highlighters_;
    SyntaxEditor* editor_ = nullptr;
    SyntaxFileCommands* files_ = nullptr;
    AutoCorrectDialog* autoCorrectDialog_ = nullptr;
    QComboBox* cbHighLight_ = nullptr;
    QLabel* statusPanels_[3] = {};
    bool loading_ = false; // the frame itself changes the text
    QSet<QString> toldProblems_;
    QString globalWordsPath_;
    QDateTime globalWordsChanged_;
    QString globalWordsProblem_;
    QStringList globalWords_;
    SyntaxSearchState searchState_;
    EscapeToTray escapeToTray_;
};

} // namespace nw::gui
