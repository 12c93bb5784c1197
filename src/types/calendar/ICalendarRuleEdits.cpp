/*
 * Reads and edits rule texts, each a whole calendar of one master event and its overrides.
 * ruleShape and overrideTexts parse for following, using shared zones, and only read. shiftRule
 * and moveOccurrence parse for editing, so the VTIMEZONEs stay in the tree, change the tree in
 * place, and write the whole calendar back with written(). A rule with no usable master comes back
 * unchanged from the edits and gives nullopt from ruleShape.
 */
#include "ICalendarLib.h"

#include "ICalendarLibSupport.h"
#include "RepeatDates.h"

#include <algorithm>

namespace nw::icallib {

using namespace detail;

namespace {

// ISO weekday (1 Monday .. 7 Sunday) of libical's (1 Sunday .. 7 Saturday).
int isoWeekday(int icalWeekday)
{
    // The mapping works like this: libical's 1 (Sunday) becomes (1+5)%7+1 = 7, 2 (Monday) becomes
    // 1, and 7 (Saturday) becomes 6.
    return (icalWeekday + 5) % 7 + 1;
}

QList<int> listedValues(const short* values, int capacity)
{
    QList<int> found;
    // An array ends at the ICAL_RECURRENCE_ARRAY_MAX marker or at its capacity, whichever comes
    // first.
    for (int at = 0; at < capacity && values[at] != ICAL_RECURRENCE_ARRAY_MAX; ++at)
        found << values[at];
    return found;
}

// The BY parts the description does not put in words, as the rule writes them.
QString otherPartsOf(const QString& ruleText)
{
    QStringList other;
    // For example, "FREQ=WEEKLY;BYDAY=MO;BYHOUR=9,17" gives "BYHOUR=9,17". A WKST other than MO is
    // kept as well, since a week that starts on Monday is taken as the usual case.
    for (const QString& part : ruleText.split(QLatin1Char(';'))) {
        const QString name = part.section(QLatin1Char('='), 0, 0).toUpper();
        if (name.startsWith(QLatin1String("BY")) && name != QLatin1String("BYDAY") &&
            name != QLatin1String("BYMONTHDAY") && name != QLatin1String("BYMONTH") &&
            name != QLatin1String("BYSETPOS"))
            other << part;
        if (name == QLatin1String("WKST") && part.section(QLatin1Char('='), 1).toUpper() != QLatin1String("MO"))
            other << part;
    }
    return other.join(QLatin1Char(';'));
}

bool cancelled(icalcomponent* override)
{
    icalproperty* status = icalcomponent_get_first_property(override, ICAL_STATUS_PROPERTY);
    return status && icalproperty_get_status(status) == ICAL_STATUS_CANCELLED;
}

void describeRule(icalproperty* property, const Zone& zone, RuleShape& shape)
{
    icalrecurrencetype rule = icalproperty_get_rrule(property);
    shape.text = takeText(icalrecurrencetype_as_string_r(&rule));
    shape.frequency = text(icalrecur_freq_to_string(rule.freq));
    // An unset interval of 0 is taken as 1.
    shape.interval = std::max<short>(rule.interval, 1);
    shape.count = rule.count;
    if (!icaltime_is_null_time(rule.until))
        shape.until = toLocal(rule.until, icaltime_is_utc(rule.until) ? Zone() : zone).date();
    for (const int day : listedValues(rule.by_day, ICAL_BY_DAY_SIZE))
        shape.byDay << std::pair{icalrecurrencetype_day_position(short(day)),
                                 isoWeekday(icalrecurrencetype_day_day_of_week(short(day)))};
    shape.byMonthDay = listedValues(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    shape.byMonth = listedValues(rule.by_month, ICAL_BY_MONTH_SIZE);
    shape.bySetPos = listedValues(rule.by_set_pos, ICAL_BY_SETPOS_SIZE);
    shape.otherParts = otherPartsOf(shape.text);
}

} // namespace

std::optional<RuleShape> ruleShape(const QString& rule)
{
    const RuleParts parts = ruleParts(rule, RuleUse::Following);
    icalproperty* startProperty =
        parts.master ? icalcomponent_get_first_property(parts.master, ICAL_DTSTART_PROPERTY) : nullptr;
    const std::optional<icaltimetype> start = timeValue(startProperty);
    // A missing master or an unreadable DTSTART gives no shape at all.
    if (!start)
        return std::nullopt;
    const Zone zone = zoneOf(startProperty, parts);
    RuleShape shape;
    shape.start = toLocal(*start, zone);
    shape.allDay = start->is_date != 0;
    const std::vector<icalproperty*> rules = properties(parts.master, ICAL_RRULE_PROPERTY);
    const int exdates = int(properties(parts.master, ICAL_EXDATE_PROPERTY).size());
    shape.extraDates = int(properties(parts.master, ICAL_RDATE_PROPERTY).size());
    const int cancelledOnes = int(std::count_if(parts.overrides.begin(), parts.overrides.end(), cancelled));
    shape.exceptions = exdates + cancelledOnes;
    shape.moved = int(parts.overrides.size()) - cancelledOnes;
    if (!rules.empty()) {
        // Only the first RRULE is described. Several RRULEs make the rule not plain.
        describeRule(rules.front(), zone, shape);
        shape.bounded = shape.count > 0 || shape.until.isValid();
    }
    // Without an RRULE, the event has only its start and any RDATEs, so it is bounded.
    shape.bounded = shape.bounded || rules.empty();
    // Web calendars name the start's own weekday in a weekly rule; that says nothing more.
    const bool startsDay = shape.frequency == QLatin1String("WEEKLY") && shape.byDay.size() == 1 &&
                           shape.byDay.front() == std::pair{0, shape.start.date().dayOfWeek()};
    shape.plain = rules.size() == 1 && (shape.byDay.isEmpty() || startsDay) && shape.byMonthDay.isEmpty() &&
                  shape.byMonth.isEmpty() && shape.bySetPos.isEmpty() && shape.otherParts.isEmpty() &&
                  shape.extraDates == 0 && exdates == 0 && parts.overrides.empty();
    if (shape.bounded) {
        ExpansionBudget budget;
        const std::vector<Occurrence> all =
            expandRuleParts(parts, shape.start.date(), QDate(9999, 12, 31), repeatDatesLimit * 10, budget);
        if (!all.empty())
            shape.lastDate = all.back().start.date();
    }
    return shape;
}

namespace {

icaltimetype shifted(icaltimetype time, qint64 seconds)
{
    // Dates move by whole days only, and the remainder is dropped. For example, 90000 seconds
    // moves a date-time by 1 day and 3600 seconds, but moves a date by 1 day. Since / and % both
    // truncate toward zero, -3600 moves a date-time back one hour and leaves a date where it is.
    if (time.is_date)
        icaltime_adjust(&time, int(seconds / 86400), 0, 0, 0);
    else
        icaltime_adjust(&time, int(seconds / 86400), 0, 0, int(seconds % 86400));
    return time;
}

void shiftTimes(icalcomponent* component, icalproperty_kind kind, qint64 seconds)
{
    for (icalproperty* property : properties(component, kind)) {
        if (kind == ICAL_RDATE_PROPERTY) {
            icaldatetimeperiodtype value = icalproperty_get_rdate(property);
            // An RDATE that holds a period has a null time and is skipped.
            if (icaltime_is_null_time(value.time))
                continue; // a period keeps its own times
            value.time = shifted(value.time, seconds);
            icalproperty_set_rdate(property, value);
            continue;
        }
        const std::optional<icaltimetype> time = timeValue(property);
        if (!time)
            continue;
        const icaltimetype moved = shifted(*time, seconds);
        // Only the value is replaced. The property's parameters, such as TZID and VALUE=DATE, stay
        // as they were.
        icalvalue* value = moved.is_date ? icalvalue_new_date(moved) : icalvalue_new_datetime(moved);
        icalproperty_set_value(property, value);
    }
}

void shiftUntil(icalcomponent* master, qint64 seconds)
{
    for (icalproperty* property : properties(master, ICAL_RRULE_PROPERTY)) {
        icalrecurrencetype rule = icalproperty_get_rrule(property);
        if (icaltime_is_null_time(rule.until))
            continue;
        // UNTIL moves with the starts, so the rule still ends at the same occurrence.
        rule.until = shifted(rule.until, seconds);
        icalproperty_set_rrule(property, rule);
    }
}

QString written(const RuleParts& parts)
{
    return takeText(icalcomponent_as_ical_string_r(parts.root.get()));
}

// The local moment as a time of the property's kind in the zone of `like` (its TZID or none).
icalproperty* timePropertyAs(icalproperty* (*make)(icaltimetype), const QDateTime& local, icalproperty* like,
                             icalcomponent* calendar)
{
    // The result takes the form of `like`. A DATE stays a date, a UTC time stays UTC, and any
    // other time becomes a wall time in `like`'s zone with its TZID. A null or zoneless `like`
    // gives a floating time.
    const std::optional<icaltimetype> model = timeValue(like);
    const bool date = model && model->is_date;
    const bool utc = model && icaltime_is_utc(*model);
    icaltimetype time = utc ? icalTime(local.toUTC(), false) : fromLocal(local, zoneOf(like, calendar), date);
    time.zone = utc ? icaltimezone_get_utc_timezone() : nullptr;
    icalproperty* property = make(time);
    if (date)
        icalproperty_add_parameter(property, icalparameter_new_value(ICAL_VALUE_DATE));
    if (const QString tzid = tzidOf(like); !tzid.isEmpty() && !utc && !date)
        icalproperty_add_parameter(property, icalparameter_new_tzid(tzid.toUtf8().constData()));
    return property;
}

void replaceProperty(icalcomponent* component, icalproperty_kind kind, icalproperty* by)
{
    // All properties of that kind are removed and freed first, so exactly one is left afterwards.
    for (icalproperty* old : properties(component, kind)) {
        icalcomponent_remove_property(component, old);
        icalproperty_free(old);
    }
    icalcomponent_add_property(component, by);
}

} // namespace

QString shiftRule(const QString& rule, qint64 startSeconds, qint64 endSeconds)
{
    RuleParts parts = ruleParts(rule, RuleUse::Editing);
    // With nothing to move, or no master, the original text is returned unparsed.
    if (!parts.master || (startSeconds == 0 && endSeconds == 0))
        return rule;
    shiftTimes(parts.master, ICAL_DTSTART_PROPERTY, startSeconds);
    shiftTimes(parts.master, ICAL_DTEND_PROPERTY, endSeconds);
    if (icalproperty* duration = icalcomponent_get_first_property(parts.master, ICAL_DURATION_PROPERTY)) {
        const icaldurationtype length = icalproperty_get_duration(duration);
        // The new length is the old length plus the end's move minus the start's move, and never
        // below 0. For example, 3600 with start +1800 and end +3600 gives 5400.
        const qint64 seconds = std::max<qint64>(0, icaldurationtype_as_int(length) + endSeconds - startSeconds);
        icalproperty_set_duration(duration, icaldurationtype_from_int(int(seconds)));
    }
    // EXDATE, RDATE, UNTIL and the RECURRENCE-IDs move with the starts, so they still name the
    // same occurrences.
    shiftTimes(parts.master, ICAL_EXDATE_PROPERTY, startSeconds);
    shiftTimes(parts.master, ICAL_RDATE_PROPERTY, startSeconds);
    shiftUntil(parts.master, startSeconds);
    for (icalcomponent* override : parts.overrides)
        shiftTimes(override, ICAL_RECURRENCEID_PROPERTY, startSeconds);
    return written(parts);
}

QString moveOccurrence(const QString& rule, const QDateTime& slot, const QDateTime& start, const QDateTime& end)
{
    RuleParts parts = ruleParts(rule, RuleUse::Editing);
    icalproperty* masterStart =
        parts.master ? icalcomponent_get_first_property(parts.master, ICAL_DTSTART_PROPERTY) : nullptr;
    if (!timeValue(masterStart))
        return rule;
    icalcomponent* override = nullptr;
    for (icalcomponent* each : parts.overrides) {
        icalproperty* id = icalcomponent_get_first_property(each, ICAL_RECURRENCEID_PROPERTY);
        const std::optional<icaltimetype> time = timeValue(id);
        // Each RECURRENCE-ID is compared with `slot` in local time. If several match, the last one
        // wins.
        if (time && toLocal(*time, zoneOf(id, parts.calendar)) == slot)
            override = each;
    }
    if (!override) {
        // The new override is a VEVENT. Its RECURRENCE-ID takes the form of the master's DTSTART,
        // so it names the occurrence the same way.
        override = icalcomponent_new(ICAL_VEVENT_COMPONENT);
        icalcomponent_add_property(override,
                                   timePropertyAs(icalproperty_new_recurrenceid, slot, masterStart, parts.calendar));
        icalcomponent_add_component(parts.calendar, override);
    }
    replaceProperty(override, ICAL_DTSTART_PROPERTY,
                    timePropertyAs(icalproperty_new_dtstart, start, masterStart, parts.calendar));
    // DURATION and DUE are removed so that the DTEND added below alone gives the end.
    for (icalproperty_kind kind : {ICAL_DURATION_PROPERTY, ICAL_DUE_PROPERTY}) {
        for (icalproperty* old : properties(override, kind)) {
            icalcomponent_remove_property(override, old);
            icalproperty_free(old);
        }
    }
    replaceProperty(override, ICAL_DTEND_PROPERTY,
                    timePropertyAs(icalproperty_new_dtend, end, masterStart, parts.calendar));
    return written(parts);
}

QStringList overrideTexts(const QString& rule)
{
    QStringList texts;
    const RuleParts parts = ruleParts(rule, RuleUse::Following);
    for (icalcomponent* override : parts.overrides) {
        // Only the first property of each kind is read, and only when its value is TEXT.
        for (icalproperty_kind kind : {ICAL_SUMMARY_PROPERTY, ICAL_LOCATION_PROPERTY, ICAL_DESCRIPTION_PROPERTY}) {
            icalproperty* property = icalcomponent_get_first_property(override, kind);
            const icalvalue* value = property ? icalproperty_get_value(property) : nullptr;
            if (value && icalvalue_isa(value) == ICAL_TEXT_VALUE)
                texts << text(icalvalue_get_text(value));
        }
    }
    return texts;
}

} // namespace nw::icallib
