#include "SourcePrinting.h"

#include "store/Package.h"
#include "types/syntax/SyntaxStorage.h"

namespace nw::cli {

int printSource(Package& package, const TNodeData& item, const PrintChoices& choices, const CommandIo& io)
{
    if (choices.storedForm)
        return printStoredMember(package, SyntaxStorage::memberName(item.ItemID), io);
    const SyntaxStorage::Content content = SyntaxStorage(package).ShowItem(item);
    if (!content.ok) {
        io.error(content.error);
        return ExitFailure;
    }
    // The text's lines are joined by LF; the last one gets its own, so an empty last line shows.
    if (!content.text.isEmpty())
        io.print(content.text + QLatin1Char('\n'));
    return ExitOk;
}

} // namespace nw::cli
