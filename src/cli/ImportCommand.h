#pragma once

#include "ItemCommand.h"

namespace nw::cli {

// nwtool import PACKAGE ID FILE...: one contact item per row of a CSV file or card of a vCard
// file, an iCalendar file into a calendar item, files as new entries of an archive item, a
// folder tree scanned into a catalog item, or the items of a package or a KeyNote file.
class ImportCommand : public ItemCommand
{
public:
    QString name() const override { return QStringLiteral("import"); }
    QString summary() const override
    {
        return QStringLiteral(
            "add contacts, calendar files, archive entries, catalog scans, branches or KeyNote notes");
    }
    QString usage() const override;

private:
    Shape shape() const override;
    Lookup lookup() const override { return Lookup::ParentOrTop; }
    bool readItemArguments(const CommandOptions& options, const CommandIo& io) override;
    int executeOnItem(const ItemContext& context, const CommandIo& io) override;

    QString codePage_; // of a CSV file; empty: the default
};

} // namespace nw::cli
