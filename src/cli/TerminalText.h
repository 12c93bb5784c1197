#pragma once

#include <QString>
#include <QStringView>

namespace nw::cli {

// Texts from a package (item names, member names, contents) end up on a terminal, where a
// control character could move the cursor, retitle the window or worse, and a bidirectional
// embedding, override or isolate (U+202A to U+202E, U+2066 to U+2069) could make a text show
// other words than it holds.

// Every control character but the kept ones is written as \xHH, and every bidirectional control
// as \uHHHH.
QString escapeControlCharacters(const QString& text, QStringView kept = {});
// Only the bidirectional controls, as \uHHHH: everything nwtool prints goes through this.
QString escapeBidiControls(const QString& text);
// The bidirectional controls as HTML character references, which show as the characters
// themselves in a browser and as plain text on a terminal.
QString bidiControlsAsCharacterReferences(const QString& html);

} // namespace nw::cli
