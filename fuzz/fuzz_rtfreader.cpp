// The RTF reader on any bytes, in its three forms: into a document, as text alone, into an
// outline. The text alone must be the document's shown text (tables as rows of cells, list items
// with their numbers); a difference is a fault of one of them.
#include "FuzzGuiApplication.h"
#include "FuzzSupport.h"

#include "types/rich/RichExport.h"
#include "types/rich/RichOutline.h"
#include "types/rich/RtfReader.h"

#include <QTextDocument>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    nw::fuzz::silenceQtMessages();
    nw::fuzz::startGuiApplication(argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray rtf = nw::fuzz::inputBytes(data, size);
    QTextDocument document;
    QString warning;
    const bool read = nw::RtfReader::read(rtf, document, &warning);

    QString text;
    if (nw::RtfReader::readText(rtf, text) != read || (read && text != nw::shownText(document)))
        std::abort();

    nw::RichOutline outline;
    nw::RtfReader::readOutline(rtf, outline);
    return 0;
}
