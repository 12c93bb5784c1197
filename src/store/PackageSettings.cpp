/*
 * Maps Config.xml to PackageSettings and back. ReadPackageSettings takes each element through
 * childInt or childText, keeping or zeroing values it cannot read, while BuildPackageSettings
 * writes a fresh part element by element. The bookmarks travel as one Base64 text of lines and are
 * brought to exactly ten in both directions.
 */
#include "PackageSettings.h"

#include "Base64.h"

namespace nw {

namespace {

constexpr const char* configElement = "Config";

// When childInt gives no value, target keeps what it held, so the defaults in PackageSettings
// survive.
void readInt(pugi::xml_node config, const char* name, qint32& target)
{
    if (const std::optional<qint32> value = childInt(config, name))
        target = *value;
}

// Unlike readInt, a counter without a value becomes 0 rather than keeping the old count.
void readCounter(pugi::xml_node config, const char* name, qint32& target)
{
    target = childInt(config, name).value_or(0);
}

QStringList decodeBookmarks(const QString& stored)
{
    QString text = Base64DecodeText(stored);
    // Windows line ends become "\n" before the split, and one trailing empty entry from a final
    // line end is dropped: "5\r\n-1\r\n" gives ["5", "-1"], not three entries.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList exactlyTen(QStringList bookmarks)
{
    // Pads with "-1" up to ten, then mid cuts any beyond ten: three entries in gain seven "-1";
    // twelve in keep only the first ten.
    while (bookmarks.size() < PackageSettings::bookmarkCount)
        bookmarks << QStringLiteral("-1");
    return bookmarks.mid(0, PackageSettings::bookmarkCount);
}

} // namespace

QStringList PackageSettings::emptyBookmarks()
{
    QStringList list;
    for (int i = 0; i < bookmarkCount; ++i)
        list << QStringLiteral("-1");
    return list;
}

void ReadPackageSettings(const XmlPart& config, PackageSettings& settings, const SettingsFallbackCounts& fallback)
{
    PackageCounters& counters = settings.counters;
    // A damaged part takes counters from record counts. mainRecords goes to item, document and
    // calendar, and also to contact and calendarEntry when their lists are not loaded (-1). For
    // example, main 40, contacts -1 and calendar 12 give contact 40 and calendarEntry 12. The
    // bookmarks are reset.
    if (config.isDamaged()) {
        counters.item = fallback.mainRecords;
        counters.document = fallback.mainRecords;
        counters.calendar = fallback.mainRecords;
        counters.contact = fallback.contactRecords >= 0 ? fallback.contactRecords : fallback.mainRecords;
        counters.calendarEntry = fallback.calendarRecords >= 0 ? fallback.calendarRecords : fallback.mainRecords;
        settings.bookmarks = PackageSettings::emptyBookmarks();
        return;
    }

    const pugi::xml_node root = config.root();
    readCounter(root, "nwMainCount", counters.item);
    readCounter(root, "nwRichCount", counters.document);
    const std::optional<qint32> calendar = childInt(root, "nwCalenderCount");
    const std::optional<qint32> calendarTasks = childInt(root, "nwCalendarTaskCount");
    // The two calendar counters are taken only as a pair: if either element is missing, both
    // become 0, even the one that was present.
    counters.calendar = calendar && calendarTasks ? *calendar : 0;
    counters.calendarEntry = calendar && calendarTasks ? *calendarTasks : 0;
    readCounter(root, "nwContactCount", counters.contact);
    readCounter(root, "nwSpreadCount", counters.spreadsheet);
    readCounter(root, "nwCatalogCount", counters.catalog);
    readCounter(root, "nwiCalCount", counters.calendarSource);
    readCounter(root, "nwArchiveCount", counters.archive);

    readInt(root, "nwAutoSave", settings.autoSave);
    settings.formState = childText(root, "FormState");
    readInt(root, "VstWidth", settings.vstWidth);
    readInt(root, "VstTaskWidth", settings.vstTaskWidth);
    readInt(root, "VstEventHeight", settings.vstEventHeight);
    settings.aKey = childText(root, "aKey");
    readInt(root, "calMode", settings.calMode);
    readInt(root, "calCatergory", settings.calCatergory);
    readInt(root, "calDayVisible", settings.calDayVisible);
    readInt(root, "calTimeSpectrum", settings.calTimeSpectrum);
    readInt(root, "calView", settings.calView);
    readInt(root, "calEventFilter", settings.calEventFilter);
    settings.lastNode = childText(root, "lastNode");

    settings.bookmarks = exactlyTen(decodeBookmarks(childText(root, "bookmarks")));
    childInt(root, "nwSynCount");
}

XmlPart BuildPackageSettings(const PackageSettings& settings)
{
    XmlPart part(configElement);
    const pugi::xml_node root = part.root();
    const PackageCounters& counters = settings.counters;
    auto setInt = [&](const char* name, qint64 value) { setChildInt(root, name, value); };
    auto setText = [&](const char* name, const QString& value) { setChildText(root, name, value); };

    // Elements are appended in this fixed stored order. The spreadsheet and syntax counters are
    // not written. The form position fields and VstTaskTop are written, although the reader never
    // takes them back.
    setInt("nwMainCount", counters.item);
    setInt("nwRichCount", counters.document);
    setInt("nwCalenderCount", counters.calendar);
    setInt("nwContactCount", counters.contact);
    setInt("nwCalendarTaskCount", counters.calendarEntry);
    setInt("nwiCalCount", counters.calendarSource);
    setText("nwSynCount", QStringLiteral("0"));
    setInt("FormLeft", settings.formLeft);
    setInt("FormWidth", settings.formWidth);
    setInt("FormTop", settings.formTop);
    setInt("FormHeight", settings.formHeight);
    setInt("nwAutoSave", settings.autoSave);
    setText("FormState", settings.formState);
    setInt("VstWidth", settings.vstWidth);
    setInt("VstTaskTop", settings.vstTaskTop);
    setInt("VstTaskWidth", settings.vstTaskWidth);
    setInt("VstEventHeight", settings.vstEventHeight);
    setText("aKey", settings.aKey);
    setInt("calMode", settings.calMode);
    setInt("calCatergory", settings.calCatergory);
    setInt("calDayVisible", settings.calDayVisible);
    setInt("calTimeSpectrum", settings.calTimeSpectrum);
    setInt("calView", settings.calView);
    setInt("calEventFilter", settings.calEventFilter);
    setInt("nwArchiveCount", counters.archive);
    setText("lastNode", settings.lastNode);
    setInt("nwCatalogCount", counters.catalog);
    // Brought to ten before encoding, so a list grown or shortened in memory still writes exactly
    // ten entries.
    setText("bookmarks", Base64EncodeLines(exactlyTen(settings.bookmarks)));
    return part;
}

} // namespace nw
