#pragma once

#include "Command.h"

namespace nw::cli {

// nwtool import PACKAGE PARENT FILE: one contact item per row of a CSV file or card of a vCard
// file.
class ImportCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("import"); }
    QString summary() const override { return QStringLiteral("add contacts from a CSV or vCard file"); }
    QString usage() const override;
    int execute(const QStringList& arguments, const CommandIo& io) override;
};

} // namespace nw::cli
