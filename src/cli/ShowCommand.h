#pragma once

#include "Command.h"

namespace nw::cli {

// nwtool show PACKAGE ID: a document item's text, or with --rtf its member as stored.
class ShowCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("show"); }
    QString summary() const override { return QStringLiteral("print an item's content"); }
    QString usage() const override;
    int execute(const QStringList& arguments, const CommandIo& io) override;
};

} // namespace nw::cli
