#pragma once

#include "Command.h"

namespace nw::cli {

// nwtool protect: sets, changes or removes an item's password and saves the package.
class ProtectCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("protect"); }
    QString summary() const override { return QStringLiteral("set, change or remove an item's password"); }
    QString usage() const override;
    int execute(const QStringList& arguments, const CommandIo& io) override;
};

} // namespace nw::cli
