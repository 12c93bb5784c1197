#pragma once

#include "XmlPart.h"

#include <QString>
#include <QStringList>

namespace nw {

// The package-wide counters from which IDs are drawn (through allocateId, never by counting up
// here: see IdAllocation).
struct PackageCounters
{
    qint32 item = 0;           // nwMainCount
    qint32 document = 0;       // nwRichCount
    qint32 calendar = 0;       // nwCalenderCount
    qint32 contact = 0;        // nwContactCount
    qint32 calendarEntry = 0;  // nwCalendarTaskCount
    qint32 calendarSource = 0; // nwiCalCount
    qint32 archive = 0;        // nwArchiveCount
    qint32 spreadsheet = 0;    // nwSpreadCount: read, never written
    qint32 catalog = 0;        // nwCatalogCount
    qint32 syntax = 0;         // counts syntax items created in this run; never stored
};

// Config.xml: counters, the main window's layout when saved, the calendar view's settings, the
// last focused item and the ten bookmarks.
struct PackageSettings
{
    static constexpr int bookmarkCount = 10;

    PackageCounters counters;
    qint32 autoSave = 0;
    QString formState;
    qint32 formLeft = 20;
    qint32 formWidth = 640;
    qint32 formTop = 20;
    qint32 formHeight = 480;
    qint32 vstWidth = 200;
    qint32 vstTaskTop = 0;
    qint32 vstTaskWidth = 200;
    qint32 vstEventHeight = 150;
    QString aKey;
    qint32 calMode = 0;
    qint32 calCatergory = 0;
    qint32 calDayVisible = 0;
    qint32 calTimeSpectrum = 0;
    qint32 calView = 0;
    qint32 calEventFilter = 0;
    QString lastNode;
    QStringList bookmarks = emptyBookmarks(); // decimal item IDs, "-1" for an unset bookmark

    static QStringList emptyBookmarks();
};

// What to fall back to when Config.xml is missing or unreadable: counters from record counts.
struct SettingsFallbackCounts
{
    int mainRecords = 0;
    int contactRecords = -1;  // -1: the contact list is not loaded
    int calendarRecords = -1; // -1: the calendar list is not loaded
};

// Reads a parsed Config.xml into the settings. Every value is read on its own: one that is
// missing or not a number keeps what the settings held (counters take 0). A damaged part gives
// the fallback counters and leaves the view settings as they were. The bookmarks are padded or
// cut to exactly ten.
void ReadPackageSettings(const XmlPart& config, PackageSettings& settings, const SettingsFallbackCounts& fallback);

// A new Config.xml from the current values, every element set on its own, in the stored order.
XmlPart BuildPackageSettings(const PackageSettings& settings);

} // namespace nw
