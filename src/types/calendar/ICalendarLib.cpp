#include "ICalendarLib.h"

#include "ICalendarLibSupport.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace nw::icallib {

using namespace detail;

namespace {

QString propertyText(icalcomponent* component, icalproperty_kind kind)
{
    icalproperty* property = icalcomponent_get_first_property(component, kind);
    const icalvalue* value = property ? icalproperty_get_value(property) : nullptr;
    if (!value)
        return {};
    if (icalvalue_isa(value) == ICAL_TEXT_VALUE)
        return text(icalvalue_get_text(value));
    return takeText(icalproperty_get_value_as_string_r(property));
}

int propertyNumber(icalcomponent* component, icalproperty_kind kind, int none)
{
    icalproperty* property = icalcomponent_get_first_property(component, kind);
    const icalvalue* value = property ? icalproperty_get_value(property) : nullptr;
    if (!value || icalvalue_isa(value) != ICAL_INTEGER_VALUE)
        return none;
    return icalvalue_get_integer(value);
}

QDateTime utcMoment(icalcomponent* component, icalproperty_kind kind)
{
    const std::optional<icaltimetype> time = timeValue(icalcomponent_get_first_property(component, kind));
    if (!time || time->is_date)
        return {};
    // Written in UTC, as the standard asks; a writer that gives a local time means it as one.
    return icaltime_is_utc(*time) ? plainMoment(*time, Qt::UTC) : plainMoment(*time, Qt::LocalTime).toUTC();
}

void collectErrors(icalcomponent* component, QStringList& into)
{
    for (icalproperty* error : properties(component, ICAL_XLICERROR_PROPERTY))
        into << text(icalproperty_get_xlicerror(error));
    for (icalcomponent* child : children(component, ICAL_ANY_COMPONENT))
        collectErrors(child, into);
}

// The moment of a DTSTART, DTEND or DUE in local time; invalid when it does not read.
QDateTime momentOf(icalproperty* property, icalcomponent* calendar, QStringList& problems, bool* isDate = nullptr)
{
    const std::optional<icaltimetype> time = timeValue(property);
    if (!time)
        return {};
    const Zone zone = zoneOf(property, calendar);
    if (!zone.unknown.isEmpty())
        problems << QStringLiteral("unknown time zone \"%1\": its times are taken as local").arg(zone.unknown);
    if (isDate)
        *isDate = time->is_date != 0;
    return toLocal(*time, zone);
}

// The end as read; a missing one is the start (RFC 5545 3.6.1). A date-only DTEND is exclusive,
// a date-only DUE names the day itself.
QDateTime endOf(icalcomponent* component, icalcomponent* calendar, const ICalEvent& event, QStringList& problems)
{
    icalproperty* end =
        icalcomponent_get_first_property(component, event.isTask ? ICAL_DUE_PROPERTY : ICAL_DTEND_PROPERTY);
    bool endIsDate = false;
    QDateTime moment = momentOf(end, calendar, problems, &endIsDate);
    if (moment.isValid()) {
        if (event.allDay && endIsDate && !event.isTask)
            moment = moment.addDays(-1);
    } else if (icalproperty* duration = icalcomponent_get_first_property(component, ICAL_DURATION_PROPERTY)) {
        const icaldurationtype length = icalproperty_get_duration(duration);
        if (!icaldurationtype_is_bad_duration(length))
            moment = event.start.addSecs(icaldurationtype_as_int(length) - (event.allDay ? 1 : 0));
    }
    if (!moment.isValid())
        return event.start;
    return event.allDay ? QDateTime(moment.date(), QTime(0, 0)) : moment;
}

// What the events of one calendar share, worked out once per TZID.
struct SharedByEvents
{
    icalcomponent* calendar = nullptr;
    QHash<QString, QString> zoneNames;          // see zoneNameOf
    QHash<QString, QByteArray> zoneDefinitions; // the VTIMEZONE as written, empty when none
};

QByteArray zoneDefinition(const QString& tzid, SharedByEvents& shared)
{
    auto found = shared.zoneDefinitions.constFind(tzid);
    if (found != shared.zoneDefinitions.cend())
        return *found;
    QByteArray written;
    icaltimezone* zone = icalcomponent_get_timezone(shared.calendar, tzid.toUtf8().constData());
    if (icalcomponent* definition = zone ? icaltimezone_get_component(zone) : nullptr) {
        const ComponentPtr copy(icalcomponent_new_clone(definition));
        char* text = icalcomponent_as_ical_string_r(copy.get());
        written = text;
        icalmemory_free_buffer(text);
    }
    return *shared.zoneDefinitions.insert(tzid, written);
}

// The VTIMEZONEs of the zones the components name, each once, as libical writes them when they
// are added in the order they are named: it puts each one it is given before the others.
QByteArray zonesNamed(const std::vector<icalcomponent*>& within, SharedByEvents& shared)
{
    QStringList added;
    QByteArray zones;
    for (icalcomponent* component : within) {
        for (icalproperty* property = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY); property;
             property = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY)) {
            const QString tzid = tzidOf(property);
            if (tzid.isEmpty() || added.contains(tzid))
                continue;
            added << tzid;
            zones.prepend(zoneDefinition(tzid, shared));
        }
    }
    return zones;
}

// The master's start, length and repeat, and its overrides whole, in a calendar of their own with
// the VTIMEZONEs they name, so that the occurrences can be worked out later exactly as the
// events were read. The calendar has no properties of its own: its zones are written right after
// its first line, as libical writes the components it holds.
QString recurrenceOf(icalcomponent* component, SharedByEvents& shared, icalproperty* start, const ICalEvent& event,
                     const std::vector<icalcomponent*>& overrides)
{
    const bool repeats = icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY) ||
                         icalcomponent_get_first_property(component, ICAL_RDATE_PROPERTY);
    if (!start || (!repeats && overrides.empty()))
        return {};
    ComponentPtr own(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent* master = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(master, timePropertyLike(icalproperty_new_dtstart, start));
    icalproperty* end = event.isTask ? nullptr : icalcomponent_get_first_property(component, ICAL_DTEND_PROPERTY);
    icalproperty* duration = icalcomponent_get_first_property(component, ICAL_DURATION_PROPERTY);
    if (end && timeValue(end)) {
        icalcomponent_add_property(master, timePropertyLike(icalproperty_new_dtend, end));
    } else if (duration && !event.isTask) {
        icalcomponent_add_property(master, icalproperty_new_clone(duration));
    } else if (event.start != event.end) {
        const qint64 seconds =
            event.allDay ? (event.start.daysTo(event.end) + 1) * 86400 : event.start.secsTo(event.end);
        icalcomponent_add_property(master, icalproperty_new_duration(icaldurationtype_from_int(int(seconds))));
    }
    for (icalproperty_kind kind : {ICAL_RRULE_PROPERTY, ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY}) {
        for (icalproperty* property : properties(component, kind))
            icalcomponent_add_property(master, icalproperty_new_clone(property));
    }
    std::vector<icalcomponent*> naming{master};
    naming.insert(naming.end(), overrides.begin(), overrides.end());
    const QByteArray zones = zonesNamed(naming, shared);
    icalcomponent_add_component(own.get(), master);
    for (icalcomponent* each : overrides)
        icalcomponent_add_component(own.get(), icalcomponent_new_clone(each));
    char* written = icalcomponent_as_ical_string_r(own.get());
    QByteArray text(written);
    icalmemory_free_buffer(written);
    text.insert(text.indexOf('\n') + 1, zones);
    return QString::fromUtf8(text);
}

ReadComponent readComponent(icalcomponent* component, SharedByEvents& shared,
                            const std::vector<icalcomponent*>& overrides)
{
    icalcomponent* calendar = shared.calendar;
    ReadComponent read;
    ICalEvent& event = read.event;
    event.isTask = icalcomponent_isa(component) == ICAL_VTODO_COMPONENT;
    event.uid = propertyText(component, ICAL_UID_PROPERTY);
    event.summary = propertyText(component, ICAL_SUMMARY_PROPERTY);
    event.description = propertyText(component, ICAL_DESCRIPTION_PROPERTY);
    event.location = propertyText(component, ICAL_LOCATION_PROPERTY);
    event.status = propertyText(component, ICAL_STATUS_PROPERTY);
    event.classification = propertyText(component, ICAL_CLASS_PROPERTY);
    event.priority = propertyNumber(component, ICAL_PRIORITY_PROPERTY, 0);
    event.percentComplete = propertyNumber(component, ICAL_PERCENTCOMPLETE_PROPERTY, -1);
    event.sequence = std::max(0, propertyNumber(component, ICAL_SEQUENCE_PROPERTY, 0));
    event.lastModified = utcMoment(component, ICAL_LASTMODIFIED_PROPERTY);
    collectErrors(component, read.problems);

    icalproperty* start = icalcomponent_get_first_property(component, ICAL_DTSTART_PROPERTY);
    // A task may have only a due date; it then starts and ends on it.
    if (!timeValue(start) && event.isTask)
        start = icalcomponent_get_first_property(component, ICAL_DUE_PROPERTY);
    if (event.isTask && !start) {
        // Task managers write tasks without any date: such a task has none.
        event.undated = true;
        return read;
    }
    event.start = momentOf(start, calendar, read.problems, &event.allDay);
    if (!event.start.isValid()) {
        // One problem for the event left out, with libical's reasons, which tell what to mend.
        QString problem = event.isTask ? QStringLiteral("the task has no start or due date that can be read")
                                       : QStringLiteral("the event has no start that can be read");
        if (!read.problems.isEmpty())
            problem += QStringLiteral(" (%1)").arg(read.problems.join(QStringLiteral("; ")));
        read.problems = QStringList{problem};
        read.usable = false;
        return read;
    }
    event.zone = zoneNameOf(start, calendar, &shared.zoneNames);
    event.end = endOf(component, calendar, event, read.problems);
    // An end before the start is a mistake of the writer; taking the start for it keeps every
    // caller from having to mend a negative length.
    if (event.end < event.start)
        event.end = event.start;
    event.recurrence = recurrenceOf(component, shared, start, event, overrides);
    return read;
}

// Beyond this a time zone is no zone: libical would work out every change from its first year on.
constexpr int zoneChangesPerYearLimit = 60;

int listed(const short* values, int capacity)
{
    int count = 0;
    while (count < capacity && values[count] != ICAL_RECURRENCE_ARRAY_MAX)
        ++count;
    return count;
}

// How many changes a year a time zone's rule can give, at most.
double changesPerYear(const icalrecurrencetype& rule)
{
    static const std::array<double, 7> perFrequency{31622400, 527040, 8784, 366, 53, 12, 1}; // SECONDLY..YEARLY
    if (rule.freq < ICAL_SECONDLY_RECURRENCE || rule.freq > ICAL_YEARLY_RECURRENCE)
        return 1;
    const auto times = [](int count) { return count > 0 ? double(count) : 1.0; };
    const int months = listed(rule.by_month, ICAL_BY_MONTH_SIZE);
    double changes =
        perFrequency[std::size_t(rule.freq - ICAL_SECONDLY_RECURRENCE)] / std::max<short>(rule.interval, 1);
    changes *= times(months) * times(listed(rule.by_hour, ICAL_BY_HOUR_SIZE)) *
               times(listed(rule.by_minute, ICAL_BY_MINUTE_SIZE)) * times(listed(rule.by_second, ICAL_BY_SECOND_SIZE));
    const int yearDays = listed(rule.by_year_day, ICAL_BY_YEARDAY_SIZE);
    const int monthDays = listed(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    const int weekDays = listed(rule.by_day, ICAL_BY_DAY_SIZE);
    if (yearDays > 0 || monthDays > 0)
        return changes * std::max(yearDays, monthDays);
    if (weekDays == 0)
        return changes;
    // A weekday without an ordinal comes every week of the period.
    const bool ordinals = std::all_of(rule.by_day, rule.by_day + weekDays,
                                      [](short day) { return icalrecurrencetype_day_position(day) != 0; });
    const bool yearly = rule.freq == ICAL_YEARLY_RECURRENCE;
    const double perWeekday = ordinals                                         ? 1
                              : yearly && months == 0                          ? 53
                              : yearly || rule.freq == ICAL_MONTHLY_RECURRENCE ? 5
                                                                               : 1;
    return changes * weekDays * perWeekday;
}

// A time zone whose changes repeat more often than real zones ever do would have libical work
// out millions of them on the first conversion.
QString timeZoneProblem(icalcomponent* calendar)
{
    for (icalcomponent* zone : children(calendar, ICAL_VTIMEZONE_COMPONENT)) {
        for (icalcomponent* change : children(zone, ICAL_ANY_COMPONENT)) {
            for (icalproperty* rule : properties(change, ICAL_RRULE_PROPERTY)) {
                if (changesPerYear(icalproperty_get_rrule(rule)) > zoneChangesPerYearLimit)
                    return QStringLiteral("its time zone \"%1\" changes its offset more than %2 times a year")
                        .arg(propertyText(zone, ICAL_TZID_PROPERTY))
                        .arg(zoneChangesPerYearLimit);
            }
        }
    }
    return {};
}

// The masters of the file's overrides, by UID: the first VEVENT or VTODO of the UID without one.
std::vector<int> mastersOf(const std::vector<icalcomponent*>& components)
{
    QHash<QString, int> masters;
    std::vector<int> masterOf(components.size(), -1);
    for (std::size_t index = 0; index < components.size(); ++index) {
        const QString uid = propertyText(components[index], ICAL_UID_PROPERTY);
        if (!uid.isEmpty() && !masters.contains(uid) &&
            !icalcomponent_get_first_property(components[index], ICAL_RECURRENCEID_PROPERTY))
            masters.insert(uid, int(index));
    }
    for (std::size_t index = 0; index < components.size(); ++index) {
        if (!icalcomponent_get_first_property(components[index], ICAL_RECURRENCEID_PROPERTY))
            continue;
        const QString uid = propertyText(components[index], ICAL_UID_PROPERTY);
        if (!uid.isEmpty())
            masterOf[index] = masters.value(uid, -1);
    }
    return masterOf;
}

void readEvents(icalcomponent* calendar, ReadCalendar& read)
{
    std::vector<icalcomponent*> components;
    for (icalcomponent* component : children(calendar, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(component);
        if (kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT)
            components.push_back(component);
    }
    const std::vector<int> masterOf = mastersOf(components);
    std::vector<std::vector<icalcomponent*>> overrides(components.size());
    for (std::size_t index = 0; index < components.size(); ++index) {
        if (masterOf[index] >= 0)
            overrides[std::size_t(masterOf[index])].push_back(components[index]);
    }
    SharedByEvents shared;
    shared.calendar = calendar;
    for (std::size_t index = 0; index < components.size(); ++index) {
        if (masterOf[index] >= 0) {
            ReadComponent attached;
            attached.isOverride = true;
            attached.usable = false;
            collectErrors(components[index], attached.problems);
            read.components.push_back(std::move(attached));
            continue;
        }
        read.components.push_back(readComponent(components[index], shared, overrides[index]));
    }
}

} // namespace

ReadCalendar readCalendar(const QByteArray& bytes)
{
    ReadCalendar read;
    const ComponentPtr root = parse(bytes);
    const std::vector<icalcomponent*> calendars = calendarsOf(root.get());
    for (icalcomponent* calendar : calendars) {
        if (QString problem = timeZoneProblem(calendar); !problem.isEmpty()) {
            read.isCalendar = true;
            read.refusal = problem;
            return read;
        }
    }
    for (icalcomponent* calendar : calendars) {
        read.isCalendar = true;
        for (icalproperty* error : properties(calendar, ICAL_XLICERROR_PROPERTY))
            read.problems << text(icalproperty_get_xlicerror(error));
        readEvents(calendar, read);
    }
    return read;
}

} // namespace nw::icallib
