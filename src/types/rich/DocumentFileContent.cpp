#include "DocumentFileContent.h"

#include "RichOutline.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include "store/CodePage.h"

#include <QTextDocument>

namespace nw {

QByteArray documentRtfOfFile(const QByteArray& bytes, QString* warning)
{
    if (warning)
        warning->clear();
    // Qt's document takes seconds to fill with a million paragraphs; the outline and the direct
    // text writer give the same bytes without it.
    QTextDocument document;
    if (looksLikeRtf(bytes)) {
        RichOutline outline;
        if (RtfReader::readOutline(bytes, outline))
            return RtfWriter::write(outline, document);
        RtfReader::read(bytes, document, warning);
        return RtfWriter::write(document);
    }
    const QString text = isValidUtf8(bytes) ? QString::fromUtf8(bytes) : fromCodePage(bytes);
    return RtfWriter::writePlainText(text, document.defaultFont());
}

} // namespace nw
