/*
 * Writes command output as UTF-8 after TerminalText escaping; printLine and error each add one
 * line feed.
 */
#include "Command.h"

#include "TerminalText.h"

namespace nw::cli {

void CommandIo::print(const QString& text) const
{
    out.write(escapeBidiControls(text).toUtf8());
}

void CommandIo::printLine(const QString& text) const
{
    out.write(escapeBidiControls(text).toUtf8() + '\n');
}

void CommandIo::error(const QString& text) const
{
    err.write(escapeControlCharacters(text, u"\n\t").toUtf8() + '\n');
}

} // namespace nw::cli
