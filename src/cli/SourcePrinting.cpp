#include "SourcePrinting.h"

#include "TerminalText.h"

#include "store/Package.h"
#include "store/ProgramPaths.h"
#include "types/syntax/HighlighterFiles.h"
#include "types/syntax/SyntaxExport.h"
#include "types/syntax/SyntaxLanguages.h"
#include "types/syntax/SyntaxStorage.h"

namespace nw::cli {

namespace {

// The item's highlighting, as the editor would show it: the language of its record, from the
// definition beside the program; plain text when there is none, with a word on standard error
// when it cannot be read.
SyntaxStyler stylerFor(Package& package, const TNodeData& item, const CommandIo& io)
{
    const SyntaxLanguage& language = SyntaxLanguages::at(SyntaxStorage(package).ReadSynRecord(item.ItemID).HighLight);
    const QString name = QString::fromLatin1(language.name);
    QString problem;
    const std::optional<HighlightDefinition> definition = HighlighterFiles(programFolder()).definition(name, &problem);
    if (!problem.isEmpty())
        io.error(QStringLiteral("warning: %1").arg(problem));
    return SyntaxStyler(definition.value_or(HighlightDefinition::plain(name)));
}

} // namespace

int printSource(Package& package, const TNodeData& item, const PrintChoices& choices, const CommandIo& io)
{
    if (choices.storedForm)
        return printStoredMember(package, SyntaxStorage::memberName(item.ItemID), io);
    const SyntaxStorage::Content content = SyntaxStorage(package).ShowItem(item);
    if (!content.ok) {
        io.error(content.error);
        return ExitFailure;
    }
    if (choices.html) {
        // In HTML the bidirectional controls keep their meaning as references rather than
        // showing as escapes.
        io.print(bidiControlsAsCharacterReferences(SyntaxExport::html(content.text, stylerFor(package, item, io),
                                                                      item.Caption + QStringLiteral(" \u00B7 Syn v"))));
        return ExitOk;
    }
    // The text's lines are joined by LF; the last one gets its own, so an empty last line shows.
    if (!content.text.isEmpty())
        io.print(content.text + QLatin1Char('\n'));
    return ExitOk;
}

} // namespace nw::cli
