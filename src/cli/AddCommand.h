#pragma once

#include "Command.h"

namespace nw::cli {

// nwtool add: creates an item as the new item dialog does and saves the package.
class AddCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("add"); }
    QString summary() const override { return QStringLiteral("add an item and save the package"); }
    QString usage() const override;
    int execute(const QStringList& arguments, const CommandIo& io) override;
};

} // namespace nw::cli
