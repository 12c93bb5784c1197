/*
 * Builds the displayed whole name from a contact's caption, or failing that from its first name
 * and surname.
 */
#include "ContactCaption.h"

namespace nw {

QString formattedName(const Contact& contact)
{
    if (!contact.caption.trimmed().isEmpty())
        return contact.caption;
    if (contact.name.isEmpty() || contact.surname.isEmpty())
        return contact.name + contact.surname;
    return contact.name + QLatin1Char(' ') + contact.surname;
}

} // namespace nw
