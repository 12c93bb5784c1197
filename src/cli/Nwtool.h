#pragma once

#include "Command.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace nw::cli {

// The subcommands, in the order the help lists them.
std::vector<std::unique_ptr<Command>> nwtoolCommands();

// Runs nwtool with the arguments after the program name; gives the exit code.
int runNwtool(const QStringList& arguments, const CommandIo& io);

} // namespace nw::cli
