#include "ICalendarZones.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <utility>

namespace nw::icallib::detail {

namespace {

// More than any user's calendars define; a file that defines more only loses the sharing.
constexpr qsizetype sharedZonesLimit = 256;

class ZoneRegistry
{
public:
    ~ZoneRegistry()
    {
        for (icaltimezone* zone : std::as_const(zones_))
            icaltimezone_free(zone, 1);
    }

    icaltimezone* zoneFor(icalcomponent* vtimezone)
    {
        char* written = icalcomponent_as_ical_string_r(vtimezone);
        const QByteArray definition(written ? written : "");
        icalmemory_free_buffer(written);
        const QMutexLocker lock(&mutex_);
        if (icaltimezone* known = zones_.value(definition))
            return known;
        if (zones_.size() >= sharedZonesLimit)
            return nullptr;
        icaltimezone* zone = icaltimezone_new();
        if (!zone)
            return nullptr;
        // The zone owns its copy of the definition and frees it with itself.
        icalcomponent* copy = icalcomponent_new_clone(vtimezone);
        if (!icaltimezone_set_component(zone, copy)) {
            if (icaltimezone_get_component(zone) != copy)
                icalcomponent_free(copy);
            icaltimezone_free(zone, 1);
            return nullptr;
        }
        zones_.insert(definition, zone);
        return zone;
    }

private:
    QMutex mutex_;
    QHash<QByteArray, icaltimezone*> zones_;
};

} // namespace

icaltimezone* sharedZone(icalcomponent* vtimezone)
{
    static ZoneRegistry registry;
    return vtimezone ? registry.zoneFor(vtimezone) : nullptr;
}

} // namespace nw::icallib::detail
