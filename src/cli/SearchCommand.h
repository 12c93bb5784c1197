#pragma once

#include "PackageCommand.h"

#include "types/search/SearchOptions.h"

namespace nw::cli {

// nwtool search PACKAGE TEXT: every place the text is found, one line each.
class SearchCommand : public PackageCommand
{
public:
    QString name() const override { return QStringLiteral("search"); }
    QString summary() const override { return QStringLiteral("find a text in captions and item contents"); }
    QString usage() const override;

private:
    Shape shape() const override;
    bool readArguments(const CommandOptions& options, const CommandIo& io) override;
    int executeOnPackage(const PackageContext& context, const CommandIo& io) override;

    SearchOptions search_;
};

} // namespace nw::cli
