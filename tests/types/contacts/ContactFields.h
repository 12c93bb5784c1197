#pragma once

#include "types/contacts/ContactAddress.h"
#include "types/contacts/ContactStorage.h"

#include <QList>
#include <QStringList>

#include <vector>

namespace nw::test {

// The fields a contact has, "field=value" for each that is not empty, in the order of Contact;
// the address as its plain text, the photo as its type and bytes in hex. One list reads more
// easily in a table than a Contact does, and a difference names its field.
inline QStringList filled(const Contact& contact)
{
    const std::pair<const char*, QString> fields[] = {
        {"name", contact.name},
        {"surname", contact.surname},
        {"dateOfBirth", contact.dateOfBirth},
        {"email", contact.email},
        {"cell", contact.cell},
        {"landLine", contact.landLine},
        {"fax", contact.fax},
        {"icq", contact.icq},
        {"msn", contact.msn},
        {"skype", contact.skype},
        {"pager", contact.pager},
        {"country", contact.country},
        {"province", contact.province},
        {"city", contact.city},
        {"postCode", contact.postCode},
        {"address", addressText(contact)},
        {"image", contact.image.isEmpty() ? QString() : contact.imageType + u' ' + contact.image.toHex()},
        {"emails", contact.emails.join(u'|')},
    };
    QStringList shown;
    for (const auto& [name, value] : fields) {
        if (!value.isEmpty())
            shown << QLatin1StringView(name) + u'=' + value;
    }
    return shown;
}

inline QList<QStringList> filled(const std::vector<Contact>& contacts)
{
    QList<QStringList> shown;
    for (const Contact& contact : contacts)
        shown << filled(contact);
    return shown;
}

} // namespace nw::test
