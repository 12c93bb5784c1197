/*
 * Edits an auto-correct list that the caller passes in through setList: four option boxes write
 * straight into the list's options when clicked, and a list widget shows each entry as "match", a
 * tab, "correction", which a delegate draws in two columns. Add, Edit and Delete change the list
 * itself and then rebuild the widget from it, which also sets whether Delete and Edit are enabled.
 * Save writes the list's text to a file the user picks. Until setList gives a non-null list, none
 * of the boxes or buttons changes anything.
 */
#include "AutoCorrectDialog.h"

#include "gui/Prompts.h"
#include "types/common/ExchangeFile.h"
#include "types/syntax/AutoCorrectList.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace nw::gui {

namespace {

QCheckBox* optionBox(const char* name, const QString& caption, const QString& hint, bool checked, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(hint);
    box->setChecked(checked);
    return box;
}

QPushButton* button(const char* name, const QString& caption, QWidget* parent)
{
    auto* made = new QPushButton(caption, parent);
    made->setObjectName(QString::fromLatin1(name));
    // Off, so a button that gets focus does not become the dialog's default, which Enter would
    // press.
    made->setAutoDefault(false);
    return made;
}

// Draws an entry ("match", a tab, "correction") in two columns: the match at the left edge, the
// correction from the middle of the list, a black line 8 pixels left of the middle between them.
class EntryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem shown = option;
        initStyleOption(&shown, index);
        const QString text = shown.text;
        // The style draws only the background, selection and focus; with the text cleared, the two
        // columns below are the only text painted.
        shown.text.clear();
        const QWidget* view = option.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &shown, painter, view);

        // The last tab splits the entry. Without one, both left(-1) and mid(0) give the whole
        // text, so both columns would show all of it.
        const qsizetype tab = text.lastIndexOf(QLatin1Char('\t'));
        const int middle = option.rect.left() + option.rect.width() / 2;
        const int line = middle - 8;
        // Example with a row from x 0 to 399 (width 400): middle is 200 and the line is at 192.
        // The match box starts at 2 and is 188 wide, ending 2 pixels before the line. The
        // correction box starts at 200 and is 199 wide.
        const QRect matchRect(option.rect.left() + 2, option.rect.top(), line - option.rect.left() - 4,
                              option.rect.height());
        const QRect correctionRect(middle, option.rect.top(), option.rect.right() - middle, option.rect.height());
        painter->save();
        painter->setPen(
            shown.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        const QFontMetrics metrics(shown.font);
        // A text too long for its box is cut at the right with an ellipsis instead of running into
        // the other column.
        painter->drawText(matchRect, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(text.left(tab), Qt::ElideRight, matchRect.width()));
        painter->drawText(correctionRect, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(text.mid(tab + 1), Qt::ElideRight, correctionRect.width()));
        painter->setPen(Qt::black);
        painter->drawLine(line, option.rect.top(), line, option.rect.bottom());
        // Undoes the pen change, so later painting with the same painter is not drawn in black.
        painter->restore();
    }
};

// Asks for a text as the dialog's input boxes do; nullopt when cancelled.
std::optional<QString> ask(QWidget* parent, const QString& title, const QString& label, const QString& text)
{
    bool ok = false;
    // An accepted empty answer is still returned as a value; only a cancel gives nullopt.
    const QString answer = Prompts::instance().inputText(parent, title, label, text, &ok);
    return ok ? std::optional<QString>(answer) : std::nullopt;
}

} // namespace

AutoCorrectDialog::AutoCorrectDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmSynatCorrect"));
    setWindowTitle(QStringLiteral("Auto Correct Options"));
    auto* pages = new QTabWidget(this);
    auto* page = new QWidget(pages);
    pages->addTab(page, QStringLiteral("&Options"));

    // These starting states last only until setList copies the list's own options into the boxes.
    chkEnabled_ = optionBox("chkEnabled", QStringLiteral("&Enabled"),
                            QStringLiteral("Toggles whether auto-correction is enabled."), true, page);
    chkIgnoreCase_ =
        optionBox("chkIgnoreCase", QStringLiteral("&Ignore cAsE"),
                  QStringLiteral("Toggles whether the auto-corrections are done case insensitively."), true, page);
    chkMaintainCase_ =
        optionBox("chkMaintainCase", QStringLiteral("&Maintain CASE"),
                  QStringLiteral("Toggles whether auto-corrections should maintain the case of the original string."),
                  true, page);
    chkCorrectOnMouseDown_ =
        optionBox("chkCorrectOnMouseDown", QStringLiteral("Correct on Mo&useDown"),
                  QStringLiteral("Toggles whether auto-corrections are done on MouseDown."), false, page);
    // An option changes when its box is clicked.
    connect(chkEnabled_, &QCheckBox::clicked, this, [this](bool on) {
        // clicked is sent only for user clicks, not for setChecked, so setList filling the boxes
        // writes nothing back. With no list, a click changes only the box.
        if (list_)
            list_->options.enabled = on;
    });
    connect(chkIgnoreCase_, &QCheckBox::clicked, this, [this](bool on) {
        if (list_)
            list_->options.ignoreCase = on;
    });
    connect(chkMaintainCase_, &QCheckBox::clicked, this, [this](bool on) {
        if (list_)
            list_->options.maintainCase = on;
    });
    connect(chkCorrectOnMouseDown_, &QCheckBox::clicked, this, [this](bool on) {
        if (list_)
            list_->options.correctOnMouseDown = on;
    });

    lbxItems_ = new QListWidget(page);
    lbxItems_->setObjectName(QStringLiteral("lbxItems"));
    // The delegate is parented to the list widget, which deletes it.
    lbxItems_->setItemDelegate(new EntryDelegate(lbxItems_));
    // Delete and Edit are enabled only while some row is current.
    connect(lbxItems_, &QListWidget::currentRowChanged, this, &AutoCorrectDialog::enableButtons);
    QPushButton* btnAdd = button("btnAdd", QStringLiteral("&Add"), page);
    btnDelete_ = button("btnDelete", QStringLiteral("&Delete"), page);
    btnEdit_ = button("btnEdit", QStringLiteral("&Edit"), page);
    QPushButton* btnSave = button("btnSave", QStringLiteral("Save"), page);
    connect(btnAdd, &QPushButton::clicked, this, &AutoCorrectDialog::addEntry);
    connect(btnDelete_, &QPushButton::clicked, this, &AutoCorrectDialog::deleteEntry);
    connect(btnEdit_, &QPushButton::clicked, this, &AutoCorrectDialog::editEntry);
    connect(btnSave, &QPushButton::clicked, this, &AutoCorrectDialog::saveList);
    auto* note = new QLabel(QStringLiteral("Press Ctrl+Q with the editor focused to auto-correct all."), page);
    QFont bold = note->font();
    bold.setBold(true);
    note->setFont(bold);

    auto* grid = new QGridLayout(page);
    grid->addWidget(chkEnabled_, 0, 0);
    grid->addWidget(chkIgnoreCase_, 0, 1);
    grid->addWidget(chkMaintainCase_, 1, 0);
    grid->addWidget(chkCorrectOnMouseDown_, 1, 1);
    auto* original = new QLabel(QStringLiteral("&Original:"), page);
    // The "&Original" mnemonic (Alt+O) moves focus to the list.
    original->setBuddy(lbxItems_);
    grid->addWidget(original, 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Replace with:"), page), 2, 1);
    grid->addWidget(lbxItems_, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* each : {btnAdd, btnDelete_, btnEdit_, btnSave})
        buttons->addWidget(each);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->addWidget(note, 5, 0, 1, 2);

    QPushButton* btnDone = button("btnDone", QStringLiteral("&Done"), this);
    // Edits are already in the list when they are made, so Done only closes the dialog.
    connect(btnDone, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(btnDone, 0, Qt::AlignRight);
    resize(420, 380);
}

void AutoCorrectDialog::setList(AutoCorrectList* list)
{
    // Only the pointer is kept; every later edit changes that list directly.
    list_ = list;
    if (list_) {
        chkEnabled_->setChecked(list_->options.enabled);
        chkIgnoreCase_->setChecked(list_->options.ignoreCase);
        chkMaintainCase_->setChecked(list_->options.maintainCase);
        chkCorrectOnMouseDown_->setChecked(list_->options.correctOnMouseDown);
    }
    // Runs even for a null list, which leaves the widget empty and Delete and Edit disabled.
    fillList();
}

void AutoCorrectDialog::fillList()
{
    // After clear, no row is current, so each refill drops the user's selection.
    lbxItems_->clear();
    if (list_) {
        for (const AutoCorrectList::Entry& entry : list_->entries())
            lbxItems_->addItem(entry.match + QLatin1Char('\t') + entry.correction);
    }
    // Because the clear left no row current, this disables Delete and Edit until a row is picked
    // again.
    enableButtons();
}

void AutoCorrectDialog::enableButtons()
{
    // currentRow is -1 when no row is current.
    const bool selected = lbxItems_->currentRow() >= 0;
    btnDelete_->setEnabled(selected);
    btnEdit_->setEnabled(selected);
}

bool AutoCorrectDialog::selectionOrError()
{
    // The buttons are already disabled without a current row; this check covers calls made from
    // elsewhere, since these methods are public.
    if (lbxItems_->currentRow() >= 0)
        return true;
    Prompts::instance().warning(this, QStringLiteral("Error"),
                                QStringLiteral("Please select an item before executing this command!"));
    return false;
}

void AutoCorrectDialog::addEntry()
{
    if (!list_)
        return;
    // Starts with an empty box; a cancel here ends the add.
    const std::optional<QString> match = ask(this, QStringLiteral("Add..."), QStringLiteral("Original:"), {});
    if (!match)
        return;
    const std::optional<QString> correction = ask(this, QStringLiteral("Add..."), QStringLiteral("Correction:"), {});
    // Tab, CR and LF would break the stored line: such texts are refused like empty ones.
    if (correction && AutoCorrectList::isValidPart(*match) && AutoCorrectList::isValidPart(*correction)) {
        // The new entry goes to the end, so after the refill it is the last row.
        list_->append({*match, *correction});
        fillList();
    }
    // Also runs when nothing was added, because a cancel or a refused text skips fillList.
    enableButtons();
}

void AutoCorrectDialog::deleteEntry()
{
    if (!list_ || !selectionOrError())
        return;
    // Row numbers match entry positions, because fillList adds one item per entry, in order.
    list_->remove(lbxItems_->currentRow());
    fillList();
}

void AutoCorrectDialog::editEntry()
{
    if (!list_ || !selectionOrError())
        return;
    const int row = lbxItems_->currentRow();
    // A copy of the entry, used as the starting text of both questions.
    const AutoCorrectList::Entry entry = list_->entries().at(row);
    const std::optional<QString> match = ask(this, QStringLiteral("Edit..."), QStringLiteral("Original:"), entry.match);
    // A cancel at the first question leaves the entry unchanged.
    if (!match)
        return;
    // A cancelled second question keeps the correction as it was in the box.
    const QString correction = ask(this, QStringLiteral("Edit..."), QStringLiteral("Correction:"), entry.correction)
                                   .value_or(entry.correction);
    // If either text is refused, the edit is dropped without a message; the refill still runs.
    if (AutoCorrectList::isValidPart(*match) && AutoCorrectList::isValidPart(correction))
        list_->replace(row, {*match, correction});
    fillList();
}

void AutoCorrectDialog::saveList()
{
    if (!list_)
        return;
    // Returns an empty path when cancelled; "dic" is the suffix added to a name typed without one.
    const QString path = Prompts::instance().saveFileName(this, QStringLiteral("Save As"), {},
                                                          QStringLiteral("Dictionary Files(*.dic);;All Files(*.*)"),
                                                          QStringLiteral("dic"));
    if (path.isEmpty())
        return;
    // A returned text is a failure message, shown as a warning under the dialog's title; nothing
    // is shown when the write succeeds.
    if (const std::optional<QString> failed = writeExchangeFile(path, exchangeBytes(list_->toText())))
        Prompts::instance().warning(this, windowTitle(), *failed);
}

} // namespace nw::gui
