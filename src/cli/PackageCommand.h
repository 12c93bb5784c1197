#pragma once

#include "Command.h"
#include "CommandOptions.h"
#include "ItemPasswords.h"
#include "ToolPackage.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>

namespace nw::cli {

// What the shared steps of a package command found, for the command's own step.
struct PackageContext
{
    const CommandOptions& options;
    const ItemPasswords& passwords;
    const AppSettings& settings;
    // The package as the user named it, for messages.
    QString path;
    OpenedPackage& opened;

    Package& package() const { return opened.package; }
};

// A command on the package named by its first argument that follows the item passwords of its
// password source (--password-fd, --password-file). Every such command takes the same steps in
// the same order, so they fail alike: its options, its own arguments, the password source, then
// the package, opened to be read, or locked and opened for a change its command saves.
class PackageCommand : public Command
{
public:
    int execute(const QStringList& arguments, const CommandIo& io) final;

protected:
    enum class Opening
    {
        ForReading,
        ForChange, // locked while the command runs, every write held for its save
    };
    struct Shape
    {
        QList<QCommandLineOption> options; // besides the password source's
        int positionalCount = 1;
        int optionalCount = 0;
        Opening opening = Opening::ForReading;
    };
    virtual Shape shape() const = 0;
    // Checks what the arguments say before the password source is read and the package opened;
    // false after telling what is wrong.
    virtual bool readArguments(const CommandOptions& options, const CommandIo& io);
    // The command's own step; its exit code.
    virtual int executeOnPackage(const PackageContext& context, const CommandIo& io) = 0;
};

} // namespace nw::cli
