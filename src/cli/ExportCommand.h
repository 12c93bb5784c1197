#pragma once

#include "Command.h"

namespace nw::cli {

// nwtool export PACKAGE ID FILE: the contact items of a branch as a CSV or vCard file.
class ExportCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("export"); }
    QString summary() const override { return QStringLiteral("write a branch's contacts to a CSV or vCard file"); }
    QString usage() const override;
    int execute(const QStringList& arguments, const CommandIo& io) override;
};

} // namespace nw::cli
