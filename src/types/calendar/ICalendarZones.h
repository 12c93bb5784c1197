#pragma once

// Time zones worked out once for all the rules that define them alike: libical expands a zone's
// changes over decades on its first conversion, and every repeating event carries the
// definitions of its zones in its own rule text.

#include <QByteArray>

#include <libical/ical.h>

#include <optional>
#include <vector>

namespace nw::icallib::detail {

struct DefinedZone
{
    QByteArray tzid;
    icaltimezone* zone = nullptr; // shared, never freed by the caller
};

// A rule text without the VTIMEZONEs directly inside its VCALENDAR, and the zones they define.
struct ZonesCut
{
    QByteArray rest;
    std::vector<DefinedZone> zones;
};

// nullopt when the text is not laid out as libical writes it, defines a zone twice or a zone
// that cannot be shared; it is then read whole.
std::optional<ZonesCut> cutZones(const QByteArray& text);

} // namespace nw::icallib::detail
