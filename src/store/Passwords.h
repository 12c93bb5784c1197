#pragma once

#include <QString>

namespace nw {

// The stored form of an item password: empty for an unprotected item, otherwise the password
// enciphered under the pass phrase. An empty password is never enciphered.
QString storedPasswordFor(const QString& plainPassword, const QString& passPhrase);

// Compares exactly (case matters) with the deciphered stored password. An empty typed password
// matches only an empty stored one: a stored form that deciphers to nothing (damaged Base64)
// opens for no answer.
bool passwordMatches(const QString& storedPassword, const QString& typed, const QString& passPhrase);

// A password that Windows-1252 cannot hold would be stored as something else than was typed;
// such a password is refused before it is set.
bool isStorablePassword(const QString& plainPassword);

} // namespace nw
