/*
 * Wraps the libical calls shared by the calendar files, turning libical's values into Qt ones.
 * Parsing, walking components and properties, reading a property's time and resolving its TZID
 * into a Zone feed toLocal, toWallTime and fromLocal, which convert between libical's wall-clock
 * times and the user's local QDateTime. ruleParts ties these together for rule texts: it may first
 * cut the VTIMEZONEs out and keep their shared zones, then parses, and it splits the first
 * calendar into a master and its overrides. The tree belongs to RuleParts::root, and every raw
 * pointer in RuleParts points into it, so they are valid only while root lives.
 */
#include "ICalendarLibSupport.h"

#include "ICalendarZones.h"

#include <algorithm>

namespace nw::icallib::detail {

QString text(const char* value)
{
    // A null pointer gives a null QString, not an error.
    return value ? QString::fromUtf8(value) : QString();
}

QString takeText(char* value)
{
    const QString result = text(value);
    // The text is copied into the QString before the buffer is freed, so the result never points
    // into freed memory.
    icalmemory_free_buffer(value);
    return result;
}

ComponentPtr parse(const QByteArray& bytes)
{
    // The static lambda runs once, on the first parse, so errors are made non-fatal before libical
    // reads any text.
    static const bool quiet = [] {
        icalerror_set_errors_are_fatal(0);
        return true;
    }();
    Q_UNUSED(quiet);
    return ComponentPtr(icalparser_parse_string(bytes.constData()));
}

std::vector<icalcomponent*> children(icalcomponent* parent, icalcomponent_kind kind)
{
    std::vector<icalcomponent*> found;
    // The whole list is gathered before the caller acts on it. libical keeps the iteration
    // position in the parent, and callers such as replaceProperty remove items while they loop
    // over the vector.
    for (icalcomponent* child = icalcomponent_get_first_component(parent, kind); child;
         child = icalcomponent_get_next_component(parent, kind))
        found.push_back(child);
    return found;
}

std::vector<icalproperty*> properties(icalcomponent* component, icalproperty_kind kind)
{
    std::vector<icalproperty*> found;
    for (icalproperty* property = icalcomponent_get_first_property(component, kind); property;
         property = icalcomponent_get_next_property(component, kind))
        found.push_back(property);
    return found;
}

std::vector<icalcomponent*> calendarsOf(icalcomponent* root)
{
    if (!root)
        return {};
    if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT)
        return {root};
    if (icalcomponent_isa(root) == ICAL_XROOT_COMPONENT)
        return children(root, ICAL_VCALENDAR_COMPONENT);
    // Any other root, such as a bare VEVENT, counts as no calendar.
    return {};
}

QString tzidOf(icalproperty* property)
{
    icalparameter* parameter = property ? icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) : nullptr;
    // Only the first TZID parameter is read. A property without one gives an empty string.
    return parameter ? text(icalparameter_get_tzid(parameter)) : QString();
}

namespace {

// An Olson name Qt knows in the TZID, also behind a path prefix.
QTimeZone olsonZoneIn(const QString& tzid)
{
    // The longest name is tried first, then leading parts are dropped one at a time.
    // "/mozilla.org/20070129_1/Europe/Berlin" splits into four parts and is found as
    // "Europe/Berlin" on the third try.
    QStringList parts = tzid.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    while (!parts.isEmpty()) {
        const QByteArray name = parts.join(QLatin1Char('/')).toUtf8();
        if (QTimeZone::isTimeZoneIdAvailable(name))
            return QTimeZone(name);
        parts.removeFirst();
    }
    return {};
}

// The zone of a TZID, given the VTIMEZONE the calendar defines for it (nullptr: none).
Zone zoneNamed(const QString& tzid, icaltimezone* defined)
{
    Zone zone;
    zone.vtimezone = defined;
    // A VTIMEZONE the calendar defines wins without any Olson lookup. An empty TZID gives an empty
    // Zone, which toLocal treats as floating.
    if (tzid.isEmpty() || zone.vtimezone)
        return zone;
    zone.olson = olsonZoneIn(tzid);
    // The TZID is kept only as text. toLocal then falls through to the floating case.
    if (!zone.olson.isValid())
        zone.unknown = tzid;
    return zone;
}

} // namespace

Zone zoneOf(icalproperty* property, icalcomponent* calendar)
{
    const QString tzid = tzidOf(property);
    // Without a calendar no VTIMEZONE can be looked up, so only an Olson name can resolve the
    // TZID.
    if (tzid.isEmpty() || !calendar)
        return zoneNamed(tzid, nullptr);
    return zoneNamed(tzid, icalcomponent_get_timezone(calendar, tzid.toUtf8().constData()));
}

Zone zoneOf(icalproperty* property, const RuleParts& parts)
{
    const QString tzid = tzidOf(property);
    if (tzid.isEmpty())
        return zoneNamed(tzid, nullptr);
    const QByteArray name = tzid.toUtf8();
    // These are the zones cut out of the text when it was read for following. The calendar no
    // longer holds those VTIMEZONEs, so the TZID must be matched here by exact bytes first.
    for (const auto& [defined, zone] : parts.zones) {
        if (defined == name)
            return zoneNamed(tzid, zone);
    }
    return zoneOf(property, parts.calendar);
}

namespace {

QString ianaNameOf(const QString& tzid, icalcomponent* calendar)
{
    // The order is an Olson name, then a Windows name, then the location of the calendar's own
    // VTIMEZONE. An empty result tells the writer to use the system's zone.
    if (const QTimeZone olson = olsonZoneIn(tzid); olson.isValid())
        return QString::fromUtf8(olson.id());
    // Mail clients name zones as Windows does ("W. Europe Standard Time").
    if (const QByteArray windows = QTimeZone::windowsIdToDefaultIanaId(tzid.toUtf8()); !windows.isEmpty())
        return QString::fromUtf8(windows);
    icaltimezone* own = calendar ? icalcomponent_get_timezone(calendar, tzid.toUtf8().constData()) : nullptr;
    if (const char* location = own ? icaltimezone_get_location(own) : nullptr) {
        if (QTimeZone::isTimeZoneIdAvailable(location))
            return QString::fromUtf8(location);
    }
    return {};
}

} // namespace

QString zoneNameOf(icalproperty* property, icalcomponent* calendar, QHash<QString, QString>* known)
{
    const std::optional<icaltimetype> time = timeValue(property);
    if (!time || time->is_date)
        return {};
    if (icaltime_is_utc(*time))
        return QStringLiteral("UTC");
    const QString tzid = tzidOf(property);
    if (tzid.isEmpty())
        return QStringLiteral("floating");
    if (!known)
        return ianaNameOf(tzid, calendar);
    // Empty results are stored as well, so a TZID that cannot be named is looked up only once per
    // calendar.
    auto found = known->constFind(tzid);
    if (found == known->cend())
        found = known->insert(tzid, ianaNameOf(tzid, calendar));
    return *found;
}

icaltimetype icalTime(const QDateTime& moment, bool date)
{
    // Only the fields of `moment` are copied, with no conversion. The zone stays null, so the
    // result is a floating time, and its time of day stays zero for a date.
    icaltimetype time = icaltime_null_time();
    time.year = moment.date().year();
    time.month = moment.date().month();
    time.day = moment.date().day();
    time.is_date = date ? 1 : 0;
    if (!date) {
        time.hour = moment.time().hour();
        time.minute = moment.time().minute();
        time.second = moment.time().second();
    }
    return time;
}

QDateTime plainMoment(const icaltimetype& time, Qt::TimeSpec timeSpec)
{
    // A DATE becomes midnight in local time whatever `timeSpec` asks for.
    const QDate date(time.year, time.month, time.day);
    if (time.is_date)
        return QDateTime(date, QTime(0, 0));
    // A leap second (60) is taken as the second before it.
    return QDateTime(date, QTime(time.hour, time.minute, std::min(time.second, 59)), timeSpec);
}

QDateTime toLocal(const icaltimetype& time, const Zone& zone)
{
    if (time.is_date)
        return plainMoment(time, Qt::LocalTime);
    if (icaltime_is_utc(time))
        return plainMoment(time, Qt::UTC).toLocalTime();
    if (zone.vtimezone) {
        // The copy's zone pointer is cleared so that its fields count as a plain wall time of the
        // VTIMEZONE. They are then turned into UTC and handed to Qt to convert to local time.
        icaltimetype converted = time;
        converted.zone = nullptr;
        icaltimezone_convert_time(&converted, zone.vtimezone, icaltimezone_get_utc_timezone());
        return plainMoment(converted, Qt::UTC).toLocalTime();
    }
    if (zone.olson.isValid()) {
        // Only the date and time fields are used, rebuilt in the Olson zone. For example, 09:00 in
        // a zone at UTC+2 becomes 08:00 for a user at UTC+1.
        const QDateTime zoned = plainMoment(time, Qt::LocalTime);
        return QDateTime(zoned.date(), zoned.time(), zone.olson).toLocalTime();
    }
    // A missing or unknown zone leaves the time floating, read as it is written.
    return plainMoment(time, Qt::LocalTime);
}

icaltimetype toWallTime(const icaltimetype& utc, const Zone& zone)
{
    icaltimetype wall = utc;
    if (zone.vtimezone) {
        icaltimezone_convert_time(&wall, icaltimezone_get_utc_timezone(), zone.vtimezone);
    } else {
        const QDateTime moment = plainMoment(utc, Qt::UTC);
        // With neither zone, the time becomes the system's local wall time.
        wall = icalTime(zone.olson.isValid() ? moment.toTimeZone(zone.olson) : moment.toLocalTime(), false);
    }
    // The zone pointer is cleared so that the value is written as a bare wall time. Callers add
    // the TZID themselves.
    wall.zone = nullptr;
    return wall;
}

icaltimetype fromLocal(const QDateTime& local, const Zone& zone, bool date)
{
    if (date)
        return icalTime(local, true);
    // The moment goes through UTC into the zone's wall time. With no zone, its local fields are
    // written as they are, as a floating time.
    if (zone.vtimezone || zone.olson.isValid())
        return toWallTime(icalTime(local.toUTC(), false), zone);
    return icalTime(local, false);
}

std::optional<icaltimetype> timeValue(icalproperty* property)
{
    const icalvalue* value = property ? icalproperty_get_value(property) : nullptr;
    if (!value)
        return std::nullopt;
    icaltimetype time;
    // Other value types, such as an RDATE's PERIOD, give nullopt.
    if (icalvalue_isa(value) == ICAL_DATE_VALUE)
        time = icalvalue_get_date(value);
    else if (icalvalue_isa(value) == ICAL_DATETIME_VALUE)
        time = icalvalue_get_datetime(value);
    else
        return std::nullopt;
    // A date Qt cannot form, such as February 30, counts as unreadable.
    if (icaltime_is_null_time(time) || !QDate(time.year, time.month, time.day).isValid())
        return std::nullopt;
    return time;
}

icalproperty* timePropertyLike(icalproperty* (*make)(icaltimetype), icalproperty* from)
{
    const std::optional<icaltimetype> time = timeValue(from);
    // This dereference needs the precondition that `from` holds a readable time.
    icaltimetype value = *time;
    // A UTC value keeps its zone so that it is written with "Z". Any other value becomes a wall
    // time that the TZID parameter below qualifies.
    if (!icaltime_is_utc(value))
        value.zone = nullptr;
    icalproperty* property = make(value);
    if (value.is_date)
        icalproperty_add_parameter(property, icalparameter_new_value(ICAL_VALUE_DATE));
    if (const QString tzid = tzidOf(from); !tzid.isEmpty() && !icaltime_is_utc(*time))
        icalproperty_add_parameter(property, icalparameter_new_tzid(tzid.toUtf8().constData()));
    return property;
}

RuleParts ruleParts(const QString& rule, RuleUse use)
{
    RuleParts parts;
    QByteArray text = rule.toUtf8();
    // Only when the rule is read for following are the VTIMEZONEs cut out before parsing. Editing
    // keeps them in the tree, so they are written out again.
    if (use == RuleUse::Following) {
        if (std::optional<ZonesCut> cut = cutZones(text)) {
            text = std::move(cut->rest);
            for (const DefinedZone& defined : cut->zones)
                parts.zones.emplace_back(defined.tzid, defined.zone);
        }
    }
    parts.root = parse(text);
    const std::vector<icalcomponent*> calendars = calendarsOf(parts.root.get());
    // A text with no calendar leaves calendar and master null. Every caller checks master before
    // using it.
    if (calendars.empty())
        return parts;
    // Only the first calendar is read. Later ones are ignored.
    parts.calendar = calendars.front();
    for (icalcomponent* event : children(parts.calendar, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(event);
        if (kind != ICAL_VEVENT_COMPONENT && kind != ICAL_VTODO_COMPONENT)
            continue;
        // The first VEVENT or VTODO without a RECURRENCE-ID becomes the master. Any later one is
        // neither master nor override.
        if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY))
            parts.overrides.push_back(event);
        else if (!parts.master)
            parts.master = event;
    }
    return parts;
}

} // namespace nw::icallib::detail
