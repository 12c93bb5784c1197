#pragma once

#include "types/search/SearchOptions.h"

#include <QDialog>
#include <QPointer>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace nw {
class ItemSearch;
}

namespace nw::gui {

class MainWindow;
class SearchRun;

// The search dialog (`TfrmSearch`): made once for the main window and shown without blocking it.
// "Search" finds the next item after the focused one, in the tree's order, whose caption or
// content holds the search text; "Find All" lists every hit in the dialog, and a double click on
// one goes to it. The content is read through each kind's storage, never through an editor, so
// the item shown keeps its content and modified state; it is the content as stored that is
// searched. Long searches run in slices with their progress and "Cancel".
class SearchDialog : public QDialog
{
    Q_OBJECT

public:
    // The main window's dialog, made on first use.
    static SearchDialog& of(MainWindow& window);

    explicit SearchDialog(MainWindow& window);
    ~SearchDialog() override;

    // Menu "Search": the boxes and the history from the settings, then the dialog, `cbSearch`
    // focused.
    void showSearch();
    // Menu "Search Again": the last search again, without the dialog, when `cbSearch` holds a text.
    void searchAgain();

    // "Search" (and Enter in `cbSearch`): the next match, then the boxes and the history stored.
    void btnSearchClick();
    // The next item after the focused one that matches; only with "Tree View" ticked.
    void FindNext();
    // "Find All": every hit of the package, listed in `lvHits`.
    void findAll();
    // Focuses the hit's item as any navigation does, and selects a document's hit in its editor.
    // False when the item cannot be reached (deleted, or below a locked item).
    bool goToHit(int row);

    bool isSearching() const;
    // The search options as the boxes stand.
    SearchOptions searchOptions() const;
    QStringList history() const;

private:
    void buildControls();
    void loadFromSettings();
    void storeSettings();
    void addToHistory(const QString& text);
    void setHistory(const QStringList& entries);
    SearchAccess unlockedInThisRun() const;
    void startRun(std::unique_ptr<ItemSearch> search, bool nextOnly);
    void nextFinished();
    void allFinished();
    bool addHit(const SearchHit& hit);
    bool goToHit(const SearchHit& hit, const SearchOptions& options);
    void notFound(const QStringList& problems);

    MainWindow& window_;
    QComboBox* cbSearch = nullptr;
    QCheckBox* cbCaseSens = nullptr;
    QCheckBox* cbWhole = nullptr;
    QCheckBox* cbSkipPassword = nullptr;
    QCheckBox* cbBackwards = nullptr;
    QCheckBox* cbFilter = nullptr;
    QComboBox* cbxFilter = nullptr;
    QCheckBox* cbTreeView = nullptr;
    QCheckBox* cbDocuments = nullptr;
    QCheckBox* cbContacts = nullptr;
    QCheckBox* cbCalender = nullptr;
    QCheckBox* cbSyntax = nullptr;
    QCheckBox* cbArchive = nullptr;
    QCheckBox* cbSpreadsheet = nullptr;
    QCheckBox* cbCatalog = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnFindAll = nullptr;
    QPushButton* btnCancel = nullptr;
    QTreeWidget* lvHits = nullptr;
    QLabel* lblHits = nullptr;

    QPointer<SearchRun> run_;
    std::vector<SearchHit> nextHits_; // the hits of the item the running FindNext found
    std::vector<SearchHit> hits_;     // the rows of the list
    SearchOptions hitsOptions_;       // what the listed hits were found with
    bool moreHits_ = false;           // the list stopped at its limit
};

} // namespace nw::gui
