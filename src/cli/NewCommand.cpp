/*
 * Creates an empty package file. The user's name is stripped of its extension and given the
 * package one. An existing file stops the command with nothing written. Otherwise a fresh Package
 * is opened on that path and saved, and then the file's path is printed.
 */
#include "NewCommand.h"

#include "CommandOptions.h"
#include "ToolPackage.h"

#include <QFileInfo>

namespace nw::cli {

QString NewCommand::usage() const
{
    return QStringLiteral("Usage: nwtool new PACKAGE\n"
                          "Creates an empty package (Config.xml and Main.xml). The file is written as PACKAGE\n"
                          "with the extension .zxx; an existing file is never replaced.\n");
}

int NewCommand::execute(const QStringList& arguments, const CommandIo& io)
{
    CommandOptions options(*this, {}, 1);
    if (!options.parse(arguments, io))
        return options.exitCode();
    const QString requested = options.positional(0);
    // The extension is removed before packageFileFor is applied, so a name given with or without
    // the extension leads to the same file.
    const QString file = packageFileFor(withoutExtension(requested));
    // The existence check comes before any open or save, which is how an existing file is never
    // replaced.
    if (QFileInfo::exists(file)) {
        io.error(QStringLiteral("%1: already exists; nothing was written").arg(file));
        return ExitFailure;
    }
    Package package(toolPackageOptions(toolAppSettings()));
    if (const OpenOutcome opened = package.OpenPackage(file); !opened.ok) {
        io.error(opened.error);
        return ExitFailure;
    }
    // SavePackage is given the path without its extension.
    const SaveOutcome outcome = package.SavePackage(withoutExtension(file));
    if (!outcome.ok) {
        io.error(outcome.error);
        return ExitFailure;
    }
    io.printLine(file);
    return ExitOk;
}

} // namespace nw::cli
