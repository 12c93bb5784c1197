#pragma once

#include "Command.h"

namespace nw::cli {

// nwtool extract PACKAGE ID ENTRY [FILE]: an archive entry's stored file written out.
class ExtractCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("extract"); }
    QString summary() const override { return QStringLiteral("write a file stored in an archive item"); }
    QString usage() const override;
    int execute(const QStringList& arguments, const CommandIo& io) override;
};

} // namespace nw::cli
