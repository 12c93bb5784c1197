#pragma once

#include "Command.h"

namespace nw::cli {

// nwtool tree: the items depth first, children in record order. Children of a protected item
// are listed only when its password is given.
class TreeCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("tree"); }
    QString summary() const override { return QStringLiteral("list the items"); }
    QString usage() const override;
    int execute(const QStringList& arguments, const CommandIo& io) override;
};

} // namespace nw::cli
