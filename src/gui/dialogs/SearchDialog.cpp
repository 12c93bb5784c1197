/*
 * Runs text searches over the window's package in two modes, one non-modal dialog per main window.
 * "Search" (and searchAgain) looks for the next matching item after the tree's focused one,
 * collects that run's hits in nextHits_, then hides the dialog and jumps to one of them. "Find
 * All" lists every hit in lvHits, keeping hits_ in the same order as the rows, and activating a
 * row jumps to its hit. Each search runs through a SearchRun held in run_, and the buttons' slots
 * start a new one only while none is running. The frame check boxes and the history are read from
 * the window's settings on showing and written back when a search starts.
 */
#include "SearchDialog.h"

#include "NamedButton.h"
#include "gui/BalloonHint.h"
#include "gui/ItemNavigator.h"
#include "gui/ItemTreeModel.h"
#include "gui/ItemTreeView.h"
#include "gui/MainWindow.h"
#include "gui/SearchRun.h"
#include "gui/frames/rich/RichEditor.h"
#include "gui/frames/rich/RichFrame.h"
#include "types/search/ItemSearch.h"
#include "types/search/SearchHistory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace nw::gui {

namespace {

// A list of every hit of a common word would be of no use and slow to fill.
constexpr std::size_t maxListedHits = 10000;

// Creates a check box owned by parent; the object name is taken as Latin-1 text.
QCheckBox* checkBox(const QString& text, const char* name, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// A hit's text on one line.
QString oneLine(QString text)
{
    // Each line break, tab and Unicode line or paragraph separator becomes a space, so "a\nb"
    // turns into "a b" and a hit fits on one list row; the length stays the same.
    for (QChar& c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return text;
}

// The occurrence-th hit (from 0) as the editor's find meets them; the search counted them so.
bool selectOccurrence(QTextEdit& editor, const SearchOptions& options, int occurrence)
{
    // The flags follow the same options the hit was found with; with different flags the editor
    // would count matches differently and occurrence would point at another one.
    QTextDocument::FindFlags flags;
    if (options.caseSensitive)
        flags |= QTextDocument::FindCaseSensitively;
    if (options.wholeWords)
        flags |= QTextDocument::FindWholeWords;
    QTextCursor cursor(editor.document());
    // Runs occurrence + 1 finds, each starting at the previous match, so occurrence 0 takes the
    // first match and 2 the third. If the shown text has fewer matches, it returns false and
    // leaves the editor's cursor untouched.
    for (int i = 0; i <= occurrence; ++i) {
        cursor = editor.document()->find(options.text, cursor, flags);
        if (cursor.isNull())
            return false;
    }
    editor.setTextCursor(cursor);
    editor.ensureCursorVisible();
    return true;
}

} // namespace

// Looks only among the window's direct children. The new dialog is parented to the window, which
// owns it, so later calls get the same dialog with its history and listed hits.
SearchDialog& SearchDialog::of(MainWindow& window)
{
    if (auto* existing = window.findChild<SearchDialog*>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new SearchDialog(window);
}

// Non-modal, so the main window stays usable while the dialog is open; window_ must outlive the
// dialog, which holds as its parent.
SearchDialog::SearchDialog(MainWindow& window) : QDialog(&window), window_(window)
{
    setObjectName(QStringLiteral("TfrmSearch"));
    setWindowTitle(QStringLiteral("Search"));
    setModal(false);
    buildControls();
}

SearchDialog::~SearchDialog() = default;

void SearchDialog::buildControls()
{
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pcSearch"));
    auto* general = new QWidget(pages);
    general->setObjectName(QStringLiteral("tsGeneral"));
    pages->addTab(general, QStringLiteral("General"));

    auto* searchGroup = new QGroupBox(QStringLiteral("Search:"), general);
    searchGroup->setObjectName(QStringLiteral("gbSearch"));
    auto* label = new QLabel(QStringLiteral("Search:"), searchGroup);
    cbSearch = new QComboBox(searchGroup);
    cbSearch->setObjectName(QStringLiteral("cbSearch"));
    cbSearch->setEditable(true);
    cbSearch->setInsertPolicy(QComboBox::NoInsert);
    cbSearch->setMinimumWidth(260);
    // The list drops down by itself while typing, with the entries that hold what was typed.
    cbSearch->completer()->setCompletionMode(QCompleter::PopupCompletion);
    cbSearch->completer()->setFilterMode(Qt::MatchContains);
    cbSearch->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    label->setBuddy(cbSearch);
    cbCaseSens = checkBox(QStringLiteral("Case Sensitive"), "cbCaseSens", searchGroup);
    cbWhole = checkBox(QStringLiteral("Whole Words"), "cbWhole", searchGroup);
    cbSkipPassword = checkBox(QStringLiteral("Skip Passwords"), "cbSkipPassword", searchGroup);
    cbSkipPassword->setToolTip(QStringLiteral("Leave out every protected item, also those unlocked"));
    cbBackwards = checkBox(QStringLiteral("Backwards"), "cbBackwards", searchGroup);
    cbBackwards->setEnabled(false);
    cbFilter = checkBox(QStringLiteral("Filter"), "cbFilter", searchGroup);
    cbFilter->setEnabled(false);
    cbxFilter = new QComboBox(searchGroup);
    cbxFilter->setObjectName(QStringLiteral("cbxFilter"));
    cbxFilter->addItems({QStringLiteral("Hide"), QStringLiteral("Ghost"), QStringLiteral("Bold")});
    cbxFilter->setEnabled(false);
    auto* searchLayout = new QGridLayout(searchGroup);
    searchLayout->addWidget(label, 0, 0);
    searchLayout->addWidget(cbSearch, 0, 1, 1, 2);
    searchLayout->addWidget(cbCaseSens, 1, 1);
    searchLayout->addWidget(cbWhole, 1, 2);
    searchLayout->addWidget(cbSkipPassword, 2, 1);
    searchLayout->addWidget(cbBackwards, 2, 2);
    searchLayout->addWidget(cbFilter, 3, 1);
    searchLayout->addWidget(cbxFilter, 3, 2);

    auto* framesGroup = new QGroupBox(QStringLiteral("Search Frames:"), general);
    framesGroup->setObjectName(QStringLiteral("gbFrames"));
    cbTreeView = checkBox(QStringLiteral("Tree View"), "cbTreeView", framesGroup);
    cbTreeView->setChecked(true);
    cbDocuments = checkBox(QStringLiteral("Documents"), "cbDocuments", framesGroup);
    cbDocuments->setChecked(true);
    cbContacts = checkBox(QStringLiteral("Contacts"), "cbContacts", framesGroup);
    cbCalender = checkBox(QStringLiteral("Calendar"), "cbCalender", framesGroup);
    cbSyntax = checkBox(QStringLiteral("Syntax"), "cbSyntax", framesGroup);
    cbArchive = checkBox(QStringLiteral("Archive"), "cbArchive", framesGroup);
    cbSpreadsheet = checkBox(QStringLiteral("Spreadsheet"), "cbSpreadsheet", framesGroup);
    cbCatalog = checkBox(QStringLiteral("Catalog"), "cbCatalog", framesGroup);
    auto* framesLayout = new QGridLayout(framesGroup);
    // The boxes fill columns of four: entry i goes to row i % 4 and column i / 4, so Syntax (i =
    // 4) sits at row 0, column 1.
    const QList<QCheckBox*> frames = {cbTreeView, cbDocuments, cbContacts,    cbCalender,
                                      cbSyntax,   cbArchive,   cbSpreadsheet, cbCatalog};
    for (int i = 0; i < int(frames.size()); ++i)
        framesLayout->addWidget(frames[i], i % 4, i / 4);

    auto* generalLayout = new QHBoxLayout(general);
    generalLayout->addWidget(searchGroup, 1);
    generalLayout->addWidget(framesGroup);

    // Rows are added in the same order as hits_, so a row's top-level index is also its index into
    // hits_; goToHit(int) depends on this.
    lvHits = new QTreeWidget(this);
    lvHits->setObjectName(QStringLiteral("lvHits"));
    lvHits->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("Kind"), QStringLiteral("Text")});
    lvHits->setRootIsDecorated(false);
    lvHits->setUniformRowHeights(true);
    lvHits->setSelectionMode(QAbstractItemView::SingleSelection);
    lvHits->header()->resizeSection(0, 220);
    lvHits->header()->resizeSection(1, 80);
    lvHits->setMinimumHeight(160);
    lblHits = new QLabel(this);
    lblHits->setObjectName(QStringLiteral("lblHits"));

    btnSearch = new QPushButton(QStringLiteral("Search"), this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    // Being the default button, it takes Enter pressed in the search field.
    btnSearch->setDefault(true);
    btnFindAll = namedButton(this, QStringLiteral("Find All"), "btnFindAll");
    btnCancel = namedButton(this, QStringLiteral("Cancel"), "btnCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblHits, 1);
    buttons->addWidget(btnSearch);
    buttons->addWidget(btnFindAll);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(lvHits, 1);
    layout->addLayout(buttons);

    connect(btnSearch, &QPushButton::clicked, this, &SearchDialog::btnSearchClick);
    connect(btnFindAll, &QPushButton::clicked, this, &SearchDialog::findAll);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Activating a row passes its top-level index, which is -1 for an item that is not top-level;
    // goToHit rejects that.
    connect(lvHits, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { goToHit(lvHits->indexOfTopLevelItem(item)); });
}

// The frame boxes are reset from the stored settings on every showing, so box changes made without
// starting a search are lost. The field gets the focus with its text selected, so typing replaces
// the last search.
void SearchDialog::showSearch()
{
    loadFromSettings();
    show();
    raise();
    activateWindow();
    cbSearch->setFocus(Qt::OtherFocusReason);
    cbSearch->lineEdit()->selectAll();
}

// Repeats the next-item search with the field's text without storing settings or history; an empty
// field does nothing.
void SearchDialog::searchAgain()
{
    if (!cbSearch->currentText().isEmpty())
        FindNext();
}

void SearchDialog::loadFromSettings()
{
    const AppSettings& settings = window_.settings();
    cbTreeView->setChecked(settings.searchTree);
    cbDocuments->setChecked(settings.searchDoc);
    cbContacts->setChecked(settings.searchContact);
    cbCalender->setChecked(settings.searchCalendar);
    cbSyntax->setChecked(settings.searchSyntax);
    cbArchive->setChecked(settings.searchArchive);
    cbSpreadsheet->setChecked(settings.searchSpreadsheet);
    cbCatalog->setChecked(settings.searchCatalog);
    setHistory(SearchHistory::decode(settings.searchList));
}

void SearchDialog::storeSettings()
{
    AppSettings& settings = window_.settings();
    settings.searchTree = cbTreeView->isChecked();
    settings.searchDoc = cbDocuments->isChecked();
    settings.searchContact = cbContacts->isChecked();
    settings.searchCalendar = cbCalender->isChecked();
    settings.searchSyntax = cbSyntax->isChecked();
    settings.searchArchive = cbArchive->isChecked();
    settings.searchSpreadsheet = cbSpreadsheet->isChecked();
    settings.searchCatalog = cbCatalog->isChecked();
}

QStringList SearchDialog::history() const
{
    QStringList entries;
    for (int i = 0; i < cbSearch->count(); ++i)
        entries << cbSearch->itemText(i);
    return entries;
}

// clear() also empties the edit text, so the typed text is saved first and put back afterwards.
void SearchDialog::setHistory(const QStringList& entries)
{
    // The text being typed stays what it is.
    const QString text = cbSearch->currentText();
    cbSearch->clear();
    cbSearch->addItems(entries);
    cbSearch->setEditText(text);
}

void SearchDialog::addToHistory(const QString& text)
{
    // The new list goes both into the combo box and, encoded, into the settings, so it is there
    // the next time loadFromSettings runs.
    const QStringList entries = SearchHistory::add(history(), text);
    setHistory(entries);
    window_.settings().searchList = SearchHistory::encode(entries);
}

SearchOptions SearchDialog::searchOptions() const
{
    SearchOptions options;
    options.text = cbSearch->currentText();
    options.caseSensitive = cbCaseSens->isChecked();
    options.wholeWords = cbWhole->isChecked();
    options.skipPasswords = cbSkipPassword->isChecked();
    options.sortType = window_.model().sortType();
    options.kinds.clear();
    // Each checked frame box adds its kind; Tree View stands for item captions. With no box
    // checked, kinds stays empty.
    const std::pair<QCheckBox*, SearchKind> boxes[] = {
        {cbTreeView, SearchKind::Caption},        {cbDocuments, SearchKind::Document},
        {cbContacts, SearchKind::Contact},        {cbCalender, SearchKind::Calendar},
        {cbSyntax, SearchKind::Syntax},           {cbArchive, SearchKind::Archive},
        {cbSpreadsheet, SearchKind::Spreadsheet}, {cbCatalog, SearchKind::Catalog},
    };
    for (const auto& [box, kind] : boxes) {
        if (box->isChecked())
            options.kinds.insert(kind);
    }
    return options;
}

// The predicate captures the model, not the dialog, and looks each item up by ItemID. An item that
// the model cannot find counts as unreadable.
SearchAccess SearchDialog::unlockedInThisRun() const
{
    // A protected item counts as readable once the user gave its password in this run.
    ItemTreeModel* model = &window_.model();
    return [model](const TNodeData& item) {
        const TNodeData* node = model->nodeData(model->indexOfItem(item.ItemID));
        return node && !node->isLocked();
    };
}

// run_ stays set after a run ends, so only a running search counts.
bool SearchDialog::isSearching() const
{
    return run_ && run_->isRunning();
}

void SearchDialog::btnSearchClick()
{
    const QString text = cbSearch->currentText();
    // An empty field or a running search ignores the click and leaves the settings and history
    // alone.
    if (text.isEmpty() || isSearching())
        return;
    FindNext();
    storeSettings();
    addToHistory(text);
}

void SearchDialog::FindNext()
{
    // A next-item search needs Tree View checked and otherwise returns silently; it also returns
    // during a running search.
    if (!cbTreeView->isChecked() || cbSearch->currentText().isEmpty() || isSearching())
        return;
    const TNodeData* focused = window_.model().nodeData(window_.tree().currentIndex());
    if (!focused) {
        // With no focused tree item, there is no place to start from, so it reports "not found"
        // with no problems.
        notFound({});
        return;
    }
    // The callback keeps every hit of this run and returns true, so the search is never stopped
    // early from here.
    nextHits_.clear();
    auto search = std::make_unique<ItemSearch>(window_.package(), searchOptions(), unlockedInThisRun(),
                                               [this](const SearchHit& hit) {
                                                   nextHits_.push_back(hit);
                                                   return true;
                                               });
    // The search begins after the focused item, so pressing Search again moves on past the last
    // item found.
    search->startAfter(focused->ItemID);
    startRun(std::move(search), true);
}

void SearchDialog::findAll()
{
    const QString text = cbSearch->currentText();
    if (text.isEmpty() || isSearching())
        return;
    storeSettings();
    addToHistory(text);
    lvHits->clear();
    hits_.clear();
    moreHits_ = false;
    // The options are kept with the hits, so a later row activation selects its occurrence with
    // the flags the hits were found with, even if the boxes have changed since.
    hitsOptions_ = searchOptions();
    lblHits->setText(QStringLiteral("Searching..."));
    auto search = std::make_unique<ItemSearch>(window_.package(), hitsOptions_, unlockedInThisRun(),
                                               [this](const SearchHit& hit) { return addHit(hit); });
    search->startAll();
    startRun(std::move(search), false);
}

void SearchDialog::startRun(std::unique_ptr<ItemSearch> search, bool nextOnly)
{
    // Only the newest run is kept; the old one is released through deleteLater, which defers its
    // deletion to the event loop.
    if (run_)
        run_->deleteLater();
    Package* package = &window_.package();
    // The check captures the package and its path at the start and reports false once the
    // package's path differs from that one.
    run_ = new SearchRun(
        &window_, std::move(search), [package, path = package->path()] { return package->path() == path; }, this);
    // The finished signal goes to nextFinished for a next-item search, or to allFinished for a
    // listing.
    connect(run_, &SearchRun::finished, this, nextOnly ? &SearchDialog::nextFinished : &SearchDialog::allFinished);
    run_->start();
}

bool SearchDialog::addHit(const SearchHit& hit)
{
    // Once 10000 hits are stored, the next hit sets moreHits_ and is dropped, and false goes back
    // to the search; the summary then reads "The first 10000 hits".
    if (hits_.size() >= maxListedHits) {
        moreHits_ = true;
        return false;
    }
    hits_.push_back(hit);
    QString text = oneLine(hit.context);
    // A non-caption hit with a place X and the context "a\nb" shows "X: a b" in the Text column;
    // the tooltip keeps the full context with its line breaks.
    if (!hit.place.isEmpty() && hit.kind != SearchKind::Caption)
        text = hit.place + QStringLiteral(": ") + text;
    auto* row = new QTreeWidgetItem({hit.path, searchKindName(hit.kind), text});
    row->setToolTip(2, hit.context);
    lvHits->addTopLevelItem(row);
    return true;
}

void SearchDialog::allFinished()
{
    // With 3 hits, a cancel and 2 unreadable items, the label reads "3 hits (cancelled); 2 could
    // not be read", and its tooltip lists the problems one per line.
    const QStringList problems = run_ ? run_->search().problems() : QStringList();
    const bool cancelled = run_ && run_->wasCancelled();
    QString summary;
    if (hits_.empty())
        summary = QStringLiteral("Search string not found");
    else if (moreHits_)
        summary = QStringLiteral("The first %1 hits").arg(hits_.size());
    else
        summary = hits_.size() == 1 ? QStringLiteral("1 hit") : QStringLiteral("%1 hits").arg(hits_.size());
    if (cancelled)
        summary += QStringLiteral(" (cancelled)");
    if (!problems.isEmpty()) {
        summary += QStringLiteral("; %1 could not be read").arg(problems.size());
        lblHits->setToolTip(problems.join(QLatin1Char('\n')));
    } else {
        lblHits->setToolTip({});
    }
    lblHits->setText(summary);
    // The first row is only selected; nothing is opened until a row is activated.
    if (!hits_.empty())
        lvHits->setCurrentItem(lvHits->topLevelItem(0));
}

void SearchDialog::nextFinished()
{
    // A cancelled next-item search shows nothing, not even "not found".
    if (!run_ || run_->wasCancelled())
        return;
    const ItemSearch& search = run_->search();
    if (!search.foundItem() || nextHits_.empty()) {
        notFound(search.problems());
        return;
    }
    // A document hit selects its text in the editor; otherwise the item is what was found.
    const auto document = std::find_if(nextHits_.begin(), nextHits_.end(),
                                       [](const SearchHit& hit) { return hit.kind == SearchKind::Document; });
    const SearchHit hit = document != nextHits_.end() ? *document : nextHits_.back();
    // The dialog hides before jumping. The current boxes give the options, which are the ones
    // FindNext searched with.
    hide();
    window_.activateWindow();
    goToHit(hit, searchOptions());
}

void SearchDialog::notFound(const QStringList& problems)
{
    QString text = QStringLiteral("Search string not found");
    // Only the count of problems and the first one are named; the balloon shows at the cursor for
    // 2000 ms.
    if (!problems.isEmpty())
        text += QStringLiteral("\n%1 could not be read: %2").arg(problems.size()).arg(problems.first());
    BalloonHint::showAtCursor(QStringLiteral("Search"), text, 2000);
}

bool SearchDialog::goToHit(int row)
{
    // Refused during a running search, and for a row outside hits_, such as -1.
    if (row < 0 || std::size_t(row) >= hits_.size() || isSearching())
        return false;
    window_.activateWindow();
    if (goToHit(hits_[std::size_t(row)], hitsOptions_))
        return true;
    BalloonHint::showAtCursor(QStringLiteral("Search"), QStringLiteral("The item can no longer be reached"), 2000);
    return false;
}

// Keyboard navigation is turned off before the jump. The rich frame is used only when it shows the
// hit's item and the occurrence is found there; otherwise the tree gets the focus. Reaching the
// item alone still returns true.
bool SearchDialog::goToHit(const SearchHit& hit, const SearchOptions& options)
{
    ItemNavigator& navigator = window_.navigator();
    navigator.setKeyboardNavigation(false);
    if (!navigator.GoToItem(hit.itemId))
        return false;
    if (hit.kind == SearchKind::Document) {
        auto* rich = qobject_cast<RichFrame*>(navigator.existingFrame(DocumentItem));
        const std::optional<TNodeData> shown = rich ? rich->shownItem() : std::nullopt;
        if (shown && shown->ItemID == hit.itemId && selectOccurrence(rich->editor(), options, hit.occurrence)) {
            rich->editor().setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    window_.tree().setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace nw::gui
