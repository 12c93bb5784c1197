#pragma once

#include "PackageCommand.h"

namespace nw::cli {

// nwtool tree: the items depth first, children in record order. Children of a protected item
// are listed only when its password is given.
class TreeCommand : public PackageCommand
{
public:
    QString name() const override { return QStringLiteral("tree"); }
    QString summary() const override { return QStringLiteral("list the items"); }
    QString usage() const override;

private:
    Shape shape() const override;
    int executeOnPackage(const PackageContext& context, const CommandIo& io) override;
};

} // namespace nw::cli
