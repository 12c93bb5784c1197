#pragma once

#include "ContactFile.h"

#include <QByteArray>

#include <vector>

namespace nw {

// vCard files, the address-book exchange format of phones, mail clients and other organisers.

// Every card of the bytes (versions 2.1, 3.0 and 4.0) with anything in it besides VERSION as one
// contact, in file order, also a card with no name; a card nested in a card (2.1 gives an agent
// so) is passed over with its lines. Values that follow no rule are read as far as they make
// sense. Refused, with a problem that names the line and no contacts: a card without END:VCARD,
// cards nested more than 8 deep, a logical line over 16 MB; and bytes with no card in them.
//
// What a contact has one of is taken from the first card line that gives it, with these choices:
// - FN is the caption; N gives surname and name. Neither fills the other: a formatted name says
//   nothing sure of which words are the surname, and a card of an e-mail address alone has that
//   address as its formatted name.
// - EMAIL: the most preferred (TYPE=PREF, or the lowest PREF=n) is the e-mail, the others follow
//   in the list in file order.
// - TEL goes to cell (CELL), fax (FAX), pager (PAGER) or else the land line; a number whose field
//   another took goes to the land line when no TEL claims that, and is dropped otherwise.
// - ADR: the HOME one, else the first; its street, extended address and post office box become
//   the lines of the address text.
// - BDAY as a full date; one without its year ("--0415") is no date of birth.
// - PHOTO when its bytes are inline (Base64 or a data: URI); a link to a picture is not fetched.
//   The type comes from the card (JPEG, PNG, GIF, BMP, TIFF, WEBP), else from the bytes.
// - IMPP (skype:, msn:, msnim:, icq:) and X-SKYPE, X-SKYPE-USERNAME, X-MSN, X-ICQ.
ContactFileRead readVCards(const QByteArray& bytes);

// Version 3.0 cards in UTF-8 without a byte order mark, as the reader above reads them back to the
// same contacts. FN is the caption, or without one the name and surname. Except for what the format cannot carry: with
// no photo the photo type, and an e-mail list without a first e-mail (the first of the list reads back as the e-mail).
// Messenger names go as X-SKYPE, X-MSN and X-ICQ only: programs that read IMPP too would show each twice.
QByteArray writeVCards(const std::vector<Contact>& contacts);

} // namespace nw
