#pragma once

#include "PackageCommand.h"

#include "store/NodeData.h"

#include <optional>

namespace nw::cli {

// The item an item command works on, found in the package its shared steps opened.
struct ItemContext
{
    const PackageContext& package;
    qint32 itemId;
    // Always there, but where the command takes the top level (ID 0), or a parent it leaves to
    // its own step to find.
    std::optional<TNodeData> item;
};

// A package command on the item whose ID is its second argument (nwtool show PACKAGE ID ...).
// Past the package's steps it finds the item and applies the one access rule before anything of
// the item, its kind included, is told or changed.
class ItemCommand : public PackageCommand
{
protected:
    enum class Lookup
    {
        Item,        // the ID names an item that must exist
        ParentOrTop, // 0 names the top level, an ID no item has is left to the command; none below 0
    };
    virtual Lookup lookup() const { return Lookup::Item; }
    // The command's arguments beyond PACKAGE ID, checked after the ID; false after telling what
    // is wrong.
    virtual bool readItemArguments(const CommandOptions& options, const CommandIo& io);
    // The access rule: false after telling why the item, or one above it, is out of reach.
    virtual bool mayUse(const ItemContext& context, const CommandIo& io);
    virtual int executeOnItem(const ItemContext& context, const CommandIo& io) = 0;

private:
    bool readArguments(const CommandOptions& options, const CommandIo& io) final;
    int executeOnPackage(const PackageContext& context, const CommandIo& io) final;

    qint32 itemId_ = 0;
};

// An ID argument as the commands read it; nullopt after telling that it is none.
std::optional<qint32> idArgument(const QString& command, const QString& text, const QString& what, const CommandIo& io);

} // namespace nw::cli
