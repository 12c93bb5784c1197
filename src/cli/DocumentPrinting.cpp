#include "DocumentPrinting.h"

#include "TerminalText.h"

#include "store/Package.h"
#include "types/rich/RichStorage.h"
#include "types/rich/RtfReader.h"

namespace nw::cli {

namespace {

// Paragraphs each ended by LF, whatever line ends the text had. One pass: QString::replace of CR LF
// moves the rest of the text at every match.
QString paragraphs(QStringView text)
{
    QString shown;
    shown.reserve(text.size() + 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        const bool lineEnd = c == QLatin1Char('\r') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
        shown.append(lineEnd ? QChar(QLatin1Char('\n')) : c);
    }
    if (!shown.isEmpty() && !shown.endsWith(QLatin1Char('\n')))
        shown += QLatin1Char('\n');
    return shown;
}

} // namespace

int printDocument(Package& package, const TNodeData& item, const PrintChoices& choices, const CommandIo& io)
{
    if (choices.storedForm)
        return printStoredMember(package, RichStorage::memberName(item.ItemID), io);
    const RichStorage::Content content = RichStorage(package).ShowItem(item);
    if (!content.ok) {
        io.error(content.error);
        return ExitFailure;
    }
    QString text = content.text;
    if (!content.rtf.isEmpty())
        RtfReader::readText(content.rtf, text);
    // The text is for reading: what a terminal would obey is shown, not obeyed.
    io.print(escapeControlCharacters(paragraphs(text), u"\t\n"));
    return ExitOk;
}

} // namespace nw::cli
