// The vCard reader on any bytes. Contacts that read must write cards that read back to the same
// contacts, and writing those must give the same bytes again: a difference is a field the writer
// cannot carry or the reader takes in two ways.
#include "FuzzGuiApplication.h"
#include "FuzzSupport.h"

#include "types/contacts/ContactAddress.h"
#include "types/contacts/VCard.h"

#include <cstdlib>

namespace {

// The address is compared as its text: its RTF is made from the text anew on each reading.
bool sameContact(nw::Contact left, nw::Contact right)
{
    if (nw::addressText(left) != nw::addressText(right))
        return false;
    left.addressRtf.clear();
    right.addressRtf.clear();
    return left == right;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    nw::fuzz::silenceQtMessages();
    // The RTF writer and reader need fonts, hence a QGuiApplication.
    nw::fuzz::startGuiApplication(argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const nw::ContactFileRead read = nw::readVCards(nw::fuzz::inputBytes(data, size));
    if (!read.ok()) {
        if (!read.contacts.empty())
            std::abort(); // a refused file gives no contacts
        return 0;
    }
    if (read.contacts.empty())
        std::abort(); // a file that reads has at least the card that made it read

    const QByteArray written = nw::writeVCards(read.contacts);
    const nw::ContactFileRead again = nw::readVCards(written);
    if (!again.ok() || again.contacts.size() != read.contacts.size())
        std::abort();
    for (std::size_t i = 0; i < read.contacts.size(); ++i) {
        if (!sameContact(read.contacts[i], again.contacts[i]))
            std::abort();
    }
    if (nw::writeVCards(again.contacts) != written)
        std::abort();
    return 0;
}
