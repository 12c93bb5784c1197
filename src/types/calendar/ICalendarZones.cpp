/*
 * Splits a calendar rule text into the VTIMEZONE components that sit directly under its single
 * VCALENDAR and the remaining text. Each such component is replaced by an icaltimezone shared
 * through a process-wide registry keyed by the component's exact bytes. cutZones first refuses any
 * text holding a NUL. A Cutter then walks the text line by line, keeping a stack of open BEGIN
 * names. When a top-level VTIMEZONE closes, its bytes go to registry().zoneFor, which parses them
 * once and returns the same zone for any later identical text. All other lines are copied into
 * rest, and any unexpected layout, refused zone or repeated TZID gives nullopt.
 */
#include "ICalendarZones.h"

#include "ICalendarLibSupport.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <utility>

namespace nw::icallib::detail {

namespace {

// More than any user's calendars define, and far longer definitions than real zones have (a few
// kilobytes): the zones are kept while the program runs, and rules with others are read whole.
constexpr qsizetype sharedZonesLimit = 256;
constexpr qsizetype sharedDefinitionLimit = 64 * 1024;

// Owns every zone it creates. The mutex serialises the lookup, the size check and the insertion,
// so two callers with the same text still end up with one zone.
class ZoneRegistry
{
public:
    // The argument 1 frees the zone structure as well as its contents. This runs at static
    // destruction, because the registry is a function-local static.
    ~ZoneRegistry()
    {
        for (const DefinedZone& defined : std::as_const(zones_))
            icaltimezone_free(defined.zone, 1);
    }

    // The zone a VTIMEZONE's text defines; nullopt when it defines none.
    std::optional<DefinedZone> zoneFor(QByteArrayView definition)
    {
        // Checked before the copy and the lock, so an over-long definition is never copied or
        // stored.
        if (definition.size() > sharedDefinitionLimit)
            return std::nullopt;
        const QByteArray key = definition.toByteArray();
        const QMutexLocker lock(&mutex_);
        // The key is the whole text byte for byte, so definitions that differ only in line endings
        // or folding get separate zones.
        if (const auto known = zones_.constFind(key); known != zones_.cend())
            return *known;
        // A full registry refuses new definitions instead of evicting old ones. Zones already
        // handed out are raw pointers that callers keep using.
        if (zones_.size() >= sharedZonesLimit)
            return std::nullopt;
        ComponentPtr component = parse(key);
        // Only a text whose outermost component is a VTIMEZONE is accepted.
        if (!component || icalcomponent_isa(component.get()) != ICAL_VTIMEZONE_COMPONENT)
            return std::nullopt;
        icaltimezone* zone = icaltimezone_new();
        // The zone takes the component and frees it with itself.
        if (!zone || !icaltimezone_set_component(zone, component.get())) {
            if (zone)
                icaltimezone_free(zone, 1);
            return std::nullopt;
        }
        // Ownership passes to the zone only after set_component succeeds. On the failure path
        // above, the ComponentPtr still frees the component.
        component.release();
        const DefinedZone defined{QByteArray(icaltimezone_get_tzid(zone)), zone};
        zones_.insert(key, defined);
        return defined;
    }

private:
    QMutex mutex_;
    QHash<QByteArray, DefinedZone> zones_;
};

ZoneRegistry& registry()
{
    static ZoneRegistry zones;
    return zones;
}

bool startsWithNoCase(QByteArrayView line, const char* word)
{
    const qsizetype length = qsizetype(qstrlen(word));
    return line.size() >= length && qstrnicmp(line.data(), length, word, length) == 0;
}

// Walks the lines of a rule text, keeping all but its top-level VTIMEZONEs.
class Cutter
{
public:
    explicit Cutter(const QByteArray& text) : text_(text) {}

    // Each physical line is passed on without its LF or trailing CR. A line is folded when the
    // line after it starts with a space or tab. At the end, every component must be closed and
    // exactly one top-level BEGIN must have been seen.
    std::optional<ZonesCut> run()
    {
        qsizetype from = 0;
        while (from < text_.size()) {
            const qsizetype newline = text_.indexOf('\n', from);
            const qsizetype next = newline < 0 ? text_.size() : newline + 1;
            QByteArrayView line = text_.sliced(from, (newline < 0 ? text_.size() : newline) - from);
            if (line.endsWith('\r'))
                line.chop(1);
            const bool folded = next < text_.size() && (text_[next] == ' ' || text_[next] == '\t');
            if (!takeLine(line, folded, from, next))
                return std::nullopt;
            from = next;
        }
        if (!open_.isEmpty() || begun_ != 1)
            return std::nullopt;
        return std::move(cut_);
    }

private:
    bool takeLine(QByteArrayView line, bool folded, qsizetype from, qsizetype next)
    {
        // These tests ignore case, while the check below needs exact upper-case "BEGIN:" or
        // "END:". So any line that starts with BEGIN or END in some other form, such as "ENDX",
        // refuses the whole text.
        const bool begins = startsWithNoCase(line, "BEGIN");
        const bool ends = startsWithNoCase(line, "END");
        if (!begins && !ends) {
            // Only blank lines lie outside the calendar.
            if (open_.isEmpty() && !line.trimmed().isEmpty())
                return false;
            keep(from, next);
            return true;
        }
        // A folded BEGIN or END line would have its name split across lines, so it is refused.
        if (folded || !(line.startsWith("BEGIN:") || line.startsWith("END:")))
            return false;
        // The name is what follows "BEGIN:" (6 characters) or "END:" (4 characters).
        const QByteArrayView name = line.sliced(begins ? 6 : 4);
        if (begins) {
            // The first top-level BEGIN must be VCALENDAR, and a second top-level BEGIN is
            // refused.
            if (open_.isEmpty() && (++begun_ > 1 || name != "VCALENDAR"))
                return false;
            // Only a VTIMEZONE at depth 1, directly inside the VCALENDAR, is cut. Nested ones stay
            // in rest.
            if (name == "VTIMEZONE" && open_.size() == 1)
                zoneFrom_ = from;
            open_.append(name);
            keep(from, next);
            return true;
        }
        if (open_.isEmpty() || open_.last() != name)
            return false;
        open_.removeLast();
        // The END:VTIMEZONE line is never kept. Its BEGIN line was skipped as well, because
        // zoneFrom_ was already set when keep ran.
        if (name == "VTIMEZONE" && open_.size() == 1)
            return takeZone(next);
        keep(from, next);
        return true;
    }

    bool takeZone(qsizetype next)
    {
        // The definition runs from the BEGIN:VTIMEZONE line through the newline after
        // END:VTIMEZONE, with its line endings and folds as written.
        const QByteArrayView definition = text_.sliced(zoneFrom_, next - zoneFrom_);
        zoneFrom_ = -1;
        const std::optional<DefinedZone> zone = registry().zoneFor(definition);
        // The same definition written twice yields the same tzid, so it is refused like any other
        // duplicate TZID.
        if (!zone || std::any_of(cut_.zones.begin(), cut_.zones.end(),
                                 [&](const DefinedZone& known) { return known.tzid == zone->tzid; }))
            return false;
        cut_.zones.push_back(*zone);
        return true;
    }

    // Appends the raw bytes including the line ending, except while inside a top-level zone.
    void keep(qsizetype from, qsizetype next)
    {
        if (zoneFrom_ < 0)
            cut_.rest += text_.sliced(from, next - from);
    }

    QByteArrayView text_;
    ZonesCut cut_;
    // A stack of the open component names. Each entry is a view into text_.
    QList<QByteArrayView> open_;
    // Holds the offset of the open top-level VTIMEZONE's BEGIN line, or -1 when none is open.
    qsizetype zoneFrom_ = -1;
    int begun_ = 0;
};

} // namespace

std::optional<ZonesCut> cutZones(const QByteArray& text)
{
    // libical reads up to the first NUL.
    if (text.contains('\0'))
        return std::nullopt;
    return Cutter(text).run();
}

} // namespace nw::icallib::detail
