#pragma once

#include "Command.h"

#include "store/NodeData.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace nw {
class Package;
}

namespace nw::cli {

// What nwtool add's options give a new item.
struct ContentOptions
{
    QStringList fromFiles;              // --from FILE, as often as given
    std::optional<QString> highlighter; // --highlighter CAPTION
};

// The content they give it, in the form the item's kind stores.
struct ItemContent
{
    std::optional<QByteArray> documentRtf;
    std::optional<QString> sourceText;
    std::optional<int> highlighter; // a syntax item's position in the language list
    QStringList archiveFiles;       // an archive item's entries, copied rather than read
    QString catalogFolder;          // a catalog item's first group, scanned rather than read
};

// How nwtool add fills a new item of each kind: with ItemPrinters, the places in nwtool that
// tell the kinds apart. nullopt after an error was told: an option the kind does not take, a
// file that cannot be read.
std::optional<ItemContent> contentFor(qint32 itemType, const ContentOptions& options, const CommandIo& io);
// The content goes into the package with its next save, in one commit with the new item.
void stageContent(Package& package, const TNodeData& item, const ItemContent& content);
// Content that cannot wait in memory for the save (an archive item's files, of any size) is
// copied into the package now, its records staged for the save; a catalog's folder is scanned
// now, its catalog staged for the save. Gives what to print after the new item's ID (empty for
// nothing), or nullopt after telling the problem.
std::optional<QString> copyContentFiles(Package& package, const TNodeData& item, const ItemContent& content,
                                        const CommandIo& io);
// The captions --highlighter takes, quoted, for messages and the usage text.
QString highlighterCaptions();

} // namespace nw::cli
