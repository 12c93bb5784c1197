// Files as mail clients, phones, web calendars and calendar servers write them, read by us and by
// a reader that shares no code with ours (python3-icalendar with dateutil), over a year in two
// time zones; then imported as entries into a package, exported and read again.
#include "RequireOk.h"
#include "TestPackages.h"

#include "types/calendar/CalendarStorage.h"
#include "types/calendar/ICalendarFile.h"
#include "types/calendar/ICalendarImport.h"

#include "store/ItemRecords.h"
#include "store/Package.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <ctime>

using namespace nw;

namespace {

const QDate yearStart(2026, 1, 1);
const QDate yearEnd(2026, 12, 31);

QString fixture(const QString& name)
{
    return QStringLiteral(NW_ICAL_FIXTURES_DIR "/") + name;
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void useZone(const QByteArray& zone)
{
    qputenv("TZ", zone);
    tzset();
}

// "START END" per occurrence as the other reader prints them: local times, an all-day one ending
// at 00:00 of the day after its last.
QStringList ourOccurrences(const QByteArray& bytes)
{
    const ICalRead read = readICalendar(bytes);
    QStringList lines;
    for (const ICalEvent& event : read.events) {
        for (const Occurrence& occurrence : occurrencesOf(event, yearStart, yearEnd)) {
            const QDateTime end = event.allDay ? occurrence.end.date().addDays(1).startOfDay() : occurrence.end;
            lines << occurrence.start.toString(Qt::ISODate) + QLatin1Char(' ') + end.toString(Qt::ISODate);
        }
    }
    lines.sort();
    return lines;
}

// nullopt (after QSKIP's reason in `skipped`) where the other reader cannot run.
std::optional<QStringList> otherReadersOccurrences(const QString& path, QString& skipped)
{
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                 : QStringLiteral("python3");
    QProcess reader;
    reader.start(python, {QStringLiteral(NW_SCRIPTS_DIR "/ical-occurrences"), path, yearStart.toString(Qt::ISODate),
                          yearEnd.toString(Qt::ISODate)});
    if (!reader.waitForFinished(120000) || reader.exitStatus() != QProcess::NormalExit) {
        skipped = QStringLiteral("python3 cannot be run");
        return std::nullopt;
    }
    if (reader.exitCode() == 77) {
        skipped = QStringLiteral("python3-icalendar or python3-dateutil is not installed");
        return std::nullopt;
    }
    if (reader.exitCode() != 0) {
        skipped = QString::fromUtf8(reader.readAllStandardError());
        return QStringList{QStringLiteral("the other reader failed: ") + skipped};
    }
    QStringList lines = QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

// The file's events imported as entries of a calendar item of a new package, saved, opened again
// and exported: what a user does who moves a calendar through the program.
QByteArray throughAPackage(const QByteArray& bytes, const QString& folder)
{
    const QString path = folder + QStringLiteral("/through.zxx");
    {
        Package package(test::packageOptions());
        nw::test::requireOk(package.OpenPackage(path));
        TNodeData item = test::addItem(package, QStringLiteral("Imported"), QStringLiteral("Calendar"));
        CalendarStorage storage(package);
        nw::test::requireOk(importEntries(storage, item, entriesFromICalendar(readICalendar(bytes))));
        if (!package.SavePackage(withoutExtension(path)).ok)
            return {};
    }
    Package reopened(test::packageOptions());
    nw::test::requireOk(reopened.OpenPackage(path));
    CalendarStorage storage(reopened);
    nw::test::requireOk(storage.LoadPart());
    const TNodeData item = ReadItemRecordById(1, reopened.mainList()).value_or(TNodeData());
    return writeICalendar(storage.entries(item), QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC));
}

QStringList fixtureNames()
{
    return {QStringLiteral("mail-client.ics"), QStringLiteral("thunderbird.ics"), QStringLiteral("web-calendar.ics"),
            QStringLiteral("phone.ics"), QStringLiteral("calendar-server.ics")};
}

} // namespace

class TestICalFixtures : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { useZone("Europe/Berlin"); }
    void anotherReaderGetsTheSameOccurrences_data() { fixtures(); }
    void anotherReaderGetsTheSameOccurrences();
    void importAndExportKeepEveryOccurrence_data() { fixtures(); }
    void importAndExportKeepEveryOccurrence();
    void zonedEventsAreNeverExportedFloating_data() { fixtures(); }
    void zonedEventsAreNeverExportedFloating();

private:
    static void fixtures();
};

void TestICalFixtures::fixtures()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("zone");
    for (const QString& name : fixtureNames()) {
        for (const char* zone : {"Europe/Berlin", "America/New_York"})
            QTest::addRow("%s in %s", qPrintable(name), zone) << name << QByteArray(zone);
    }
}

void TestICalFixtures::anotherReaderGetsTheSameOccurrences()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, zone);
    useZone(zone);
    const QByteArray bytes = bytesOf(fixture(name));
    QVERIFY(!bytes.isEmpty());
    const ICalRead read = readICalendar(bytes);
    QVERIFY2(read.refusal.isEmpty(), qPrintable(read.refusal));
    QString skipped;
    const std::optional<QStringList> other = otherReadersOccurrences(fixture(name), skipped);
    if (!other)
        QSKIP(qPrintable(skipped));
    const QStringList ours = ourOccurrences(bytes);
    QVERIFY(ours.size() > 2);
    QCOMPARE(ours, *other);
}

// Import as entries, export, read back: every occurrence of the year where it was, in both zones;
// and the other reader finds the same in the export as in the original.
void TestICalFixtures::importAndExportKeepEveryOccurrence()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, zone);
    useZone(zone);
    const QByteArray original = bytesOf(fixture(name));
    QTemporaryDir folder;
    const QByteArray exported = throughAPackage(original, folder.path());
    QVERIFY(!exported.isEmpty());
    QCOMPARE(ourOccurrences(exported), ourOccurrences(original));

    const QString path = folder.filePath(QStringLiteral("exported.ics"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(exported);
    file.close();
    QString skipped;
    const std::optional<QStringList> other = otherReadersOccurrences(path, skipped);
    if (!other)
        QSKIP(qPrintable(skipped));
    QCOMPARE(*other, ourOccurrences(original));
}

// Every timed DTSTART of the export names its zone or is in UTC, but for the one that came floating.
void TestICalFixtures::zonedEventsAreNeverExportedFloating()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, zone);
    useZone(zone);
    QTemporaryDir folder;
    QByteArray exported = throughAPackage(bytesOf(fixture(name)), folder.path());
    exported.replace("\r\n ", "");
    // A VTIMEZONE's own DTSTARTs are local times of its zone, as the format has them.
    const QRegularExpression zones(QStringLiteral("BEGIN:VTIMEZONE.*?END:VTIMEZONE\\r\\n"),
                                   QRegularExpression::DotMatchesEverythingOption);
    QVERIFY(exported.contains("BEGIN:VTIMEZONE"));
    const QString events = QString::fromUtf8(exported).remove(zones);
    const QRegularExpression floating(QStringLiteral("^DTSTART:\\d{8}T\\d{6}\\r?$"),
                                      QRegularExpression::MultilineOption);
    QStringList found;
    for (auto match = floating.globalMatch(events); match.hasNext();)
        found << match.next().captured().trimmed();
    const QStringList expected =
        name == QLatin1String("phone.ics") ? QStringList{QStringLiteral("DTSTART:20260310T123000")} : QStringList();
    QCOMPARE(found, expected);
}

QTEST_MAIN(TestICalFixtures)
#include "tst_icalfixtures.moc"
