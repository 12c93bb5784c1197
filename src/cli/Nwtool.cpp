/*
 * The entry point of nwtool. It builds the list of subcommands, prints the overview for a help
 * request or when no command is given, and otherwise passes the remaining arguments to the command
 * whose name matches the first one. Each run builds a fresh list, and the list's order is the
 * order the help prints. Running out of memory inside a command becomes an error message and a
 * failing exit code instead of an abort.
 */
#include "Nwtool.h"

#include "AddCommand.h"
#include "ExportCommand.h"
#include "ExtractCommand.h"
#include "ImportCommand.h"
#include "MemberCommands.h"
#include "NewCommand.h"
#include "ProtectCommand.h"
#include "SearchCommand.h"
#include "ShowCommand.h"
#include "TreeCommand.h"
#include "VerifyCommand.h"

#include <new>

namespace nw::cli {

namespace {

QString overview(const std::vector<std::unique_ptr<Command>>& commands)
{
    QString text = QStringLiteral("Usage: nwtool COMMAND [ARGUMENTS]\n"
                                  "Works on Nodewright packages (.zxx) without the desktop program.\n\n"
                                  "Commands:\n");
    for (const auto& command : commands)
        text += QStringLiteral("  %1  %2\n").arg(command->name().leftJustified(8), command->summary());
    text += QStringLiteral("\nnwtool COMMAND --help describes one command. Exit codes: 0 success, 1 a check found\n"
                           "problems, 2 bad usage or unreadable input.\n");
    return text;
}

} // namespace

std::vector<std::unique_ptr<Command>> nwtoolCommands()
{
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(std::make_unique<NewCommand>());
    commands.push_back(std::make_unique<AddCommand>());
    commands.push_back(std::make_unique<TreeCommand>());
    commands.push_back(std::make_unique<ShowCommand>());
    commands.push_back(std::make_unique<ExportCommand>());
    commands.push_back(std::make_unique<ImportCommand>());
    commands.push_back(std::make_unique<ProtectCommand>());
    commands.push_back(std::make_unique<SearchCommand>());
    commands.push_back(std::make_unique<ExtractCommand>());
    commands.push_back(std::make_unique<LsCommand>());
    commands.push_back(std::make_unique<CatCommand>());
    commands.push_back(std::make_unique<VerifyCommand>());
    return commands;
}

int runNwtool(const QStringList& arguments, const CommandIo& io)
{
    const std::vector<std::unique_ptr<Command>> commands = nwtoolCommands();
    // value(0) gives an empty string when there are no arguments at all, which the check below
    // treats like a help request.
    const QString first = arguments.value(0);
    if (first.isEmpty() || first == QLatin1String("--help") || first == QLatin1String("-h") ||
        first == QLatin1String("help")) {
        io.print(overview(commands));
        // With no arguments the overview is printed but the exit is ExitFailure. An explicit
        // --help, -h or help exits with ExitOk.
        return first.isEmpty() ? ExitFailure : ExitOk;
    }
    for (const auto& command : commands) {
        if (command->name() != first)
            continue;
        try {
            // The command sees only the arguments after its own name; only the first command whose
            // name matches runs.
            return command->execute(arguments.mid(1), io);
        } catch (const std::bad_alloc&) {
            // A package can hold more than this machine can take in; say so instead of aborting.
            io.error(QStringLiteral("nwtool %1: there is not enough memory for this package").arg(first));
            return ExitFailure;
        }
    }
    // Any first argument that matches no command name ends here, including an option other than
    // the help ones.
    io.error(QStringLiteral("nwtool: unknown command \"%1\"; see nwtool --help").arg(first));
    return ExitFailure;
}

} // namespace nw::cli
