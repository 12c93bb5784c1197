#pragma once

#include "ItemCommand.h"

namespace nw::cli {

// nwtool protect: sets, changes or removes an item's password and saves the package.
class ProtectCommand : public ItemCommand
{
public:
    QString name() const override { return QStringLiteral("protect"); }
    QString summary() const override { return QStringLiteral("set, change or remove an item's password"); }
    QString usage() const override;

private:
    Shape shape() const override;
    bool readItemArguments(const CommandOptions& options, const CommandIo& io) override;
    int executeOnItem(const ItemContext& context, const CommandIo& io) override;

    QString newPassword_; // empty: remove the password
};

} // namespace nw::cli
