#pragma once

#include "Command.h"

namespace nw::cli {

// nwtool export PACKAGE ID FILE: a branch as a package of its own, its contacts as a CSV or vCard
// file, or a calendar item as an iCalendar file.
class ExportCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("export"); }
    QString summary() const override
    {
        return QStringLiteral("write a branch as a package, or its contacts or a calendar as a file");
    }
    QString usage() const override;
    int execute(const QStringList& arguments, const CommandIo& io) override;
};

} // namespace nw::cli
