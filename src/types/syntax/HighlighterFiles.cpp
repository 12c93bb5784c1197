/*
 * Looks up a language's files in an ordered folder list: the program folder's "Highlighters"
 * first, then the installed "highlighters", the latter left out when it is the same path. find
 * returns the first file found, so a program-folder copy wins over an installed one; definition
 * loads that file.
 */
#include "HighlighterFiles.h"

#include "store/ProgramPaths.h"

#include <QDir>
#include <QFileInfo>

namespace nw {

HighlighterFiles::HighlighterFiles(const QString& programFolder)
{
    folders_ << QDir(programFolder).filePath(QStringLiteral("Highlighters"));
    const QString installed = QDir(installedDataFolder()).filePath(QStringLiteral("highlighters"));
    if (!folders_.contains(installed))
        folders_ << installed;
}

QString HighlighterFiles::find(const QString& languageName, const QString& extension) const
{
    for (const QString& folder : folders_) {
        const QString path = QDir(folder).filePath(languageName + extension);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

std::optional<HighlightDefinition> HighlighterFiles::definition(const QString& languageName, QString* problem) const
{
    // The problem is cleared first so that a missing file leaves it empty, unlike a file that
    // cannot be read.
    if (problem)
        problem->clear();
    const QString path = find(languageName, QStringLiteral(".hgl"));
    if (path.isEmpty())
        return std::nullopt;
    return HighlightDefinition::load(path, problem);
}

} // namespace nw
