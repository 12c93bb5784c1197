#pragma once

#include "Command.h"

namespace nw::cli {

// nwtool ls PACKAGE: member names and sizes.
class LsCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("ls"); }
    QString summary() const override { return QStringLiteral("list the package's members and their sizes"); }
    QString usage() const override;
    int execute(const QStringList& arguments, const CommandIo& io) override;
};

// nwtool cat PACKAGE MEMBER: one member's bytes, decrypted, to standard output.
class CatCommand : public Command
{
public:
    QString name() const override { return QStringLiteral("cat"); }
    QString summary() const override { return QStringLiteral("write one member's bytes to standard output"); }
    QString usage() const override;
    int execute(const QStringList& arguments, const CommandIo& io) override;
};

} // namespace nw::cli
