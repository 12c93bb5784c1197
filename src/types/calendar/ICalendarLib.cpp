#include "ICalendarLib.h"

#include <QTimeZone>

#include <libical/ical.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace nw::icallib {

namespace {

// Enough for a daily rule over five centuries before the range asked for; a rule that runs on
// beyond it is cut there rather than keeping the caller waiting.
constexpr int ruleStepsLimit = 200000;

struct ComponentFree
{
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

QString text(const char* value)
{
    return value ? QString::fromUtf8(value) : QString();
}

QString takeText(char* value)
{
    const QString result = text(value);
    icalmemory_free_buffer(value);
    return result;
}

// libical aborts on its own errors unless told otherwise; bad input must never end the program.
ComponentPtr parse(const QByteArray& bytes)
{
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

// Several calendars in one file come wrapped in an XROOT.
std::vector<icalcomponent*> calendarsOf(icalcomponent* root)
{
    if (!root)
        return {};
    if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT)
        return {root};
    if (icalcomponent_isa(root) == ICAL_XROOT_COMPONENT)
        return children(root, ICAL_VCALENDAR_COMPONENT);
    return {};
}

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

void collectErrors(icalcomponent* component, QStringList& into)
{
    for (icalproperty* error : properties(component, ICAL_XLICERROR_PROPERTY))
        into << text(icalproperty_get_xlicerror(error));
    for (icalcomponent* child : children(component, ICAL_ANY_COMPONENT))
        collectErrors(child, into);
}

QString tzidOf(icalproperty* property)
{
    icalparameter* parameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    return parameter ? text(icalparameter_get_tzid(parameter)) : QString();
}

// The zone a date-time property's TZID names: the file's own VTIMEZONE first, since that is what
// its writer meant, else an Olson name Qt knows, also behind a path prefix some writers add
// ("/mozilla.org/20070129_1/Europe/Berlin").
struct Zone
{
    icaltimezone* vtimezone = nullptr;
    QTimeZone olson;
    QString unknown; // a TZID neither names; its times are taken as floating
};

Zone zoneOf(icalproperty* property, icalcomponent* calendar)
{
    Zone zone;
    const QString tzid = tzidOf(property);
    if (tzid.isEmpty())
        return zone;
    if (calendar)
        zone.vtimezone = icalcomponent_get_timezone(calendar, tzid.toUtf8().constData());
    if (zone.vtimezone)
        return zone;
    QStringList parts = tzid.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    while (!parts.isEmpty() && !zone.olson.isValid()) {
        const QByteArray name = parts.join(QLatin1Char('/')).toUtf8();
        if (QTimeZone::isTimeZoneIdAvailable(name))
            zone.olson = QTimeZone(name);
        parts.removeFirst();
    }
    if (!zone.olson.isValid())
        zone.unknown = tzid;
    return zone;
}

icaltimetype icalTime(const QDateTime& moment, bool date)
{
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
        icaltimetype converted = time;
        converted.zone = nullptr;
        icaltimezone_convert_time(&converted, zone.vtimezone, icaltimezone_get_utc_timezone());
        return plainMoment(converted, Qt::UTC).toLocalTime();
    }
    if (zone.olson.isValid()) {
        const QDateTime zoned = plainMoment(time, Qt::LocalTime);
        return QDateTime(zoned.date(), zoned.time(), zone.olson).toLocalTime();
    }
    return plainMoment(time, Qt::LocalTime);
}

// The UTC time as a wall-clock time of the zone, for an UNTIL beside a zoned or floating start.
icaltimetype toWallTime(const icaltimetype& utc, const Zone& zone)
{
    icaltimetype wall = utc;
    if (zone.vtimezone) {
        icaltimezone_convert_time(&wall, icaltimezone_get_utc_timezone(), zone.vtimezone);
    } else {
        const QDateTime moment = plainMoment(utc, Qt::UTC);
        wall = icalTime(zone.olson.isValid() ? moment.toTimeZone(zone.olson) : moment.toLocalTime(), false);
    }
    wall.zone = nullptr;
    return wall;
}

std::optional<icaltimetype> timeValue(icalproperty* property)
{
    const icalvalue* value = property ? icalproperty_get_value(property) : nullptr;
    if (!value)
        return std::nullopt;
    icaltimetype time;
    if (icalvalue_isa(value) == ICAL_DATE_VALUE)
        time = icalvalue_get_date(value);
    else if (icalvalue_isa(value) == ICAL_DATETIME_VALUE)
        time = icalvalue_get_datetime(value);
    else
        return std::nullopt;
    if (icaltime_is_null_time(time) || !QDate(time.year, time.month, time.day).isValid())
        return std::nullopt;
    return time;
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

} // namespace

namespace {

bool repeats(icalcomponent* component)
{
    return icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY) ||
           icalcomponent_get_first_property(component, ICAL_RDATE_PROPERTY);
}

// The start and the repeat properties in a calendar of their own, with the VTIMEZONEs they name,
// so that the occurrences can be worked out later exactly as the start was read.
QString recurrenceOf(icalcomponent* component, icalcomponent* calendar, icalproperty* start)
{
    if (!start || !repeats(component))
        return {};
    ComponentPtr own(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    std::vector<icalproperty*> carried{start};
    for (icalproperty_kind kind : {ICAL_RRULE_PROPERTY, ICAL_RDATE_PROPERTY, ICAL_EXDATE_PROPERTY}) {
        for (icalproperty* property : properties(component, kind))
            carried.push_back(property);
    }
    QStringList zones;
    for (icalproperty* property : carried) {
        icalcomponent_add_property(event, icalproperty_new_clone(property));
        const QString tzid = tzidOf(property);
        if (tzid.isEmpty() || zones.contains(tzid) || !calendar)
            continue;
        zones << tzid;
        icaltimezone* zone = icalcomponent_get_timezone(calendar, tzid.toUtf8().constData());
        icalcomponent* definition = zone ? icaltimezone_get_component(zone) : nullptr;
        if (definition)
            icalcomponent_add_component(own.get(), icalcomponent_new_clone(definition));
    }
    icalcomponent_add_component(own.get(), event);
    return takeText(icalcomponent_as_ical_string_r(own.get()));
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

ReadComponent readComponent(icalcomponent* component, icalcomponent* calendar)
{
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
    collectErrors(component, read.problems);

    icalproperty* start = icalcomponent_get_first_property(component, ICAL_DTSTART_PROPERTY);
    // A task may have only a due date; it then starts and ends on it.
    if (!timeValue(start) && event.isTask)
        start = icalcomponent_get_first_property(component, ICAL_DUE_PROPERTY);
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
    event.end = endOf(component, calendar, event, read.problems);
    // An end before the start is a mistake of the writer; taking the start for it keeps every
    // caller from having to mend a negative length.
    if (event.end < event.start)
        event.end = event.start;
    event.recurrence = recurrenceOf(component, calendar, start);
    return read;
}

} // namespace

ReadCalendar readCalendar(const QByteArray& bytes)
{
    ReadCalendar read;
    const ComponentPtr root = parse(bytes);
    for (icalcomponent* calendar : calendarsOf(root.get())) {
        read.isCalendar = true;
        for (icalproperty* error : properties(calendar, ICAL_XLICERROR_PROPERTY))
            read.problems << text(icalproperty_get_xlicerror(error));
        for (icalcomponent* component : children(calendar, ICAL_ANY_COMPONENT)) {
            const icalcomponent_kind kind = icalcomponent_isa(component);
            if (kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT)
                read.components.push_back(readComponent(component, calendar));
        }
    }
    return read;
}

namespace {

struct Occurrences
{
    QDate first, last;
    int limit = 0;
    std::vector<QDateTime> starts;

    // The rule gives the start again after it was added as the first occurrence.
    bool add(const QDateTime& start)
    {
        if (!starts.empty() && starts.back() == start)
            return true;
        if (start.isValid() && start.date() >= first && start.date() <= last)
            starts.push_back(start);
        return int(starts.size()) < limit;
    }
};

// The rule is run in the start's own wall-clock time, so that a weekly 09:00 stays at 09:00 of
// its zone across daylight saving changes; each start is converted to local time afterwards.
void addRuleStarts(icalrecurrencetype rule, const icaltimetype& start, const Zone& zone, Occurrences& into)
{
    icaltimetype wallStart = start;
    if (!icaltime_is_utc(start)) {
        wallStart.zone = nullptr;
        if (!icaltime_is_null_time(rule.until) && icaltime_is_utc(rule.until))
            rule.until = toWallTime(rule.until, zone);
    }
    icalrecur_iterator* iterator = icalrecur_iterator_new(rule, wallStart);
    if (!iterator)
        return;
    for (int step = 0; step < ruleStepsLimit; ++step) {
        const icaltimetype next = icalrecur_iterator_next(iterator);
        if (icaltime_is_null_time(next))
            break;
        const QDateTime local = toLocal(next, zone);
        if (local.isValid() && local.date() > into.last)
            break;
        if (!into.add(local))
            break;
    }
    icalrecur_iterator_free(iterator);
}

icaltimetype rdateTime(icalproperty* property)
{
    const icaldatetimeperiodtype value = icalproperty_get_rdate(property);
    return icaltime_is_null_time(value.time) ? value.period.start : value.time;
}

void removeExceptions(icalcomponent* event, icalcomponent* calendar, std::vector<QDateTime>& starts)
{
    for (icalproperty* exception : properties(event, ICAL_EXDATE_PROPERTY)) {
        const icaltimetype time = icalproperty_get_exdate(exception);
        if (icaltime_is_null_time(time))
            continue;
        const QDateTime moment = toLocal(time, zoneOf(exception, calendar));
        std::erase_if(starts, [&](const QDateTime& start) {
            return time.is_date ? start.date() == moment.date() : start == moment;
        });
    }
}

icalcomponent* recurrenceEvent(icalcomponent* root)
{
    const std::vector<icalcomponent*> calendars = calendarsOf(root);
    return calendars.empty() ? nullptr : icalcomponent_get_first_component(calendars.front(), ICAL_VEVENT_COMPONENT);
}

} // namespace

std::vector<QDateTime> expandRecurrence(const QString& recurrence, const QDate& first, const QDate& last, int limit)
{
    const ComponentPtr root = parse(recurrence.toUtf8());
    icalcomponent* event = recurrenceEvent(root.get());
    icalproperty* startProperty = event ? icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY) : nullptr;
    const std::optional<icaltimetype> start = timeValue(startProperty);
    if (!start)
        return {};
    icalcomponent* calendar = icalcomponent_get_parent(event);
    const Zone zone = zoneOf(startProperty, calendar);
    // Each source may fill the list up to the limit; the limit is applied once they are merged.
    Occurrences occurrences{first, last, limit, {}};
    occurrences.add(toLocal(*start, zone)); // the start is always the first occurrence
    for (icalproperty* rule : properties(event, ICAL_RRULE_PROPERTY))
        addRuleStarts(icalproperty_get_rrule(rule), *start, zone, occurrences);
    for (icalproperty* date : properties(event, ICAL_RDATE_PROPERTY))
        occurrences.add(toLocal(rdateTime(date), zoneOf(date, calendar)));
    std::vector<QDateTime>& starts = occurrences.starts;
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    removeExceptions(event, calendar, starts);
    if (int(starts.size()) > limit)
        starts.resize(std::size_t(limit));
    return starts;
}

namespace {

bool hasByParts(const icalrecurrencetype& rule)
{
    const short* parts[] = {rule.by_second,   rule.by_minute,  rule.by_hour,  rule.by_day,    rule.by_month_day,
                            rule.by_year_day, rule.by_week_no, rule.by_month, rule.by_set_pos};
    return std::any_of(std::begin(parts), std::end(parts),
                       [](const short* part) { return part[0] != ICAL_RECURRENCE_ARRAY_MAX; });
}

} // namespace

std::optional<RuleShape> ruleShape(const QString& recurrence)
{
    const ComponentPtr root = parse(recurrence.toUtf8());
    icalcomponent* event = recurrenceEvent(root.get());
    const std::vector<icalproperty*> rules =
        event ? properties(event, ICAL_RRULE_PROPERTY) : std::vector<icalproperty*>();
    if (rules.empty())
        return std::nullopt;
    icalrecurrencetype rule = icalproperty_get_rrule(rules.front());
    RuleShape shape;
    shape.text = takeText(icalrecurrencetype_as_string_r(&rule));
    shape.frequency = text(icalrecur_freq_to_string(rule.freq));
    shape.interval = rule.interval;
    shape.bounded = rule.count > 0 || !icaltime_is_null_time(rule.until);
    shape.plain = rules.size() == 1 && !hasByParts(rule) &&
                  !icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY) &&
                  !icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY);
    if (shape.bounded) {
        const std::vector<QDateTime> starts = expandRecurrence(recurrence, QDate(1, 1, 1), QDate(9999, 12, 31), 10000);
        if (!starts.empty())
            shape.lastDate = starts.back().date();
    }
    return shape;
}

namespace {

void addText(icalcomponent* component, icalproperty* (*make)(const char*), const QString& value)
{
    if (!value.isEmpty())
        icalcomponent_add_property(component, make(value.toUtf8().constData()));
}

icalproperty* timeProperty(icalproperty* (*make)(icaltimetype), const QDateTime& moment, bool date)
{
    icalproperty* property = make(icalTime(moment, date));
    if (date)
        icalproperty_add_parameter(property, icalparameter_new_value(ICAL_VALUE_DATE));
    return property;
}

icalproperty* ruleProperty(const WriteComponent& written)
{
    icalrecurrencetype rule;
    icalrecurrencetype_clear(&rule);
    rule.freq = icalrecur_string_to_freq(written.frequency.toLatin1().constData());
    rule.interval = short(std::clamp(written.interval, 1, int(SHRT_MAX)));
    if (written.until.isValid())
        rule.until = icalTime(written.until, written.allDay);
    return icalproperty_new_rrule(rule);
}

void addDates(icalcomponent* component, const WriteComponent& written)
{
    const QTime at = written.start.time();
    for (const QDate& date : written.exceptDates) {
        icalproperty* property = icalproperty_new_exdate(icalTime(QDateTime(date, at), written.allDay));
        if (written.allDay)
            icalproperty_add_parameter(property, icalparameter_new_value(ICAL_VALUE_DATE));
        icalcomponent_add_property(component, property);
    }
    for (const QDate& date : written.extraDates) {
        icaldatetimeperiodtype value;
        value.time = icalTime(QDateTime(date, at), written.allDay);
        value.period = icalperiodtype_null_period();
        icalproperty* property = icalproperty_new_rdate(value);
        if (written.allDay)
            icalproperty_add_parameter(property, icalparameter_new_value(ICAL_VALUE_DATE));
        icalcomponent_add_property(component, property);
    }
}

icalcomponent* componentOf(const WriteComponent& written, const icaltimetype& stamp)
{
    icalcomponent* component = icalcomponent_new(written.isTask ? ICAL_VTODO_COMPONENT : ICAL_VEVENT_COMPONENT);
    addText(component, icalproperty_new_uid, written.uid);
    icalcomponent_add_property(component, icalproperty_new_dtstamp(stamp));
    icalcomponent_add_property(component, timeProperty(icalproperty_new_dtstart, written.start, written.allDay));
    icalcomponent_add_property(component, timeProperty(written.isTask ? icalproperty_new_due : icalproperty_new_dtend,
                                                       written.end, written.allDay));
    if (!written.frequency.isEmpty())
        icalcomponent_add_property(component, ruleProperty(written));
    addDates(component, written);
    addText(component, icalproperty_new_summary, written.summary);
    addText(component, icalproperty_new_description, written.description);
    addText(component, icalproperty_new_location, written.location);
    if (!written.status.isEmpty()) {
        const icalproperty_status status = icalproperty_string_to_status(written.status.toLatin1().constData());
        icalcomponent_add_property(component, icalproperty_new_status(status));
    }
    if (written.percentComplete >= 0)
        icalcomponent_add_property(component, icalproperty_new_percentcomplete(written.percentComplete));
    if (written.priority > 0)
        icalcomponent_add_property(component, icalproperty_new_priority(written.priority));
    return component;
}

} // namespace

QByteArray writeCalendar(const std::vector<WriteComponent>& components, const QDateTime& stamp)
{
    const ComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Nodewright//Calendar//EN"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icaltimetype stampTime = icalTime(stamp.toUTC(), false);
    stampTime.zone = icaltimezone_get_utc_timezone();
    for (const WriteComponent& written : components)
        icalcomponent_add_component(calendar.get(), componentOf(written, stampTime));
    char* written = icalcomponent_as_ical_string_r(calendar.get());
    QByteArray bytes(written);
    icalmemory_free_buffer(written);
    return bytes;
}

} // namespace nw::icallib
