/*
 * Prints a contact item as label, tab and value lines. The contact part is loaded and the item's
 * contact read. The fixed fields follow in a set order with empty ones left out, then one line per
 * further e-mail and a photo line with the image type and size. Values pass through
 * escapeControlCharacters; the address first has its line breaks turned into a literal \n.
 */
#include "ContactPrinting.h"

#include "TerminalText.h"

#include "types/contacts/BirthDate.h"
#include "types/contacts/ContactAddress.h"
#include "types/contacts/ContactStorage.h"

namespace nw::cli {

namespace {

// A date of birth that birthDateFromText reads prints in ISO form yyyy-MM-dd; one it cannot read
// prints as stored.
QString dateOfBirthShown(const QString& stored)
{
    const QDate date = birthDateFromText(stored);
    return date.isValid() ? date.toString(Qt::ISODate) : stored;
}

} // namespace

int printContact(Package& package, const TNodeData& item, const PrintChoices&, const CommandIo& io)
{
    ContactStorage storage(package);
    if (const Outcome loaded = storage.LoadPart(); !loaded.ok) {
        io.error(loaded.error);
        return ExitFailure;
    }
    const Contact contact = storage.ShowItem(item).contact;
    QString address = addressText(contact);
    // Line breaks become backslash and n before escaping, so the whole address stays on its one
    // output line.
    address.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    const std::pair<const char*, QString> fields[] = {
        {"First Name", contact.name},
        {"Last Name", contact.surname},
        {"Date of Birth", dateOfBirthShown(contact.dateOfBirth)},
        {"E-mail", contact.email},
        {"Mobile", contact.cell},
        {"Phone", contact.landLine},
        {"Fax", contact.fax},
        {"ICQ", contact.icq},
        {"Msn", contact.msn},
        {"Skype", contact.skype},
        {"Pager", contact.pager},
        {"Country", contact.country},
        {"Province", contact.province},
        {"City", contact.city},
        {"Post Code", contact.postCode},
        {"Address", address},
    };
    // Fields are shown as they stand, but for the control characters a terminal would obey.
    QString text;
    for (const auto& [label, value] : fields) {
        // An empty field gives no line at all, so a contact with only a first name prints a single
        // line.
        if (!value.isEmpty())
            text += QString::fromLatin1(label) + QLatin1Char('\t') + escapeControlCharacters(value) + QLatin1Char('\n');
    }
    for (const QString& email : contact.emails)
        text += QStringLiteral("E-mail list\t") + escapeControlCharacters(email) + QLatin1Char('\n');
    // The photo line appears only when there is image data.
    if (!contact.image.isEmpty())
        text += QStringLiteral("Photo\t%1 %2\n").arg(contact.imageType).arg(contact.image.size());
    io.print(text);
    return ExitOk;
}

} // namespace nw::cli
