#pragma once

#include "Command.h"

namespace nw::cli {

// nwtool import PACKAGE ID FILE...: one contact item per row of a CSV file or card of a vCard
// file, an iCalendar file into a calendar item, files as new entries of an archive item, a
// folder tree scanned into a catalog item, or the items of a package or a KeyNote file.
class ImportCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("import"); }
    QString summary() const override
    {
        return QStringLiteral(
            "add contacts, calendar files, archive entries, catalog scans, branches or KeyNote notes");
    }
    QString usage() const override;
    int execute(const QStringList& arguments, const CommandIo& io) override;
};

} // namespace nw::cli
