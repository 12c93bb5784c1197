#pragma once

#include "ItemCommand.h"

namespace nw::cli {

// nwtool show PACKAGE ID: a document item's text, or with --rtf its member as stored.
class ShowCommand : public ItemCommand
{
public:
    QString name() const override { return QStringLiteral("show"); }
    QString summary() const override { return QStringLiteral("print an item's content"); }
    QString usage() const override;

private:
    Shape shape() const override;
    int executeOnItem(const ItemContext& context, const CommandIo& io) override;
};

} // namespace nw::cli
