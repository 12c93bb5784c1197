#pragma once

#include <QString>

namespace nw {

struct Contact;

// The address as other programs exchange it: plain text, lines joined by "\n". An address whose
// RTF does not read gives an empty text.
QString addressText(const Contact& contact);
// Replaces the address with the plain text (lines split at "\r\n", "\r" or "\n").
void setAddressText(Contact& contact, const QString& text);

} // namespace nw
