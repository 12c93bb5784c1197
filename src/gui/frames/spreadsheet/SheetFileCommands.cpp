/*
 * Exports the shown sheet as CSV, XML or HTML and imports a file into it, asking for a path first
 * and warning with the outcome's error text on failure. Imports read HTML with the HTML reader and
 * any other kind with the CSV reader. They start in the folder of the last imported file or in the
 * home folder, while exports ask through ExportPlace.
 */
#include "SheetFileCommands.h"

#include "SheetModel.h"

#include "gui/ExportPlace.h"
#include "gui/Prompts.h"
#include "gui/WaitCursor.h"

#include <QDir>
#include <QFileInfo>

namespace nw::gui {

namespace {

const QString messageTitle = QStringLiteral("Nodewright");

} // namespace

QString SheetFileCommands::startPath() const
{
    return lastFolder_.isEmpty() ? QDir::homePath() : lastFolder_;
}

void SheetFileCommands::remember(const QString& path)
{
    // Only imports call this, so exports never move the import folder.
    lastFolder_ = QFileInfo(path).absolutePath();
}

void SheetFileCommands::exportSheet(SpreadExchange::Kind kind, const QString& itemName)
{
    const QString path =
        ExportPlace::askSavePath(&parent_, QStringLiteral("Save As"), itemName, SpreadExchange::fileFilter(kind),
                                 SpreadExchange::defaultSuffix(kind));
    if (path.isEmpty())
        return;
    // XML and HTML take each cell's exported value through this function, while CSV works from the
    // cells and the layout.
    const auto value = [this](int row, int column) { return model_.exportedValue(row, column); };
    SpreadExchange::Outcome outcome;
    {
        // The wait cursor lasts only as long as this scope, so it is gone before any warning
        // appears.
        WaitCursor wait;
        switch (kind) {
        case SpreadExchange::Kind::Csv:
            outcome = SpreadExchange::exportCsv(model_.cells(), model_.layout(), path);
            break;
        case SpreadExchange::Kind::Xml:
            outcome = SpreadExchange::exportXml(model_.cells(), path, value);
            break;
        case SpreadExchange::Kind::Html:
            outcome = SpreadExchange::exportHtml(model_.cells(), path, value);
            break;
        }
    }
    if (!outcome.ok)
        Prompts::instance().warning(&parent_, messageTitle,
                                    QStringLiteral("The sheet was not exported.\n%1").arg(outcome.error));
}

SheetFileCommands::Imported SheetFileCommands::importSheet(SpreadExchange::Kind kind)
{
    const QString path = Prompts::instance().openFileName(&parent_, QStringLiteral("Import"), startPath(),
                                                          SpreadExchange::fileFilter(kind));
    if (path.isEmpty())
        return Imported::Nothing;
    remember(path);
    // The import works on copies, so a file that cannot be read leaves the sheet untouched.
    SheetCells cells = model_.cells();
    SheetLayout layout = model_.layout();
    SpreadExchange::Outcome outcome;
    {
        WaitCursor wait;
        outcome = kind == SpreadExchange::Kind::Html ? SpreadExchange::importHtml(path, cells)
                                                     : SpreadExchange::importCsv(path, cells, layout);
    }
    if (!outcome.ok) {
        Prompts::instance().warning(&parent_, messageTitle,
                                    QStringLiteral("The file was not imported.\n%1").arg(outcome.error));
        return Imported::Nothing;
    }
    // A read that changed nothing leaves both the model and its layout as they were.
    if (!outcome.changed)
        return Imported::Nothing;
    // The layout is stored before the cells replace the shown sheet. Sized tells the caller that
    // the file also brought its layout.
    model_.setLayout(layout);
    model_.editSheet([&](SheetCells& shown) { shown = std::move(cells); });
    return outcome.layoutApplied ? Imported::Sized : Imported::Unsized;
}

} // namespace nw::gui
