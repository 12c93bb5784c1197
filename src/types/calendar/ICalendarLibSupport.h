#pragma once

// What the files that call libical share; no other file includes libical's headers.

#include "ICalendarFile.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <libical/ical.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace nw::icallib::detail {

struct ComponentFree
{
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

QString text(const char* value);
// A buffer libical handed over, freed.
QString takeText(char* value);

// libical aborts on its own errors unless told otherwise; bad input must never end the program.
ComponentPtr parse(const QByteArray& bytes);

std::vector<icalcomponent*> children(icalcomponent* parent, icalcomponent_kind kind);
std::vector<icalproperty*> properties(icalcomponent* component, icalproperty_kind kind);
// The VCALENDARs of a parsed text: itself, or those an XROOT wraps (several in one file).
std::vector<icalcomponent*> calendarsOf(icalcomponent* root);

QString tzidOf(icalproperty* property);

// The zone a date-time property's TZID names: the file's own VTIMEZONE first, since that is what
// its writer meant, else an Olson name Qt knows, also behind a path prefix some writers add
// ("/mozilla.org/20070129_1/Europe/Berlin").
struct Zone
{
    icaltimezone* vtimezone = nullptr;
    QTimeZone olson;
    QString unknown; // a TZID neither names; its times are taken as floating
};
Zone zoneOf(icalproperty* property, icalcomponent* calendar);
// The IANA name of the zone a property's times are in, for writing them in it again: "UTC" for
// UTC times, "floating" for times without a zone, empty for dates and for a zone that has no IANA
// name (its times are then converted to the system's zone). `known` keeps the names of the TZIDs
// looked up, for the many properties of one calendar.
QString zoneNameOf(icalproperty* property, icalcomponent* calendar, QHash<QString, QString>* known = nullptr);

icaltimetype icalTime(const QDateTime& moment, bool date);
QDateTime plainMoment(const icaltimetype& time, Qt::TimeSpec timeSpec);
// A DATE or DATE-TIME value in the user's local time: UTC and zoned times are converted,
// floating times and dates kept as written.
QDateTime toLocal(const icaltimetype& time, const Zone& zone);
// The UTC time as a wall-clock time of the zone, for an UNTIL beside a zoned or floating start.
icaltimetype toWallTime(const icaltimetype& utc, const Zone& zone);
// A local moment as the zone's wall-clock time.
icaltimetype fromLocal(const QDateTime& local, const Zone& zone, bool date);

// The DATE or DATE-TIME of a DTSTART, DTEND, DUE, RECURRENCE-ID or EXDATE; nullopt when it has
// none that reads.
std::optional<icaltimetype> timeValue(icalproperty* property);

// A time property made by `make` (icalproperty_new_dtstart, ..._dtend, ..._due) with the value and
// zone of `from`, which may be of another kind; `from` must hold a time (timeValue).
icalproperty* timePropertyLike(icalproperty* (*make)(icaltimetype), icalproperty* from);

// The calendar a rule text holds and its master VEVENT (the first without a RECURRENCE-ID).
struct RuleParts
{
    ComponentPtr root;
    icalcomponent* calendar = nullptr;
    icalcomponent* master = nullptr;
    std::vector<icalcomponent*> overrides;
    // The zones its VTIMEZONEs define, shared with every rule that defines them alike, when they
    // were taken out of the calendar (see RuleUse).
    std::vector<std::pair<QByteArray, icaltimezone*>> zones;
};
// What a rule is read for: to be followed or described, its VTIMEZONEs are taken out and their
// zones shared, which spares parsing them and working out their changes at each expansion; to be
// changed and written again, the calendar keeps them.
enum class RuleUse
{
    Following,
    Editing
};
RuleParts ruleParts(const QString& rule, RuleUse use);
// zoneOf for a property of the rule's calendar.
Zone zoneOf(icalproperty* property, const RuleParts& parts);

// expandRule of a rule already read.
std::vector<Occurrence> expandRuleParts(const RuleParts& parts, const QDate& first, const QDate& last, int limit,
                                        ExpansionBudget& budget);

} // namespace nw::icallib::detail
