#pragma once

#include "Command.h"

namespace nw::cli {

// nwtool new PACKAGE: an empty package holding Config.xml and Main.xml.
class NewCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("new"); }
    QString summary() const override { return QStringLiteral("create an empty package"); }
    QString usage() const override;
    int execute(const QStringList& arguments, const CommandIo& io) override;
};

} // namespace nw::cli
