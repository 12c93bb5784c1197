/*
 * Builds the catalog search panel: a name field, optional size and date ranges, and a result list
 * backed by a private table model. find() turns the controls into a CatalogQuery through query(),
 * runs searchCatalog on the set catalog under a busy cursor, and hands the matches to showResults.
 * showResults reloads the model and sorts again by any column the user picked. A double click, or
 * Return or Enter caught by the event filter, goes through choose(), which emits fileChosen only
 * while isCurrent still accepts the match. setCatalog drops the results and enables the panel only
 * while a catalog is set.
 */
#include "CatalogSearchPanel.h"

#include "gui/WaitCursor.h"
#include "gui/widgets/DateTimeField.h"
#include "types/catalog/CatalogDate.h"
#include "types/catalog/CatalogDocument.h"
#include "types/catalog/CatalogFileTexts.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <numeric>

namespace nw::gui {

namespace {

// Column order of the result table. ColumnCount comes after the last real column, so it gives the
// number of columns; columnCount and the range checks in sort and showResults rely on that.
enum Column
{
    PathColumn,
    SizeColumn,
    DateColumn,
    GroupColumn,
    ColumnCount,
};

// The unit choice: its caption and how many bytes one of it holds.
struct SizeUnit
{
    const char* caption;
    qint64 bytes;
};
// Each entry becomes one item of the unit combo: the caption as its text and the byte count as its
// item data. query() multiplies the spin box values by that count, so 5 in MB gives 5 × 1048576 =
// 5242880 bytes. Each unit is 1024 times the one before it.
constexpr SizeUnit sizeUnits[] = {
    {"bytes", 1}, {"KB", qint64(1) << 10}, {"MB", qint64(1) << 20}, {"GB", qint64(1) << 30}};
// Index into sizeUnits, so it has to stay below the four entries there.
constexpr int defaultUnit = 2; // MB

} // namespace

// The results as rows; the texts are made for the rows shown only, so a search that finds a
// hundred thousand files lists them at once.
class CatalogSearchPanel::ResultsModel : public QAbstractTableModel
{
public:
    explicit ResultsModel(QObject* parent) : QAbstractTableModel(parent) {}

    const std::vector<CatalogMatch>& matches() const { return matches_; }
    // Returns null for an invalid index or a row past the end, so data() and choose() can pass any
    // index the view gives them. The pointer points into matches_ and is only good until the next
    // setMatches or sort.
    const CatalogMatch* at(const QModelIndex& index) const
    {
        return index.isValid() && index.row() < int(matches_.size()) ? &matches_[size_t(index.row())] : nullptr;
    }

    // A full reset rather than row inserts: the view drops its rows and selection at once and then
    // asks only for the rows it shows.
    void setMatches(std::vector<CatalogMatch> matches)
    {
        beginResetModel();
        matches_ = std::move(matches);
        endResetModel();
    }

    // A flat table: only the invisible root has rows, so no row can be expanded.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(matches_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }

    // Texts are built here on each request, not stored, which keeps setMatches cheap for large
    // results. Size and date are right-aligned so their digits line up.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const CatalogMatch* match = at(index);
        if (!match)
            return {};
        if (role == Qt::DisplayRole) {
            switch (index.column()) {
            case PathColumn:
                return match->path;
            case SizeColumn:
                return catalogSizeText(match->size);
            case DateColumn:
                return catalogDateText(match->fdate);
            case GroupColumn:
                return match->group;
            }
        }
        // The tooltip holds the whole path, so a path too long for its stretched column can still
        // be read.
        if (role == Qt::ToolTipRole && index.column() == PathColumn)
            return match->path;
        if (role == Qt::TextAlignmentRole && (index.column() == SizeColumn || index.column() == DateColumn))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal)
            return {};
        if (role == Qt::DisplayRole) {
            switch (section) {
            case PathColumn:
                return QStringLiteral("Path");
            case SizeColumn:
                return QStringLiteral("Size");
            case DateColumn:
                return QStringLiteral("Date");
            case GroupColumn:
                return QStringLiteral("Group");
            }
        }
        // The headers of the numeric columns are aligned like their cells.
        if (role == Qt::TextAlignmentRole && (section == SizeColumn || section == DateColumn))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }

    // Sizes and dates by their numbers, paths case-insensitively; equal rows keep the order the
    // search found them in. Column -1 leaves that order.
    void sort(int column, Qt::SortOrder order) override
    {
        // The -1 sort indicator set by the constructor fails this check, so an unsorted list keeps
        // the order the search found.
        if (column < 0 || column >= ColumnCount || matches_.empty())
            return;
        // Sorts row numbers rather than the matches themselves, so the same pass gives the
        // old-to-new map needed for the persistent indexes.
        std::vector<int> rows(matches_.size());
        std::iota(rows.begin(), rows.end(), 0);
        const auto less = [&](int a, int b) {
            const CatalogMatch& x = matches_[size_t(a)];
            const CatalogMatch& y = matches_[size_t(b)];
            switch (column) {
            case SizeColumn:
                return x.size < y.size;
            case DateColumn:
                return x.fdate < y.fdate;
            case GroupColumn:
                return x.group.compare(y.group, Qt::CaseInsensitive) < 0;
            default:
                return x.path.compare(y.path, Qt::CaseInsensitive) < 0;
            }
        };
        // Descending swaps the comparison's arguments instead of reversing the ascending result,
        // so equal rows still keep their search order. Example: sizes 5, 3, 5 in rows 0, 1, 2
        // sorted descending give rows 0, 2, 1.
        if (order == Qt::AscendingOrder)
            std::stable_sort(rows.begin(), rows.end(), less);
        else
            std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return less(b, a); });

        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        // newRow maps old row to new row. With rows = {2, 0, 1}, old row 2 becomes 0, old row 0
        // becomes 1 and old row 1 becomes 2.
        std::vector<int> newRow(matches_.size());
        std::vector<CatalogMatch> sorted;
        sorted.reserve(matches_.size());
        for (size_t row = 0; row < rows.size(); ++row) {
            newRow[size_t(rows[row])] = int(row);
            sorted.push_back(std::move(matches_[size_t(rows[row])]));
        }
        matches_ = std::move(sorted);
        // Persistent indexes, such as the view's current index and selection, still hold old row
        // numbers at this point. Each one is moved to the new row of its match, so the selection
        // follows the same file.
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& index : before)
            after << this->index(newRow[size_t(index.row())], index.column());
        changePersistentIndexList(before, after);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

private:
    std::vector<CatalogMatch> matches_;
};

CatalogSearchPanel::CatalogSearchPanel(QWidget* parent) : QWidget(parent)
{
    edtCatSearch_ = new QLineEdit(this);
    edtCatSearch_->setObjectName(QStringLiteral("edtCatSearch"));
    edtCatSearch_->setClearButtonEnabled(true);
    edtCatSearch_->setPlaceholderText(QStringLiteral("Part of a file name"));
    // Whoever opens the panel means to type the name.
    setFocusProxy(edtCatSearch_);
    btnCatFind_ = new QPushButton(QStringLiteral("Find"), this);
    btnCatFind_->setObjectName(QStringLiteral("btnCatFind"));

    chkCatSize_ = new QCheckBox(QStringLiteral("Size from"), this);
    chkCatSize_->setObjectName(QStringLiteral("chkCatSize"));
    spnCatMinSize_ = new QSpinBox(this);
    spnCatMinSize_->setObjectName(QStringLiteral("spnCatMinSize"));
    // The minimum cannot go below 0; it counts units, not bytes.
    spnCatMinSize_->setRange(0, std::numeric_limits<int>::max());
    spnCatMaxSize_ = new QSpinBox(this);
    spnCatMaxSize_->setObjectName(QStringLiteral("spnCatMaxSize"));
    // Below 0 is no upper bound, so that a maximum of 0 still finds the empty files.
    spnCatMaxSize_->setRange(-1, std::numeric_limits<int>::max());
    spnCatMaxSize_->setSpecialValueText(QStringLiteral("any"));
    // Starting at -1 shows "any", and query() then sets no maximum.
    spnCatMaxSize_->setValue(-1);
    cmbCatSizeUnit_ = new QComboBox(this);
    cmbCatSizeUnit_->setObjectName(QStringLiteral("cmbCatSizeUnit"));
    for (const SizeUnit& unit : sizeUnits)
        cmbCatSizeUnit_->addItem(QString::fromLatin1(unit.caption), unit.bytes);
    cmbCatSizeUnit_->setCurrentIndex(defaultUnit);

    chkCatDate_ = new QCheckBox(QStringLiteral("Date from"), this);
    chkCatDate_->setObjectName(QStringLiteral("chkCatDate"));
    const auto dateEdit = [this](const char* name, const QDate& date) {
        auto* edit = new DateTimeField(DateTimeField::Kind::Date, this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setDate(date);
        return edit;
    };
    // The date range starts as the last year up to today; it only counts once chkCatDate_ is
    // ticked.
    const QDate today = QDate::currentDate();
    dtpCatFrom_ = dateEdit("dtpCatFrom", today.addYears(-1));
    dtpCatTo_ = dateEdit("dtpCatTo", today);

    lvCatResults_ = new QTreeView(this);
    lvCatResults_->setObjectName(QStringLiteral("lvCatResults"));
    results_ = new ResultsModel(this);
    lvCatResults_->setModel(results_);
    lvCatResults_->setRootIsDecorated(false);
    lvCatResults_->setUniformRowHeights(true);
    lvCatResults_->setAlternatingRowColors(true);
    lvCatResults_->setSelectionMode(QAbstractItemView::SingleSelection);
    lvCatResults_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvCatResults_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets eventFilter turn Return and Enter on the list into choose().
    lvCatResults_->installEventFilter(this);
    QHeaderView* header = lvCatResults_->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(PathColumn, QHeaderView::Stretch);
    // The numbers fit as the list's font shows them; the group takes what its name needs.
    const QFontMetrics metrics(lvCatResults_->font());
    // Three digit widths of padding keep the numbers off the column edges.
    const int padding = 3 * metrics.horizontalAdvance(QLatin1Char('0'));
    // The width is measured from a thirteen-digit sample size as the list's font draws it.
    header->resizeSection(SizeColumn, metrics.horizontalAdvance(catalogSizeText(9999999999999)) + padding);
    header->resizeSection(DateColumn, metrics.horizontalAdvance(catalogDateText(widestCatalogDate())) + padding);
    header->resizeSection(GroupColumn, metrics.horizontalAdvance(QStringLiteral("New Node")) + 4 * padding);
    // Listed as found until the user picks a column to sort by.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the indicator's column. Because that column was set to -1
    // first, that call reaches sort() with -1 and changes nothing.
    lvCatResults_->setSortingEnabled(true);

    lblCatFound_ = new QLabel(this);
    lblCatFound_->setObjectName(QStringLiteral("lblCatFound"));

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Name:"), this));
    nameRow->addWidget(edtCatSearch_, 1);
    nameRow->addWidget(btnCatFind_);
    auto* ranges = new QGridLayout;
    ranges->addWidget(chkCatSize_, 0, 0);
    ranges->addWidget(spnCatMinSize_, 0, 1);
    ranges->addWidget(new QLabel(QStringLiteral("to"), this), 0, 2);
    ranges->addWidget(spnCatMaxSize_, 0, 3);
    ranges->addWidget(cmbCatSizeUnit_, 0, 4);
    ranges->addWidget(chkCatDate_, 1, 0);
    ranges->addWidget(dtpCatFrom_, 1, 1);
    ranges->addWidget(new QLabel(QStringLiteral("to"), this), 1, 2);
    ranges->addWidget(dtpCatTo_, 1, 3);
    // Column 5 takes the spare width, so the range controls stay packed to the left.
    ranges->setColumnStretch(5, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(nameRow);
    layout->addLayout(ranges);
    layout->addWidget(lvCatResults_, 1);
    layout->addWidget(lblCatFound_);

    connect(edtCatSearch_, &QLineEdit::returnPressed, this, &CatalogSearchPanel::find);
    connect(btnCatFind_, &QPushButton::clicked, this, &CatalogSearchPanel::find);
    connect(chkCatSize_, &QCheckBox::toggled, this, &CatalogSearchPanel::updateEnabled);
    connect(chkCatDate_, &QCheckBox::toggled, this, &CatalogSearchPanel::updateEnabled);
    connect(lvCatResults_, &QTreeView::doubleClicked, this, &CatalogSearchPanel::choose);

    // The range controls start disabled to match the unticked boxes. With no catalog yet, the
    // whole panel starts disabled.
    updateEnabled();
    setCatalog(nullptr);
}

CatalogSearchPanel::~CatalogSearchPanel() = default;

void CatalogSearchPanel::setCatalog(const CatalogDocument* catalog)
{
    catalog_ = catalog;
    showResults({});
    // The found count is cleared too, so no count from the previous catalog stays on show.
    lblCatFound_->clear();
    setEnabled(catalog_ != nullptr);
}

// Example: 2 to "any" in KB gives minSize 2048 and no maxSize. 0 to 0 in MB gives minSize 0 and
// maxSize 0, which only empty files meet. With a box unticked, its fields of the query stay unset.
CatalogQuery CatalogSearchPanel::query() const
{
    CatalogQuery query;
    query.name = edtCatSearch_->text();
    if (chkCatSize_->isChecked()) {
        const qint64 unit = cmbCatSizeUnit_->currentData().toLongLong();
        query.minSize = spnCatMinSize_->value() * unit;
        if (spnCatMaxSize_->value() >= 0)
            query.maxSize = spnCatMaxSize_->value() * unit;
    }
    if (chkCatDate_->isChecked()) {
        query.fromDate = dtpCatFrom_->date();
        query.toDate = dtpCatTo_->date();
    }
    return query;
}

// The search runs on the window's thread. The busy cursor lasts only while searchCatalog runs and
// is gone before the list is refilled.
void CatalogSearchPanel::find()
{
    if (!catalog_)
        return;
    // Dates typed and not yet left count; one that cannot be read is mended first.
    if (chkCatDate_->isChecked()) {
        // Stops at the first date field that cannot be read and puts the focus there, so no search
        // runs on a date other than the one shown.
        for (DateTimeField* field : {dtpCatFrom_, dtpCatTo_}) {
            if (!field->commit()) {
                field->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
    std::vector<CatalogMatch> matches;
    {
        WaitCursor busy;
        matches = searchCatalog(*catalog_, query());
    }
    showResults(std::move(matches));
    // Counts the model's rows rather than the vector, which has been moved away by now.
    const int found = results_->rowCount();
    // Only 1 gets the singular. Every other count, 0 included, is formatted with catalogSizeText.
    lblCatFound_->setText(found == 1 ? QStringLiteral("1 file found")
                                     : QStringLiteral("%1 files found").arg(catalogSizeText(found)));
}

void CatalogSearchPanel::showResults(std::vector<CatalogMatch> matches)
{
    results_->setMatches(std::move(matches));
    // A column the user sorted by orders the new results too.
    const QHeaderView* header = lvCatResults_->header();
    // The -1 indicator of an unsorted list fails this check, so the results stay in search order.
    if (header->sortIndicatorSection() >= 0 && header->sortIndicatorSection() < ColumnCount)
        results_->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
    // Selecting the first row gives Enter something to choose right after a search.
    if (results_->rowCount() > 0)
        lvCatResults_->setCurrentIndex(results_->index(0, PathColumn));
}

std::vector<CatalogMatch> CatalogSearchPanel::results() const
{
    // A copy of the matches in the order shown, after any sort.
    return results_->matches();
}

QString CatalogSearchPanel::foundText() const
{
    return lblCatFound_->text();
}

void CatalogSearchPanel::choose(const QModelIndex& index)
{
    // Reached from a double click and from Enter on the list. An index with no match, or no
    // catalog set, does nothing.
    const CatalogMatch* match = results_->at(index);
    if (!match || !catalog_)
        return;
    // The catalog may have been edited since the search: positions that now lead to another
    // record must not be followed.
    if (!isCurrent(*catalog_, *match)) {
        // The message takes the place of the found count, and nothing is emitted.
        lblCatFound_->setText(QStringLiteral("The catalog has changed since this search: please search again"));
        return;
    }
    emit fileChosen(match->groupIndex, match->folderIndex, match->fileIndex);
}

bool CatalogSearchPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Return and Enter on the list are consumed here, so they choose the current row instead of
    // reaching the view. Other keys and other objects pass through as usual.
    if (watched == lvCatResults_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose(lvCatResults_->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CatalogSearchPanel::updateEnabled()
{
    // Each range's controls follow their check box; this runs on every toggle and once from the
    // constructor.
    for (QWidget* control : {static_cast<QWidget*>(spnCatMinSize_), static_cast<QWidget*>(spnCatMaxSize_),
                             static_cast<QWidget*>(cmbCatSizeUnit_)})
        control->setEnabled(chkCatSize_->isChecked());
    dtpCatFrom_->setEnabled(chkCatDate_->isChecked());
    dtpCatTo_->setEnabled(chkCatDate_->isChecked());
}

} // namespace nw::gui
