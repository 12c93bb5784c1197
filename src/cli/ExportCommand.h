#pragma once

#include "ItemCommand.h"

#include "types/contacts/ContactFile.h"

#include <optional>

namespace nw::cli {

// nwtool export PACKAGE ID FILE: a branch as a package of its own, its contacts as a CSV or vCard
// file, or a calendar item as an iCalendar file.
class ExportCommand : public ItemCommand
{
public:
    QString name() const override { return QStringLiteral("export"); }
    QString summary() const override
    {
        return QStringLiteral("write a branch as a package, or its contacts or a calendar as a file");
    }
    QString usage() const override;

private:
    Shape shape() const override;
    bool readItemArguments(const CommandOptions& options, const CommandIo& io) override;
    bool mayUse(const ItemContext& context, const CommandIo& io) override;
    int executeOnItem(const ItemContext& context, const CommandIo& io) override;

    QString target_;
    std::optional<ContactFileFormat> format_; // nullopt: not a contact file
    ContactCsvLayout layout_ = ContactCsvLayout::nodewright;
};

} // namespace nw::cli
