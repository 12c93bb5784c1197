/*
 * Imports contacts from CSV or vCard files as new items under the focused item and exports a
 * branch's contacts to such a file. Import checks the access rule, asks for the file, for CSV
 * settles a code page, leaves the shown item, reads the file, and adds one tree node for each item
 * created. Export stores the shown item, asks for the path and, for CSV, the column layout,
 * collects the branch's contacts while skipping locked items, and writes the bytes. The last
 * folder, code page and layout are remembered between calls.
 */
#include "ContactFileCommands.h"

#include "AddingAccess.h"
#include "ExportPlace.h"
#include "ItemNavigator.h"
#include "ItemTreeModel.h"
#include "ItemTreeView.h"
#include "MainWindow.h"
#include "Prompts.h"
#include "WaitCursor.h"
#include "dialogs/CodePageDialog.h"

#include "store/Package.h"
#include "types/common/ExchangeFile.h"
#include "types/common/TextDecoding.h"
#include "types/contacts/ContactExchange.h"

#include <QFileInfo>

namespace nw::gui {

namespace {

const QString title = QStringLiteral("Nodewright");

// Any format other than Csv gets the vCard suffix.
QString suffixOf(ContactFileCommands::Format format)
{
    return format == ContactFileCommands::Format::Csv ? QStringLiteral("csv") : QStringLiteral("vcf");
}

// A count of 1 gives "1 contact"; 0 or 3 give "0 contacts" and "3 contacts".
QString counted(qsizetype count, const QString& one, const QString& many)
{
    return count == 1 ? QStringLiteral("1 %1").arg(one) : QStringLiteral("%1 %2").arg(count).arg(many);
}

} // namespace

ContactFileCommands::ContactFileCommands(MainWindow& window) : QObject(&window), window_(window) {}

QString ContactFileCommands::fileFilter(Format format)
{
    return format == Format::Csv ? QStringLiteral("CSV Files (*.csv *.CSV);;All Files (*)")
                                 : QStringLiteral("vCard Files (*.vcf *.VCF *.vcard *.VCARD);;All Files (*)");
}

QStringList ContactFileCommands::csvLayoutFilters()
{
    // The order must match ContactCsvLayout's values: exportPath turns a layout into an index here
    // and the chosen index back into a layout.
    return {QStringLiteral("CSV, columns of the e-mail program (*.csv *.CSV)"),
            QStringLiteral("CSV, columns of the mail client (*.csv *.CSV)"),
            QStringLiteral("CSV, columns of the web address book (*.csv *.CSV)")};
}

// Yields nothing when the file cannot be read, the default code page for Unicode text without
// asking, an empty string when the dialog is cancelled, and otherwise the chosen code page.
std::optional<QString> ContactFileCommands::importCodePage(const QString& path)
{
    QString problem;
    const std::optional<QByteArray> bytes = readExchangeBytes(path, problem);
    // The reading problem is dropped here; the import goes on with an empty code page and
    // readContactFile meets the same file and reports it.
    if (!bytes)
        return std::nullopt;
    if (decodeExchangeBytes(*bytes).isUnicode())
        return defaultCodePage;
    CodePageDialog dialog(path, *bytes, lastCodePage_, &window_);
    if (Prompts::instance().execDialog(dialog) != QDialog::Accepted)
        return QString();
    lastCodePage_ = dialog.codePage();
    return lastCodePage_;
}

QString ContactFileCommands::exportPath(Format format, const QString& itemName, ContactCsvLayout& layout)
{
    if (format != Format::Csv)
        return ExportPlace::askSavePath(&window_, QStringLiteral("Export"), itemName, fileFilter(format),
                                        suffixOf(format));
    const QStringList filters = csvLayoutFilters();
    // Preselects the layout that was used last.
    QString chosen = filters.value(int(lastLayout_));
    const QString path = ExportPlace::askSavePathOfKind(&window_, QStringLiteral("Export"), itemName,
                                                        filters.join(QStringLiteral(";;")), suffixOf(format), chosen);
    // A kind that is not in the list gives index -1, which falls back to the first layout.
    layout = ContactCsvLayout(std::max<qsizetype>(filters.indexOf(chosen), 0));
    // Only a completed choice is remembered; a cancelled dialog keeps the earlier layout.
    if (!path.isEmpty())
        lastLayout_ = layout;
    return path;
}

QString ContactFileCommands::importPath(Format format)
{
    const QString path =
        Prompts::instance().openFileName(&window_, QStringLiteral("Import"), lastFolder_, fileFilter(format));
    if (!path.isEmpty())
        lastFolder_ = QFileInfo(path).absolutePath();
    return path;
}

void ContactFileCommands::importContacts(Format format)
{
    ItemTreeModel& model = window_.model();
    const QModelIndex parent = window_.tree().currentIndex();
    const TNodeData* parentData = model.nodeData(parent);
    if (!mayAddUnder(&window_, parentData, title))
        return;
    const QString path = importPath(format);
    if (path.isEmpty())
        return;
    QString codePage;
    if (format == Format::Csv) {
        const std::optional<QString> chosen = importCodePage(path);
        // An empty string means the dialog was cancelled; no value at all goes ahead with an empty
        // code page.
        if (chosen && chosen->isEmpty())
            return;
        codePage = chosen.value_or(QString());
    }
    // Left only after every dialog, so cancelling any of them leaves the shown item as it was.
    if (!window_.navigator().leaveShownItem())
        return;
    // Zero stands for the top level as the parent id.
    const qint32 parentId = parentData ? parentData->ItemID : 0;
    ImportedContacts imported;
    {
        WaitCursor wait;
        const ContactFileRead read = readContactFile(path, format, codePage);
        if (!read.ok()) {
            Prompts::instance().warning(&window_, title, read.problem);
            // The shown item was already left, so a failed read must still call focusChanged.
            window_.navigator().focusChanged();
            return;
        }
        ItemNavigator::BusyScope busy(window_.navigator());
        // Fetched first: the new nodes join the ones the record list already has.
        model.fetchChildren(parent);
        imported = nw::importContacts(window_.package(), parentId, read.contacts);
        // Items made before an import stopped still get nodes; the message below gives their count
        // with the error.
        for (const TNodeData& item : imported.items)
            model.addItemNode(item, parent);
    }
    // Marked modified and expanded only when at least one item was created.
    if (!imported.items.empty()) {
        window_.setModified(true);
        window_.tree().expand(parent);
    }
    window_.navigator().focusChanged();
    window_.RefreshStatus();
    const QString done =
        counted(qsizetype(imported.items.size()), QStringLiteral("contact"), QStringLiteral("contacts")) +
        QStringLiteral(" imported.");
    if (imported.ok)
        Prompts::instance().information(&window_, title, done);
    else
        Prompts::instance().warning(&window_, title,
                                    QStringLiteral("%1\nThe import stopped: %2").arg(done, imported.error));
}

void ContactFileCommands::exportContacts(Format format)
{
    ItemTreeModel& model = window_.model();
    const TNodeData* root = model.nodeData(window_.tree().currentIndex());
    // The shown contact's changes belong in the file.
    if (!root || !window_.navigator().StoreCurrentItem())
        return;
    const qint32 rootId = root->ItemID;
    // Non-CSV exports keep this default; exportPath replaces it only for CSV.
    ContactCsvLayout layout = ContactCsvLayout::nodewright;
    const QString path = exportPath(format, root->Caption, layout);
    if (path.isEmpty())
        return;
    BranchContacts branch;
    std::optional<QString> problem;
    {
        WaitCursor wait;
        // Only what was unlocked in this run may leave the package.
        const ItemReadable unlocked = [&model](const TNodeData& item) {
            const TNodeData* node = model.nodeData(model.indexOfItem(item.ItemID));
            return node && !node->isLocked();
        };
        branch = contactsOfBranch(window_.package(), rootId, model.sortType(), unlocked);
        // No value means the file was written; otherwise it holds the message to show.
        problem = writeExchangeFile(path, contactFileBytes(branch.contacts, format, layout));
    }
    if (problem) {
        Prompts::instance().warning(&window_, title, *problem);
        return;
    }
    QString done = counted(qsizetype(branch.contacts.size()), QStringLiteral("contact"), QStringLiteral("contacts")) +
                   QStringLiteral(" exported.");
    // Locked items that were skipped are counted in the message, not just silently missing.
    if (branch.skippedLocked > 0)
        done += QStringLiteral("\n%1 left out; unlock them to export their contacts.")
                    .arg(counted(branch.skippedLocked, QStringLiteral("protected item"),
                                 QStringLiteral("protected items")));
    Prompts::instance().information(&window_, title, done);
}

} // namespace nw::gui
