/*
 * Writes a VCALENDAR from WriteComponents. componentsOf turns each entry into a VEVENT or VTODO.
 * An entry with a full rule gets its schedule cloned from that rule, with overrides cloned under
 * the entry's UID and the rule's VTIMEZONEs gathered. Any other entry gets DTSTART, DTEND or DUE,
 * RRULE, EXDATE and RDATE written in a WrittenZone: a libical built-in zone, else UTC, else
 * floating. addZones then adds one VTIMEZONE for each TZID the made components use, taking the
 * rule's own definition or a truncated built-in one, and frees the rule zones left unused. The
 * calendar takes ownership of every component added to it and is itself freed through
 * ComponentPtr.
 */
#include "ICalendarLib.h"

#include "ICalendarLibSupport.h"

#include <QMap>

#include <algorithm>
#include <climits>

namespace nw::icallib {

using namespace detail;

namespace {

// How the times of one component are written.
struct WrittenZone
{
    // Set only for a zone that both Qt and libical know; also the TZID parameter written on each
    // time.
    QString tzid; // empty: UTC or floating
    QTimeZone zone;
    bool utc = false;
};

// An exact, case-sensitive match against these names.
bool isUtcName(const QString& name)
{
    return name == QLatin1String("UTC") || name == QLatin1String("Etc/UTC") || name == QLatin1String("GMT") ||
           name == QLatin1String("Etc/GMT") || name == QLatin1String("Universal") || name == QLatin1String("Zulu");
}

// The entry's zone when libical knows it (it writes its VTIMEZONE), else UTC; floating only for
// an entry that came floating.
WrittenZone writtenZone(const QString& zone)
{
    WrittenZone written;
    // Floating keeps all fields empty and utc false, so times are written with no zone.
    if (zone == QLatin1String("floating"))
        return written;
    // An empty zone means the system zone.
    const QString name = zone.isEmpty() ? QString::fromUtf8(QTimeZone::systemTimeZoneId()) : zone;
    // UTC is the fallback: it is used for a UTC alias, for a name Qt does not know and for a name
    // without a libical built-in.
    written.utc = true;
    if (isUtcName(name) || !QTimeZone::isTimeZoneIdAvailable(name.toUtf8()) ||
        !icaltimezone_get_builtin_timezone(name.toUtf8().constData()))
        return written;
    written.utc = false;
    written.tzid = name;
    written.zone = QTimeZone(name.toUtf8());
    return written;
}

// make builds the property from the time. A date gets VALUE=DATE, UTC gets the time converted to
// UTC, and a named zone gets the wall time in that zone plus a TZID parameter. A floating time is
// written unchanged.
icalproperty* timeProperty(icalproperty* (*make)(icaltimetype), const QDateTime& local, bool date,
                           const WrittenZone& zone)
{
    icaltimetype time;
    if (date) {
        time = icalTime(local, true);
    } else if (zone.utc) {
        time = icalTime(local.toUTC(), false);
        time.zone = icaltimezone_get_utc_timezone();
    } else {
        time = icalTime(zone.zone.isValid() ? local.toTimeZone(zone.zone) : local, false);
    }
    icalproperty* property = make(time);
    if (date)
        icalproperty_add_parameter(property, icalparameter_new_value(ICAL_VALUE_DATE));
    else if (!zone.tzid.isEmpty())
        icalproperty_add_parameter(property, icalparameter_new_tzid(zone.tzid.toUtf8().constData()));
    return property;
}

// Wraps a libical constructor so that it fits the signature timeProperty expects for make.
icalproperty* exdateProperty(icaltimetype time)
{
    return icalproperty_new_exdate(time);
}

icalproperty* rdateProperty(icaltimetype time)
{
    icaldatetimeperiodtype value;
    value.time = time;
    // A null period makes the RDATE a plain date-time value.
    value.period = icalperiodtype_null_period();
    return icalproperty_new_rdate(value);
}

icalproperty* ruleProperty(const WriteComponent& written, const WrittenZone& zone)
{
    icalrecurrencetype rule;
    icalrecurrencetype_clear(&rule);
    rule.freq = icalrecur_string_to_freq(written.frequency.toLatin1().constData());
    // The field is a short, so 0 becomes 1 and 40000 becomes 32767.
    rule.interval = short(std::clamp(written.interval, 1, int(SHRT_MAX)));
    if (written.until.isValid()) {
        // The last occurrence itself; in UTC beside a zoned start, as the standard asks.
        const QDateTime last(written.until, written.start.time());
        if (written.allDay) {
            rule.until = icalTime(last, true);
        } else if (zone.utc || !zone.tzid.isEmpty()) {
            rule.until = icalTime(last.toUTC(), false);
            rule.until.zone = icaltimezone_get_utc_timezone();
        } else {
            // A floating start keeps a floating UNTIL.
            rule.until = icalTime(last, false);
        }
    }
    return icalproperty_new_rrule(rule);
}

void addText(icalcomponent* component, icalproperty* (*make)(const char*), const QString& value)
{
    // Empty texts are not written at all.
    if (!value.isEmpty())
        icalcomponent_add_property(component, make(value.toUtf8().constData()));
}

void addSimpleSchedule(icalcomponent* component, const WriteComponent& written)
{
    const WrittenZone zone = writtenZone(written.zone);
    icalcomponent_add_property(component, timeProperty(icalproperty_new_dtstart, written.start, written.allDay, zone));
    icalcomponent_add_property(component, timeProperty(written.isTask ? icalproperty_new_due : icalproperty_new_dtend,
                                                       written.end, written.allDay, zone));
    if (!written.frequency.isEmpty())
        icalcomponent_add_property(component, ruleProperty(written, zone));
    const QTime at = written.start.time();
    // Each date is given the start's time of day, so the exception lands exactly on a rule slot.
    for (const QDate& date : written.exceptDates)
        icalcomponent_add_property(component, timeProperty(exdateProperty, QDateTime(date, at), written.allDay, zone));
    for (const QDate& date : written.extraDates)
        icalcomponent_add_property(component, timeProperty(rdateProperty, QDateTime(date, at), written.allDay, zone));
}

// The master's schedule as the rule keeps it, and its overrides as separate components of the
// same UID; the rule's own VTIMEZONEs go with them.
void addFullSchedule(icalcomponent* component, const WriteComponent& written, std::vector<icalcomponent*>& overrides,
                     QMap<QString, icalcomponent*>& zones)
{
    const RuleParts parts = ruleParts(written.fullRule, RuleUse::Editing);
    icalproperty* start =
        parts.master ? icalcomponent_get_first_property(parts.master, ICAL_DTSTART_PROPERTY) : nullptr;
    // Without a DTSTART in the rule no schedule is written, and the component keeps only its text
    // and state.
    if (!timeValue(start))
        return;
    icalcomponent_add_property(component, timePropertyLike(icalproperty_new_dtstart, start));
    icalproperty* end = icalcomponent_get_first_property(parts.master, ICAL_DTEND_PROPERTY);
    // The rule's DTEND is written as DUE for a task; without a DTEND its DURATION is cloned.
    if (end && timeValue(end))
        icalcomponent_add_property(
            component, timePropertyLike(written.isTask ? icalproperty_new_due : icalproperty_new_dtend, end));
    else if (icalproperty* duration = icalcomponent_get_first_property(parts.master, ICAL_DURATION_PROPERTY))
        icalcomponent_add_property(component, icalproperty_new_clone(duration));
    for (icalproperty_kind kind : {ICAL_RRULE_PROPERTY, ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY}) {
        // Clones, which the new component owns; the parsed parts keep their own copies.
        for (icalproperty* property : properties(parts.master, kind))
            icalcomponent_add_property(component, icalproperty_new_clone(property));
    }
    for (icalcomponent* zone : children(parts.calendar, ICAL_VTIMEZONE_COMPONENT)) {
        icalproperty* tzid = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
        const QString name = tzid ? text(icalproperty_get_tzid(tzid)) : QString();
        // The first definition of a name wins across all entries; later ones of the same name are
        // not kept.
        if (!name.isEmpty() && !zones.contains(name))
            zones.insert(name, icalcomponent_new_clone(zone));
    }
    for (icalcomponent* override : parts.overrides) {
        icalcomponent* copy = icalcomponent_new_clone(override);
        // The clone's UIDs are replaced with the entry's UID, so each override pairs with the
        // master written here.
        for (icalproperty* uid : properties(copy, ICAL_UID_PROPERTY)) {
            icalcomponent_remove_property(copy, uid);
            icalproperty_free(uid);
        }
        icalcomponent_add_property(copy, icalproperty_new_uid(written.uid.toUtf8().constData()));
        overrides.push_back(copy);
    }
}

void addState(icalcomponent* component, const WriteComponent& written)
{
    if (!written.status.isEmpty()) {
        const icalproperty_status status = icalproperty_string_to_status(written.status.toLatin1().constData());
        icalcomponent_add_property(component, icalproperty_new_status(status));
    }
    // A value of -1 or below means no PERCENT-COMPLETE; a priority of 0 means no PRIORITY
    // property.
    if (written.percentComplete >= 0)
        icalcomponent_add_property(component, icalproperty_new_percentcomplete(written.percentComplete));
    if (written.priority > 0)
        icalcomponent_add_property(component, icalproperty_new_priority(written.priority));
    if (!written.classification.isEmpty()) {
        const QString name = written.classification.toUpper();
        // Any other value is written as PUBLIC.
        const icalproperty_class value = name == QLatin1String("PRIVATE")        ? ICAL_CLASS_PRIVATE
                                         : name == QLatin1String("CONFIDENTIAL") ? ICAL_CLASS_CONFIDENTIAL
                                                                                 : ICAL_CLASS_PUBLIC;
        icalcomponent_add_property(component, icalproperty_new_class(value));
    }
    // SEQUENCE is always written, with negative values written as 0.
    icalcomponent_add_property(component, icalproperty_new_sequence(std::max(written.sequence, 0)));
    if (written.lastModified.isValid()) {
        // LAST-MODIFIED is written in UTC.
        icaltimetype modified = icalTime(written.lastModified.toUTC(), false);
        modified.zone = icaltimezone_get_utc_timezone();
        icalcomponent_add_property(component, icalproperty_new_lastmodified(modified));
    }
}

void componentsOf(const WriteComponent& written, const icaltimetype& stamp, std::vector<icalcomponent*>& into,
                  QMap<QString, icalcomponent*>& zones)
{
    icalcomponent* component = icalcomponent_new(written.isTask ? ICAL_VTODO_COMPONENT : ICAL_VEVENT_COMPONENT);
    addText(component, icalproperty_new_uid, written.uid);
    icalcomponent_add_property(component, icalproperty_new_dtstamp(stamp));
    std::vector<icalcomponent*> overrides;
    // A full rule takes precedence; an undated task gets no times at all.
    if (!written.fullRule.isEmpty())
        addFullSchedule(component, written, overrides, zones);
    else if (!written.undated)
        addSimpleSchedule(component, written);
    addText(component, icalproperty_new_summary, written.summary);
    addText(component, icalproperty_new_description, written.description);
    addText(component, icalproperty_new_location, written.location);
    addState(component, written);
    into.push_back(component);
    for (icalcomponent* override : overrides) {
        // An override whose clone already has a DTSTAMP keeps it.
        if (!icalcomponent_get_first_property(override, ICAL_DTSTAMP_PROPERTY))
            icalcomponent_add_property(override, icalproperty_new_dtstamp(stamp));
        // Each override is pushed right after its master.
        into.push_back(override);
    }
}

// The VTIMEZONEs the components name: the rules' own, else libical's for an IANA name, cut to
// the years they are used in.
void addZones(icalcomponent* calendar, const std::vector<icalcomponent*>& components,
              QMap<QString, icalcomponent*>& known)
{
    // The earliest year each TZID is used in; a property with a TZID but no time value counts as
    // 9999.
    QMap<QString, int> firstYears;
    for (icalcomponent* component : components) {
        for (icalproperty* property = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY); property;
             property = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY)) {
            const QString tzid = tzidOf(property);
            const std::optional<icaltimetype> time = timeValue(property);
            if (tzid.isEmpty())
                continue;
            const int year = time ? time->year : 9999;
            firstYears[tzid] = firstYears.contains(tzid) ? std::min(firstYears[tzid], year) : year;
        }
    }
    for (auto each = firstYears.cbegin(); each != firstYears.cend(); ++each) {
        // take removes the rule's own definition from known, so only the unused ones are freed
        // below. A rule's definition is added whole, without truncation.
        icalcomponent* zone = known.take(each.key());
        if (!zone) {
            icaltimezone* builtin = icaltimezone_get_builtin_timezone(each.key().toUtf8().constData());
            icalcomponent* definition = builtin ? icaltimezone_get_component(builtin) : nullptr;
            // A TZID with neither a rule definition nor a libical built-in gets no VTIMEZONE.
            if (!definition)
                continue;
            zone = icalcomponent_new_clone(definition);
            if (icalproperty* tzid = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY))
                icalproperty_set_tzid(tzid, each.key().toUtf8().constData());
            // Rules from 1 January of the year before the first use are kept, never below year 1;
            // a first use in 2024 keeps rules from 1 January 2023 UTC on.
            icaltimetype from = icalTime(QDateTime(QDate(std::max(each.value() - 1, 1), 1, 1), QTime(0, 0)), false);
            from.zone = icaltimezone_get_utc_timezone();
            // A null end time keeps every later rule.
            icaltimezone_truncate_vtimezone(zone, from, icaltime_null_time(), 0);
        }
        icalcomponent_add_component(calendar, zone);
    }
    // Rule zones that no property named are freed, and the map is cleared so it holds no freed
    // pointers.
    for (icalcomponent* unused : std::as_const(known))
        icalcomponent_free(unused);
    known.clear();
}

} // namespace

QByteArray writeCalendar(const std::vector<WriteComponent>& components, const QDateTime& stamp)
{
    const ComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Nodewright//Calendar//EN"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    // One UTC DTSTAMP is shared by every component written.
    icaltimetype stampTime = icalTime(stamp.toUTC(), false);
    stampTime.zone = icaltimezone_get_utc_timezone();
    std::vector<icalcomponent*> made;
    QMap<QString, icalcomponent*> zones;
    for (const WriteComponent& written : components)
        componentsOf(written, stampTime, made, zones);
    // Zones are added first, so the VTIMEZONEs come before the VEVENTs and VTODOs in the output.
    addZones(calendar.get(), made, zones);
    for (icalcomponent* component : made)
        icalcomponent_add_component(calendar.get(), component);
    return takeText(icalcomponent_as_ical_string_r(calendar.get())).toUtf8();
}

} // namespace nw::icallib
