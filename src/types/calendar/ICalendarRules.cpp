/*
 * Expands one recurring VEVENT or VTODO into the occurrences whose local start date falls in a
 * date range. expandRuleParts reads the master's DTSTART, zone and occurrence length, then gathers
 * candidate starts in Starts: the DTSTART itself, each RRULE stepped through a libical iterator,
 * and each RDATE. Those starts are sorted and de-duplicated. Slots named by EXDATEs or by the
 * RECURRENCE-IDs of overrides are removed through Taken, and each override that stays in range is
 * added at its own start. Rule steps draw on the caller's ExpansionBudget, and the merged list is
 * sorted by start and cut to the limit.
 */
#include "ICalendarLib.h"

#include "ICalendarLibSupport.h"

#include <QSet>

#include <algorithm>
#include <set>

namespace nw::icallib {

using namespace detail;

namespace {

// A rule is never followed further than this for one range, even with work left in the budget.
constexpr int ruleStepsLimit = 200000;

// Collects starts whose local date lies in [first, last]; it keeps at most limit of them as long
// as each caller stops once add returns false.
struct Starts
{
    QDate first, last;
    int limit = 0;
    std::vector<QDateTime> found;

    // False once the limit is reached.
    bool add(const QDateTime& start)
    {
        // A rule gives the start again as its first occurrence; it counts once.
        const bool again = !found.empty() && found.back() == start;
        // Invalid and out-of-range starts are dropped without ending the walk. Only the previous
        // start is checked for repeats; the sort and unique in expandRuleParts remove the rest.
        if (start.isValid() && start.date() >= first && start.date() <= last && !again)
            found.push_back(start);
        // With limit 3, keeping a third start makes 3 < 3 false, so the caller stops; a limit of 0
        // stops at once.
        return int(found.size()) < limit;
    }
};

// The rule is run in the start's own wall-clock time, so that a weekly 09:00 stays at 09:00 of
// its zone across daylight saving changes; each start is converted to local time afterwards. A
// rule without COUNT starts right before the range, however long it has run.
void addRuleStarts(icalrecurrencetype rule, const icaltimetype& start, const Zone& zone, Starts& into,
                   ExpansionBudget& budget)
{
    icaltimetype wallStart = start;
    if (!icaltime_is_utc(start)) {
        // Without a zone the iterator steps in floating wall-clock time.
        wallStart.zone = nullptr;
        // A UTC UNTIL is moved into the same wall time, so that it compares like for like with the
        // floating steps.
        if (!icaltime_is_null_time(rule.until) && icaltime_is_utc(rule.until))
            rule.until = toWallTime(rule.until, zone);
    }
    icalrecur_iterator* iterator = icalrecur_iterator_new(rule, wallStart);
    if (!iterator)
        return;
    const QDate from = into.first.addDays(-2); // no zone is two days off the local time
    // A rule with COUNT must be counted from its real start, so only a rule without COUNT is
    // jumped, and only forward.
    if (rule.count == 0 && from > QDate(wallStart.year, wallStart.month, wallStart.day)) {
        // Midnight of `from`, given as a date when the start is a date.
        icaltimetype jump = icalTime(QDateTime(from, QTime(0, 0)), wallStart.is_date != 0);
        icalrecur_iterator_set_start(iterator, jump);
    }
    // Each step costs one unit of the shared budget. The walk ends at the rule's end, past `last`,
    // at the limit, at ruleStepsLimit or when the budget runs out.
    for (int step = 0; step < ruleStepsLimit && !budget.exhausted(); ++step) {
        --budget.steps;
        const icaltimetype next = icalrecur_iterator_next(iterator);
        if (icaltime_is_null_time(next))
            break;
        const QDateTime local = toLocal(next, zone);
        // The iterator gives steps in order, so the first local date past `last` ends this rule.
        if (local.isValid() && local.date() > into.last)
            break;
        if (!into.add(local))
            break;
    }
    icalrecur_iterator_free(iterator);
}

// An RDATE holds either a date-time or a period; a null time means a period, whose start is used.
icaltimetype rdateTime(icalproperty* property)
{
    const icaldatetimeperiodtype value = icalproperty_get_rdate(property);
    return icaltime_is_null_time(value.time) ? value.period.start : value.time;
}

// The moments a list of EXDATEs or RECURRENCE-IDs names: whole days for dates, else moments.
struct Taken
{
    QSet<QDate> days;
    std::set<qint64> moments;

    void add(const icaltimetype& time, const Zone& zone)
    {
        if (icaltime_is_null_time(time))
            return;
        // Converted to local time so that it matches the local slots built from the rules.
        const QDateTime local = toLocal(time, zone);
        if (time.is_date)
            days.insert(local.date());
        else
            moments.insert(local.toMSecsSinceEpoch());
    }
    bool takes(const QDateTime& start) const
    {
        // A date-valued EXDATE removes every slot on that local day; a date-time removes only the
        // slot at that exact instant.
        return days.contains(start.date()) || moments.count(start.toMSecsSinceEpoch()) > 0;
    }
};

// The length of each occurrence: whole days for a date start (at least one), else seconds.
struct Length
{
    bool days = false;
    qint64 amount = 0;

    QDateTime endFrom(const QDateTime& start) const
    {
        // For dates the start day counts as one: amount 3 from 1 May ends on 3 May, and amount 0
        // ends on the start day itself.
        return days ? start.addDays(std::max<qint64>(amount, 1) - 1) : start.addSecs(amount);
    }
};

// The length comes from DTEND, else DUE, else DURATION, else one day for a date start; a timed
// start with none of these gets zero seconds.
Length lengthOf(icalcomponent* event, const RuleParts& parts, const icaltimetype& start, const QDateTime& localStart)
{
    Length length;
    length.days = start.is_date != 0;
    icalproperty* end = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY);
    if (!end)
        end = icalcomponent_get_first_property(event, ICAL_DUE_PROPERTY);
    if (const std::optional<icaltimetype> endTime = timeValue(end)) {
        const QDateTime localEnd = toLocal(*endTime, zoneOf(end, parts));
        // DTSTART 1 May and DTEND 3 May give 2 days, so endFrom yields 2 May, the last day
        // covered.
        length.amount = length.days ? localStart.daysTo(localEnd) : localStart.secsTo(localEnd);
    } else if (icalproperty* duration = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        const icaldurationtype value = icalproperty_get_duration(duration);
        if (!icaldurationtype_is_bad_duration(value)) {
            const int seconds = icaldurationtype_as_int(value);
            // A duration is rounded up to whole days: 90000 s gives (90000 + 86399) / 86400 = 2.
            length.amount = length.days ? (seconds + 86399) / 86400 : seconds;
        }
    } else if (length.days) {
        length.amount = 1;
    }
    // An end before the start gives length 0 rather than a negative one.
    length.amount = std::max<qint64>(length.amount, 0);
    return length;
}

QString upper(const QString& text)
{
    return text.trimmed().toUpper();
}

std::optional<QString> ownText(icalcomponent* component, icalproperty_kind kind)
{
    icalproperty* property = icalcomponent_get_first_property(component, kind);
    const icalvalue* value = property ? icalproperty_get_value(property) : nullptr;
    // Absent or non-TEXT values give nullopt, which tells "not overridden" apart from an empty
    // text.
    if (!value || icalvalue_isa(value) != ICAL_TEXT_VALUE)
        return std::nullopt;
    return text(icalvalue_get_text(value));
}

// An override in its own place, unless it is cancelled or starts outside the range.
std::optional<Occurrence> overrideOccurrence(icalcomponent* override, const RuleParts& parts, const Length& length,
                                             const QDate& first, const QDate& last, const QDateTime& slot)
{
    Occurrence occurrence;
    occurrence.slot = slot;
    occurrence.moved = true;
    icalproperty* status = icalcomponent_get_first_property(override, ICAL_STATUS_PROPERTY);
    occurrence.status = status ? upper(text(icalproperty_get_value_as_string(status))) : QString();
    // The caller has already taken the slot, so a cancelled override removes that occurrence
    // entirely.
    if (occurrence.status == QLatin1String("CANCELLED"))
        return std::nullopt;
    icalproperty* startProperty = icalcomponent_get_first_property(override, ICAL_DTSTART_PROPERTY);
    const std::optional<icaltimetype> start = timeValue(startProperty);
    // An override without its own DTSTART stays at its original slot.
    occurrence.start = start ? toLocal(*start, zoneOf(startProperty, parts)) : slot;
    // The range check uses the new start, so an instance moved into the range from outside it
    // still shows.
    if (!occurrence.start.isValid() || occurrence.start.date() < first || occurrence.start.date() > last)
        return std::nullopt;
    const bool ownEnd = icalcomponent_get_first_property(override, ICAL_DTEND_PROPERTY) ||
                        icalcomponent_get_first_property(override, ICAL_DUE_PROPERTY) ||
                        icalcomponent_get_first_property(override, ICAL_DURATION_PROPERTY);
    // An override with its own end, due or duration measures its length from its own start;
    // otherwise the master's length is applied to the moved start.
    occurrence.end = ownEnd && start ? lengthOf(override, parts, *start, occurrence.start).endFrom(occurrence.start)
                                     : length.endFrom(occurrence.start);
    occurrence.end = std::max(occurrence.end, occurrence.start);
    occurrence.summary = ownText(override, ICAL_SUMMARY_PROPERTY);
    occurrence.location = ownText(override, ICAL_LOCATION_PROPERTY);
    occurrence.description = ownText(override, ICAL_DESCRIPTION_PROPERTY);
    return occurrence;
}

} // namespace

std::vector<Occurrence> expandRule(const QString& rule, const QDate& first, const QDate& last, int limit,
                                   ExpansionBudget& budget)
{
    return expandRuleParts(ruleParts(rule, RuleUse::Following), first, last, limit, budget);
}

std::vector<Occurrence> detail::expandRuleParts(const RuleParts& parts, const QDate& first, const QDate& last,
                                                int limit, ExpansionBudget& budget)
{
    // Without a master or a usable DTSTART there is nothing to expand.
    icalproperty* startProperty =
        parts.master ? icalcomponent_get_first_property(parts.master, ICAL_DTSTART_PROPERTY) : nullptr;
    const std::optional<icaltimetype> start = timeValue(startProperty);
    if (!start)
        return {};
    const Zone zone = zoneOf(startProperty, parts);
    const QDateTime localStart = toLocal(*start, zone);
    const Length length = lengthOf(parts.master, parts, *start, localStart);

    Starts starts{first, last, limit, {}};
    // The return value is ignored; a start outside the range is simply not kept.
    starts.add(localStart); // the start is always the first occurrence
    // All RRULEs fill the same Starts, so the limit counts their starts together.
    for (icalproperty* each : properties(parts.master, ICAL_RRULE_PROPERTY))
        addRuleStarts(icalproperty_get_rrule(each), *start, zone, starts, budget);
    for (icalproperty* date : properties(parts.master, ICAL_RDATE_PROPERTY)) {
        // Each RDATE costs one budget step, but RDATEs are added even when the budget or the limit
        // is already spent.
        --budget.steps;
        starts.add(toLocal(rdateTime(date), zoneOf(date, parts)));
    }
    std::vector<QDateTime>& ruleSlots = starts.found;
    std::sort(ruleSlots.begin(), ruleSlots.end());
    // Several RRULEs and RDATEs may give the same instant; sorting and then unique leave one of
    // each.
    ruleSlots.erase(std::unique(ruleSlots.begin(), ruleSlots.end()), ruleSlots.end());

    Taken taken;
    for (icalproperty* exception : properties(parts.master, ICAL_EXDATE_PROPERTY))
        taken.add(icalproperty_get_exdate(exception), zoneOf(exception, parts));
    std::vector<Occurrence> occurrences;
    // Every override with a RECURRENCE-ID takes its slot, even when it is cancelled or moved out
    // of range. An override without a RECURRENCE-ID is ignored.
    for (icalcomponent* override : parts.overrides) {
        icalproperty* id = icalcomponent_get_first_property(override, ICAL_RECURRENCEID_PROPERTY);
        const std::optional<icaltimetype> slot = timeValue(id);
        if (!slot)
            continue;
        const Zone slotZone = zoneOf(id, parts);
        taken.add(*slot, slotZone);
        if (std::optional<Occurrence> moved =
                overrideOccurrence(override, parts, length, first, last, toLocal(*slot, slotZone)))
            occurrences.push_back(std::move(*moved));
    }
    for (const QDateTime& slot : ruleSlots) {
        if (taken.takes(slot))
            continue;
        Occurrence occurrence;
        occurrence.start = occurrence.slot = slot;
        occurrence.end = length.endFrom(slot);
        occurrences.push_back(std::move(occurrence));
    }
    // The sort is stable, so at equal starts an override stays ahead of a plain slot because it
    // was pushed first.
    std::stable_sort(occurrences.begin(), occurrences.end(),
                     [](const Occurrence& a, const Occurrence& b) { return a.start < b.start; });
    // The overrides are not counted against the limit in Starts, so the merged list is cut again
    // here.
    if (int(occurrences.size()) > limit)
        occurrences.resize(std::size_t(limit));
    return occurrences;
}

} // namespace nw::icallib
