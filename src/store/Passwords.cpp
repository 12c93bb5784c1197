#include "Passwords.h"

#include "Ciphers.h"
#include "CodePage.h"

namespace nw {

QString storedPasswordFor(const QString& plainPassword, const QString& passPhrase)
{
    if (plainPassword.isEmpty())
        return QString();
    return EncipherPassword(plainPassword, passPhrase);
}

bool passwordMatches(const QString& storedPassword, const QString& typed, const QString& passPhrase)
{
    // An empty password is never enciphered, so an empty answer opens no protected item, even
    // one whose stored form is damaged and deciphers to nothing.
    if (typed.isEmpty())
        return storedPassword.isEmpty();
    return DecipherPassword(storedPassword, passPhrase) == typed;
}

bool isStorablePassword(const QString& plainPassword)
{
    return fitsCodePage(plainPassword);
}

} // namespace nw
