#pragma once

#include "Command.h"

namespace nw::cli {

// nwtool verify PACKAGE: reads every member and part and checks the item list against itself
// and the content members. Exit 1 when anything is wrong.
class VerifyCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("verify"); }
    QString summary() const override { return QStringLiteral("check a package for damage"); }
    QString usage() const override;
    int execute(const QStringList& arguments, const CommandIo& io) override;
};

} // namespace nw::cli
