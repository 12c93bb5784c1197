/*
 * Runs the shared steps of every package command in a fixed order. It parses the command's options
 * together with the password source options, checks the command's own arguments, reads the item
 * passwords, and then opens the package for reading or for change. Everything it found is handed
 * to executeOnPackage as a PackageContext.
 */
#include "PackageCommand.h"

namespace nw::cli {

bool PackageCommand::readArguments(const CommandOptions& /*options*/, const CommandIo& /*io*/)
{
    // By default any arguments pass; subclasses override this to check theirs.
    return true;
}

int PackageCommand::execute(const QStringList& arguments, const CommandIo& io)
{
    Shape given = shape();
    given.options << passwordSourceOptions();
    CommandOptions options(*this, given.options, given.positionalCount, given.optionalCount);
    if (!options.parse(arguments, io))
        return options.exitCode();
    if (!readArguments(options, io))
        return ExitFailure;
    const std::optional<ItemPasswords> passwords = ItemPasswords::fromSource(options.parser(), name(), io);
    if (!passwords)
        return ExitFailure;

    const QString path = options.positional(0);
    const AppSettings settings = toolAppSettings();
    if (given.opening == Opening::ForChange) {
        // changing stays alive in this scope until executeOnPackage returns, which the context
        // needs because it holds a reference to changing->opened.
        std::optional<ChangingPackage> changing = openForChange(path, settings, io);
        if (!changing)
            return ExitFailure;
        return executeOnPackage(PackageContext{options, *passwords, settings, path, changing->opened}, io);
    }
    std::optional<OpenedPackage> opened = openExistingPackage(path, settings, io);
    if (!opened)
        return ExitFailure;
    return executeOnPackage(PackageContext{options, *passwords, settings, path, *opened}, io);
}

} // namespace nw::cli
