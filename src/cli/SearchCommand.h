#pragma once

#include "Command.h"

namespace nw::cli {

// nwtool search PACKAGE TEXT: every place the text is found, one line each.
class SearchCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("search"); }
    QString summary() const override { return QStringLiteral("find a text in captions and item contents"); }
    QString usage() const override;
    int execute(const QStringList& arguments, const CommandIo& io) override;
};

} // namespace nw::cli
