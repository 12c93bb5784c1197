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
// The bytes are UTF-16 when they start with its byte order mark or with a NUL beside each of the
// first two letters; else UTF-8 (a mark dropped), value by value Windows-1252 where it is not.
//
// What a contact has one of is taken from the first card line that gives it, with these choices:
// - FN is the caption; N gives surname and name. Neither fills the other: a formatted name says
//   nothing sure of which words are the surname, and a card of an e-mail address alone has that
//   address as its formatted name. A card without FN goes by its first name and surname, as
//   the FN written for it says.
// - N's middle name, prefix and suffix, NICKNAME, ORG (company, then its other units as the
//   department), TITLE and UID, each the first that says something, every NOTE (joined one to a
//   line) and every URL of one line go to the contact's `more`; a further NICKNAME, ORG, TITLE
//   or UID is kept as it came.
// - The group of a property these take ("item1" of "item1.TEL") is kept with it, so that it goes
//   out with the labels of its group; a group with other characters than letters, digits and "-"
//   is not.
// - EMAIL: the most preferred (TYPE=PREF, or the lowest PREF=n) is the e-mail, the others follow
//   in the list in file order; their types are kept beside them.
// - TEL: home and untyped numbers first, then work ones, each to cell (CELL), fax (FAX), pager
//   (PAGER) or else the land line while that field is free, with its types; the others are kept
//   as further numbers with theirs, the first of them in the land line when that stays free.
// - ADR: the HOME one, else the first that is not WORK, else the first WORK one, is the record's
//   address (its street, extended address and post office box the lines of the address text),
//   with its types; the first WORK one it did not take is the work address.
// - The first BDAY with a full date; one without its year ("--0415") is no date of birth.
// - The first PHOTO whose bytes are inline (Base64 or a data: URI); a link to a picture is not
//   fetched. The type comes from the card (JPEG, PNG, GIF, BMP, TIFF, WEBP), else from the bytes.
// - IMPP (skype:, msn:, msnim:, icq:) and X-SKYPE, X-SKYPE-USERNAME, X-MSN, X-ICQ: the first
//   name of each messenger.
// - Every other property (X- ones, further addresses, other messengers, the labels of grouped
//   properties, a birthday without its year, a picture by link, further names of a messenger)
//   is kept as its line came, except VERSION and PRODID, which are the writer's, and N, FN,
//   EMAIL, TEL and NOTE, which say nothing beyond what was read.
ContactFileRead readVCards(const QByteArray& bytes);

// Version 3.0 cards in UTF-8 without a byte order mark, as the reader above reads them back to the
// same contacts. FN is the caption, or without one the name and surname; numbers, addresses and
// e-mails carry their kept types (the record's fields without them as home numbers, cell, pager
// and home address), and the kept properties follow the others as they came. Except for what the
// format cannot carry: with no photo the photo type, and an e-mail list without a first e-mail
// (the first of the list reads back as the e-mail). Messenger names go as X-SKYPE, X-MSN and
// X-ICQ only: programs that read IMPP too would show each twice.
QByteArray writeVCards(const std::vector<Contact>& contacts);

} // namespace nw
