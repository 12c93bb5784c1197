#pragma once

#include "ItemCommand.h"

namespace nw::cli {

// nwtool extract PACKAGE ID ENTRY [FILE]: an archive entry's stored file written out.
class ExtractCommand : public ItemCommand
{
public:
    QString name() const override { return QStringLiteral("extract"); }
    QString summary() const override { return QStringLiteral("write a file stored in an archive item"); }
    QString usage() const override;

private:
    Shape shape() const override;
    bool readItemArguments(const CommandOptions& options, const CommandIo& io) override;
    int executeOnItem(const ItemContext& context, const CommandIo& io) override;

    qint32 entryId_ = 0;
};

} // namespace nw::cli
