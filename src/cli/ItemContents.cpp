/*
 * Turns the --from and --highlighter options of nwtool add into an ItemContent for the new item's
 * kind, then writes that content in two ways. contentFor checks the options against the type and
 * reads files up front. stageContent puts document and syntax content into the package for its
 * next save, and copyContentFiles adds archive entries or scans a catalog folder. Each problem is
 * told through io and gives nullopt, so the caller can stop before anything is changed.
 */
#include "ItemContents.h"

#include "ArchiveEntries.h"
#include "CatalogScanning.h"

#include "store/ItemKinds.h"
#include "types/common/ExchangeFile.h"
#include "types/rich/DocumentFileContent.h"
#include "types/rich/RichStorage.h"
#include "types/syntax/SyntaxLanguages.h"
#include "types/syntax/SyntaxStorage.h"

#include <QFile>

namespace nw::cli {

namespace {

// The file as the document editor would store it.
std::optional<QByteArray> documentContentFromFile(const QString& path, const CommandIo& io)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        io.error(QStringLiteral("%1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    QString warning;
    // A warning does not stop the read: the converted RTF is still used.
    QByteArray rtf = documentRtfOfFile(file.readAll(), &warning);
    if (!warning.isEmpty())
        io.error(QStringLiteral("%1: warning: %2").arg(path, warning));
    return rtf;
}

std::optional<ItemContent> documentContent(const ContentOptions& options, const CommandIo& io)
{
    ItemContent content;
    // Without --from, documentRtf stays empty, and stageContent stores no document.
    if (!options.fromFiles.isEmpty()) {
        content.documentRtf = documentContentFromFile(options.fromFiles.first(), io);
        if (!content.documentRtf)
            return std::nullopt;
    }
    return content;
}

// The text as UTF-8, or Windows-1252 when it is not valid UTF-8; the language from the caption,
// or else from the file's extension.
std::optional<ItemContent> sourceContent(const ContentOptions& options, const CommandIo& io)
{
    ItemContent content;
    if (options.highlighter) {
        // The caption is matched as given. An unknown caption produces an error that lists every
        // known caption.
        content.highlighter = SyntaxLanguages::positionOfCaption(*options.highlighter);
        if (!content.highlighter) {
            io.error(QStringLiteral("nwtool add: unknown highlighter \"%1\"; one of %2")
                         .arg(*options.highlighter, highlighterCaptions()));
            return std::nullopt;
        }
    }
    if (options.fromFiles.isEmpty())
        return content;
    const QString& file = options.fromFiles.first();
    QString problem;
    content.sourceText = readExchangeText(file, problem);
    if (!content.sourceText) {
        io.error(problem);
        return std::nullopt;
    }
    // An explicit --highlighter wins over the language guessed from the file's extension.
    if (!content.highlighter)
        content.highlighter = SyntaxLanguages::positionForFile(file);
    return content;
}

std::optional<ItemContent> archiveContent(const ContentOptions& options, const CommandIo& io)
{
    // The whole list is checked before any file is copied. The copying itself happens later, in
    // copyContentFiles.
    if (!checkArchiveSources(options.fromFiles, io))
        return std::nullopt;
    ItemContent content;
    content.archiveFiles = options.fromFiles;
    return content;
}

std::optional<ItemContent> catalogContent(const ContentOptions& options, const CommandIo& io)
{
    ItemContent content;
    if (options.fromFiles.isEmpty())
        return content;
    // Only a folder that passes this check is kept for the scan in copyContentFiles.
    if (!checkCatalogFolder(options.fromFiles.first(), io))
        return std::nullopt;
    content.catalogFolder = options.fromFiles.first();
    return content;
}

} // namespace

QString highlighterCaptions()
{
    QStringList captions;
    for (int position = 0; position < SyntaxLanguages::count; ++position)
        captions << QLatin1Char('"') + QString::fromLatin1(SyntaxLanguages::at(position).caption) + QLatin1Char('"');
    return captions.join(QStringLiteral(", "));
}

std::optional<ItemContent> contentFor(qint32 itemType, const ContentOptions& options, const CommandIo& io)
{
    // These two checks apply to every type, so they run before the switch on the type.
    if (options.highlighter && itemType != SyntaxItem) {
        io.error(QStringLiteral("nwtool add: --highlighter is for \"Syntax Highlighter\" items"));
        return std::nullopt;
    }
    if (options.fromFiles.size() > 1 && itemType != ArchiveItem) {
        io.error(QStringLiteral("nwtool add: only an \"Archive\" item takes more than one --from"));
        return std::nullopt;
    }
    switch (itemType) {
    case DocumentItem:
        return documentContent(options, io);
    case SyntaxItem:
        return sourceContent(options, io);
    case ArchiveItem:
        return archiveContent(options, io);
    case CatalogItem:
        return catalogContent(options, io);
    default:
        break;
    }
    // A type with no content of its own takes no --from. Without --from, such a type gets an empty
    // ItemContent.
    if (!options.fromFiles.isEmpty()) {
        io.error(QStringLiteral("nwtool add: --from gives a document's or a syntax item's content, an archive's "
                                "files or a catalog's folder; the type must be \"Document\", \"Syntax "
                                "Highlighter\", \"Archive\" or \"Catalog\""));
        return std::nullopt;
    }
    return ItemContent();
}

void stageContent(Package& package, const TNodeData& item, const ItemContent& content)
{
    if (content.documentRtf)
        RichStorage(package).storeItemWithNextSave(item, *content.documentRtf, 0, 0);
    if (content.sourceText)
        SyntaxStorage(package).storeItemWithNextSave(item, *content.sourceText);
    // A highlighter given without a file still replaces the item's syntax record.
    if (content.highlighter)
        SyntaxStorage(package).replaceRecord(item.ItemID, *content.highlighter);
}

std::optional<QString> copyContentFiles(Package& package, const TNodeData& item, const ItemContent& content,
                                        const CommandIo& io)
{
    // A failed archive copy gives nullopt. Success with no catalog folder gives an empty string.
    if (!content.archiveFiles.isEmpty() && !addArchiveEntries(package, item.ItemID, content.archiveFiles, io))
        return std::nullopt;
    if (!content.catalogFolder.isEmpty())
        return scanIntoCatalog(package, item, content.catalogFolder, io);
    return QString();
}

} // namespace nw::cli
