#include "Command.h"

#include "TerminalText.h"

namespace nw::cli {

void CommandIo::error(const QString& text) const
{
    err.write(escapeControlCharacters(text, u"\n\t").toUtf8() + '\n');
}

} // namespace nw::cli
