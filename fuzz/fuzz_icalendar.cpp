// The iCalendar reader on any bytes. Whatever reads must become entries that the writer puts into
// a file which reads back to as many events: an entry the writer drops or the reader refuses is a
// date or time one of them takes in a way the other does not.
#include "FuzzGuiApplication.h"
#include "FuzzSupport.h"

#include "types/calendar/ICalendarFile.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    nw::fuzz::silenceQtMessages();
    // Imported descriptions are made RTF, which needs fonts, hence a QGuiApplication.
    nw::fuzz::startGuiApplication(argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const nw::ICalRead read = nw::readICalendar(nw::fuzz::inputBytes(data, size));
    for (const nw::ICalEvent& event : read.events) {
        // A task without dates is given as undated; every other event has a start and no end
        // before it.
        if (!event.undated && (!event.start.isValid() || event.end < event.start))
            std::abort();
    }
    const std::vector<nw::TCalNodeData> entries = nw::entriesFromICalendar(read);
    const QDateTime stamp(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    const nw::ICalRead again = nw::readICalendar(nw::writeICalendar(entries, stamp));
    const auto written = std::count_if(entries.begin(), entries.end(), nw::writableInICalendar);
    if (again.events.size() != std::size_t(written))
        std::abort(); // every entry the writer takes reads back
    return 0;
}
