/*
 * Keeps the folder of the last export and builds every export's save chooser from it. The folder
 * lives in the bound settings' exportFolder, or in a static string for this run while nothing is
 * bound. The chooser opens at the start folder with a suggested file name; a chosen path gets the
 * suffix and is remembered. A bind takes effect at the next call.
 */
#include "ExportPlace.h"

#include "Prompts.h"

#include "store/AppSettings.h"
#include "types/common/ExportFileName.h"

#include <QDir>
#include <QFileInfo>

namespace nw::gui {

namespace {

AppSettings* boundSettings = nullptr;

QString& unboundFolder()
{
    static QString folder;
    return folder;
}

QString& keptFolder()
{
    // Chosen on each call, so binding or unbinding (null) switches the place at once; remember
    // writes through the reference returned.
    return boundSettings ? boundSettings->exportFolder : unboundFolder();
}

} // namespace

void ExportPlace::bind(AppSettings* settings)
{
    boundSettings = settings;
}

QString ExportPlace::startFolder()
{
    const QString& kept = keptFolder();
    // A folder removed since (or on a disc no longer there) is no place to start.
    if (!kept.isEmpty() && QFileInfo(kept).isDir())
        return kept;
    return QDir::homePath();
}

void ExportPlace::remember(const QString& exportedPath)
{
    // A cancelled chooser gives an empty path, which leaves the kept folder as it was.
    if (!exportedPath.isEmpty())
        keptFolder() = QFileInfo(exportedPath).absolutePath();
}

QString ExportPlace::suggestedPath(const QString& itemName, const QString& suffix)
{
    return QDir(startFolder()).filePath(exportFileName(itemName, suffix));
}

QString ExportPlace::askSavePath(QWidget* parent, const QString& caption, const QString& itemName,
                                 const QString& filter, const QString& suffix)
{
    QString selectedFilter;
    return askSavePathOfKind(parent, caption, itemName, filter, suffix, selectedFilter);
}

QString ExportPlace::askSavePathOfKind(QWidget* parent, const QString& caption, const QString& itemName,
                                       const QString& filter, const QString& suffix, QString& selectedFilter)
{
    QString path = Prompts::instance().saveFileNameOfKind(parent, caption, suggestedPath(itemName, suffix), filter,
                                                          suffix, selectedFilter);
    if (path.isEmpty())
        return {};
    // Only a name with no suffix at all is extended: "notes" becomes "notes.csv" for the suffix
    // csv, while "notes.txt" stays as typed.
    if (!suffix.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffix;
    remember(path);
    return path;
}

} // namespace nw::gui
