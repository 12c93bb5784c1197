#pragma once

#include "Command.h"

#include "store/NodeData.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace nw {
class Package;
}

namespace nw::cli {

// What nwtool add's options give a new item.
struct ContentOptions
{
    std::optional<QString> fromFile;    // --from FILE
    std::optional<QString> highlighter; // --highlighter CAPTION
};

// The content they give it, in the form the item's kind stores.
struct ItemContent
{
    std::optional<QByteArray> documentRtf;
    std::optional<QString> sourceText;
    std::optional<int> highlighter; // a syntax item's position in the language list
};

// How nwtool add fills a new item of each kind: with ItemPrinters, the places in nwtool that
// tell the kinds apart. nullopt after an error was told: an option the kind does not take, a
// file that cannot be read.
std::optional<ItemContent> contentFor(qint32 itemType, const ContentOptions& options, const CommandIo& io);
// The content goes into the package with its next save, in one commit with the new item.
void stageContent(Package& package, const TNodeData& item, const ItemContent& content);
// The captions --highlighter takes, quoted, for messages and the usage text.
QString highlighterCaptions();

} // namespace nw::cli
