/*
 * Runs the nwtool verify command against packages whose Main.xml and other members the test writes
 * directly, sometimes damaged on purpose. Each data row gives the expected exit code and a regex
 * for every problem and warning line. The test then checks that stdout holds exactly those lines
 * plus, when no problem is found, one all-clear line. It also checks that verify writes nothing to
 * stderr and leaves the package bytes as they were. A separate test lowers the per-member size
 * limit through settings. It shows that archive entry members are streamed and still checked in
 * full, while members read whole are refused beyond the limit.
 */
#include "ToolTestCase.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace nw;
using namespace nw::test;

// nwtool verify: checks of a package and what they find.
class TestVerifyCommand : public QObject, public ToolTestCase
{
    Q_OBJECT

private slots:
    // Each test and data row starts with fresh work folders, which cleanup removes again
    // afterwards.
    void init() { QVERIFY(makeFolders()); }
    void cleanup() { dropFolders(); }

    void verify_data();
    void verify();
    void verifyStreamsArchiveEntriesBeyondTheLimit();
};

void TestVerifyCommand::verify_data()
{
    using Members = QMap<QString, QByteArray>;
    QTest::addColumn<QByteArray>("mainList");
    QTest::addColumn<Members>("members");
    // The named member is written first and damaged afterwards, so verify meets a member it cannot
    // read.
    QTest::addColumn<QString>("corrupt"); // a member to damage after writing; empty: none
    QTest::addColumn<int>("exitCode");
    // Each pattern is a regex that must match exactly one stdout line; problems set the exit code,
    // warnings do not.
    QTest::addColumn<QStringList>("problems"); // one pattern per expected problem line
    QTest::addColumn<QStringList>("warnings"); // one pattern per expected warning line

    // A package whose two records and members all agree; several rows reuse it and add one faulty
    // member.
    const QByteArray clean = test::mainListWith({{1, 0, QStringLiteral("Top")}, {2, 1, QStringLiteral("Child")}});
    const QByteArray duplicate = test::mainListWith(
        {{1, 0, QStringLiteral("Top")}, {2, 1, QStringLiteral("Child")}, {2, 0, QStringLiteral("Twin")}});
    const QByteArray orphan = test::mainListWith({{1, 0, QStringLiteral("Top")}, {3, 42, QStringLiteral("Lost")}});
    const QByteArray everything = test::mainListWith({{1, 0, QStringLiteral("Top")},
                                                      {2, 1, QStringLiteral("Child")},
                                                      {2, 0, QStringLiteral("Twin")},
                                                      {3, 42, QStringLiteral("Lost")}});
    const QByteArray selfParent = test::mainListWith(
        {{1, 0, QStringLiteral("Top")}, {5, 5, QStringLiteral("Itself")}, {6, 5, QStringLiteral("Below it")}});
    const QByteArray cycle = test::mainListWith({{1, 0, QStringLiteral("Top")},
                                                 {7, 8, QStringLiteral("A")},
                                                 {8, 9, QStringLiteral("B")},
                                                 {9, 7, QStringLiteral("C")}});
    const QByteArray idZero = test::mainListWith({{1, 0, QStringLiteral("Top")}, {0, 0, QStringLiteral("Zero")}});
    // Written by hand because 2147483648 is one past the largest signed 32-bit value and must
    // reach verify unchanged.
    const QByteArray idTooLarge("<NWMainList><NWRoot><nwItemID>1</nwItemID><nwParentID>0</nwParentID></NWRoot>"
                                "<NWRoot><nwItemID>2147483648</nwItemID><nwParentID>0</nwParentID></NWRoot>"
                                "</NWMainList>");
    const QByteArray content("\x01\x02rich text body that is long enough to compress a little", 56);
    const QByteArray brokenXml("<NWRichList><NWRoot><nwItemID>1</nwItemID>");
    const QByteArray richPart("<NWRichList><NWRoot><nwItemID>1</nwItemID></NWRoot></NWRichList>\r\n");

    // \b keeps the ID 2 from matching inside a longer number such as 42.
    const QString duplicateProblem = QStringLiteral(R"(\b2\b.*twice)");
    const QString orphanProblem = QStringLiteral(R"(\b42\b)");
    const QString strayWarning = QStringLiteral(R"(warning: Rich/rch99\.Mzx)");
    const QString richProblem = QStringLiteral(R"(Rich\.xml)");
    // The $ anchors the ID list at the end of the line, so verify must name exactly these IDs,
    // joined by ", ", and no others.
    const auto unreachable = [](const QString& ids) {
        return QStringLiteral("cannot be reached from the top level: %1$").arg(ids);
    };

    // Each content member here belongs to item 1 or 2 and Rich.xml parses, so verify prints only
    // the all-clear and exits with 0.
    QTest::newRow("clean") << clean
                           << Members{{QStringLiteral("Rich/rch2.Mzx"), content},
                                      {QStringLiteral("Rich.xml"), richPart},
                                      {QStringLiteral("Syn/syn1.syn"), content}}
                           << QString() << 0 << QStringList() << QStringList();
    QTest::newRow("duplicate item ID") << duplicate << Members() << QString() << 1 << QStringList{duplicateProblem}
                                       << QStringList();
    // The missing parent 42 is one problem, and the item under it being unreachable is a second,
    // separate line.
    QTest::newRow("parent that does not exist")
        << orphan << Members() << QString() << 1 << QStringList{orphanProblem, unreachable("3")} << QStringList();
    QTest::newRow("item that is its own parent")
        << selfParent << Members() << QString() << 1
        << QStringList{QStringLiteral(R"(item 5 names itself as its parent)"), unreachable("5, 6")} << QStringList();
    QTest::newRow("cycle of parents") << cycle << Members() << QString() << 1
                                      << QStringList{QStringLiteral(R"(items 7 -> 8 -> 9 -> 7 form a cycle)"),
                                                     unreachable("7, 8, 9")}
                                      << QStringList();
    QTest::newRow("item ID 0") << idZero << Members() << QString() << 1
                               << QStringList{QStringLiteral(R"(item ID 0 is out of range)")} << QStringList();
    // The out-of-range ID sits in the second NWRoot, reported as record 1, so records are counted
    // from 0.
    QTest::newRow("item ID too large") << idTooLarge << Members() << QString() << 1
                                       << QStringList{QStringLiteral(R"(record 1: item ID 2147483648 is out of range)")}
                                       << QStringList();
    // An ID taken from a member name is range-checked the same way as one taken from a record.
    QTest::newRow("member ID too large") << clean << Members{{QStringLiteral("Rich/rch2147483648.Mzx"), content}}
                                         << QString() << 1
                                         << QStringList{QStringLiteral(
                                                R"(Rich/rch2147483648\.Mzx: item ID 2147483648 is out of range)")}
                                         << QStringList();
    // No record has ID 99, so its Rich member is a leftover: a warning line, with the exit code
    // still 0.
    QTest::newRow("content member without item: a leftover")
        << clean << Members{{QStringLiteral("Rich/rch99.Mzx"), content}} << QString() << 0 << QStringList()
        << QStringList{strayWarning};
    QTest::newRow("part that does not parse") << clean << Members{{QStringLiteral("Rich.xml"), brokenXml}} << QString()
                                              << 1 << QStringList{richProblem} << QStringList();
    QTest::newRow("Main.xml that does not parse")
        << QByteArray("<NWMainList><NWRoot><nwItemID>1</nwItemID></NWMainList>") << Members() << QString() << 1
        << QStringList{QStringLiteral(R"(Main\.xml)")} << QStringList();
    QTest::newRow("member that cannot be read")
        << clean << Members{{QStringLiteral("Rich/rch1.Mzx"), content}} << QStringLiteral("Rich/rch1.Mzx") << 1
        << QStringList{QStringLiteral(R"(Rich/rch1\.Mzx)")} << QStringList();
    // Archive entries and iCalendar sources keep members named after them; a sheet's member is
    // read whole and refused beyond a sheet's limits.
    const QByteArray kinds = test::mainListWith({{1, 0, QStringLiteral("Top")},
                                                 {2, 1, QStringLiteral("Files")},
                                                 {3, 1, QStringLiteral("Diary")},
                                                 {4, 1, QStringLiteral("Sheet")}});
    // Builds an Archive.xml part in which each pair is (owning item in nwTreeID, entry ID in
    // nwItemID); an entry with ID n is expected to keep its bytes in Arc/arc<n>.
    const auto archivePart = [](const QList<QPair<int, int>>& entries) {
        QByteArray text("<NWArchiveList>");
        for (const auto& [item, entry] : entries)
            text += "<NWRoot><nwTreeID>" + QByteArray::number(item) + "</nwTreeID><nwItemID>" +
                    QByteArray::number(entry) + "</nwItemID></NWRoot>";
        return text + "</NWArchiveList>\r\n";
    };
    // Calendar item 3 holds an nwiCalItemz record with ID 4, whose source is expected in
    // iCal/ics3_4.
    const QByteArray calendarPart("<NWCalendarList><NWRoot1><nwCItemID>3</nwCItemID><nwiCalItemz><NWRoot>"
                                  "<nwItemID>4</nwItemID></NWRoot></nwiCalItemz></NWRoot1></NWCalendarList>\r\n");
    const QByteArray ics("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    const QString archiveXml = QStringLiteral("Archive.xml");
    const QString calendarXml = QStringLiteral("Calendar.xml");
    // Every member here is named by a record and the 4-byte sheet is within a sheet's limits, so
    // the package is clean.
    QTest::newRow("archive entry and iCalendar source with their members")
        << kinds
        << Members{{archiveXml, archivePart({{2, 7}})},
                   {QStringLiteral("Arc/arc7"), content},
                   {calendarXml, calendarPart},
                   {QStringLiteral("iCal/ics3_4"), ics},
                   {QStringLiteral("Spr/spr4"), QByteArray("a\0b\x01", 4)}}
        << QString() << 0 << QStringList() << QStringList();
    // The older name without the underscore, ics34, is still accepted for the same source.
    QTest::newRow("iCalendar source under its older member name")
        << kinds << Members{{calendarXml, calendarPart}, {QStringLiteral("iCal/ics34"), ics}} << QString() << 0
        << QStringList() << QStringList();
    QTest::newRow("archive entry whose member is missing")
        << kinds << Members{{archiveXml, archivePart({{2, 7}})}} << QString() << 1
        << QStringList{QStringLiteral(R"(Archive\.xml: entry 7 of item 2: its member is missing)")} << QStringList();
    // Both entries use ID 7 and would share Arc/arc7, so the problem names the entry ID and both
    // owning items.
    QTest::newRow("two archive entries with one ID")
        << kinds << Members{{archiveXml, archivePart({{2, 7}, {4, 7}})}, {QStringLiteral("Arc/arc7"), content}}
        << QString() << 1 << QStringList{QStringLiteral(R"(Archive\.xml: entry ID 7 is used twice \(items 2 and 4\))")}
        << QStringList();
    QTest::newRow("archive member without entry: a leftover")
        << kinds
        << Members{{archiveXml, archivePart({{2, 7}})},
                   {QStringLiteral("Arc/arc7"), content},
                   {QStringLiteral("Arc/arc9"), content}}
        << QString() << 0 << QStringList() << QStringList{QStringLiteral(R"(warning: Arc/arc9: no record names it)")};
    // The entry belongs to item 12, which is not in Main.xml, so its member is only a leftover
    // warning rather than a problem.
    QTest::newRow("archive member of a deleted item: a leftover")
        << kinds << Members{{archiveXml, archivePart({{12, 8}})}, {QStringLiteral("Arc/arc8"), content}} << QString()
        << 0 << QStringList() << QStringList{QStringLiteral(R"(warning: Arc/arc8: no record names it)")};
    QTest::newRow("iCalendar source whose member is missing")
        << kinds << Members{{calendarXml, calendarPart}} << QString() << 1
        << QStringList{QStringLiteral(
               R"(Calendar\.xml: item 3's nwiCalItemz record 4: its member iCal/ics3_4 is missing)")}
        << QStringList();
    QTest::newRow("iCalendar member without source: a leftover")
        << kinds
        << Members{{calendarXml, calendarPart},
                   {QStringLiteral("iCal/ics3_4"), ics},
                   {QStringLiteral("iCal/ics3_9"), ics}}
        << QString() << 0 << QStringList()
        << QStringList{QStringLiteral(R"(warning: iCal/ics3_9: no record names it)")};
    // An 801-byte member makes verify report a sheet larger than a sheet may be, with the row and
    // column counts it derived.
    QTest::newRow("sheet beyond a sheet's limits")
        << kinds << Members{{QStringLiteral("Spr/spr4"), QByteArray(800, '\0') + '\x01'}} << QString() << 1
        << QStringList{QStringLiteral(R"(Spr/spr4: The sheet's cells describe 5 rows and 801 columns)")}
        << QStringList();
    // Problems from several checks are all reported in one run; none of them hides another.
    QTest::newRow("all at once") << everything
                                 << Members{{QStringLiteral("Rich/rch99.Mzx"), content},
                                            {QStringLiteral("Rich.xml"), brokenXml}}
                                 << QString() << 1
                                 << QStringList{duplicateProblem, orphanProblem, unreachable("3"), richProblem}
                                 << QStringList{strayWarning};
}

// Writes Main.xml and the row's members, damages one if asked, then runs verify and compares every
// stdout line with the row's patterns.
void TestVerifyCommand::verify()
{
    using Members = QMap<QString, QByteArray>;
    QFETCH(QByteArray, mainList);
    QFETCH(Members, members);
    QFETCH(QString, corrupt);
    QFETCH(int, exitCode);
    QFETCH(QStringList, problems);
    QFETCH(QStringList, warnings);

    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    std::vector<std::pair<QString, QByteArray>> writes{{QStringLiteral("Main.xml"), mainList}};
    for (auto member = members.cbegin(); member != members.cend(); ++member)
        writes.emplace_back(member.key(), member.value());
    test::writeMembers(package, writes);
    if (!corrupt.isEmpty())
        QVERIFY(test::corruptMemberData(package, corrupt));
    const QByteArray before = test::fileBytes(package);

    const ToolRun run = nwtool({QStringLiteral("verify"), package});
    // Findings go to stdout even when there are problems, so stderr stays empty in every row.
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, exitCode);
    const QStringList lines = run.outLines();
    for (const QString& line : lines)
        QVERIFY2(line.startsWith(package + QStringLiteral(": ")), qPrintable(line));
    // Each problem and warning on a line of its own, and the all-clear only without problems.
    const int allClear = problems.isEmpty() ? 1 : 0;
    // When problems exist no all-clear line is printed, so the count is exactly problems plus
    // warnings.
    QCOMPARE(lines.size(), problems.size() + warnings.size() + allClear);
    for (const QString& expected : problems + warnings) {
        const QRegularExpression pattern(expected);
        QVERIFY2(lines.filter(pattern).size() == 1, qPrintable(expected + " in\n" + lines.join('\n')));
    }
    // Only warning lines carry "warning: ", so problems can never be mistaken for warnings.
    QCOMPARE(lines.filter(QStringLiteral("warning: ")).size(), warnings.size());
    if (allClear)
        QVERIFY(lines.last().endsWith(QStringLiteral(": no problems found")));
    // Verify only reads: the package file must be byte for byte what it was before the run.
    QCOMPARE(test::fileBytes(package), before);
}

// With MemberMB set to 1, a 3,000,000-byte archived file (15 bytes repeated 200,000 times) still
// verifies clean because archive entries are streamed, while a Rich member read whole is refused.
void TestVerifyCommand::verifyStreamsArchiveEntriesBeyondTheLimit()
{
    QVERIFY(program_->writeSettings(QStringLiteral("[Limits]\nMemberMB=1\n")));
    const QString package = makePackage();
    QVERIFY(!package.isEmpty());
    const QString source = workFile(QStringLiteral("large.bin"));
    // The archive is item 1 and its single entry is stored as member Arc/arc1, which is damaged
    // further down.
    QVERIFY(writeArchivedFile(source, QByteArray("archived bytes ").repeated(200'000)));
    QCOMPARE(add(package, {QStringLiteral("--type"), QStringLiteral("Archive"), QStringLiteral("--name"),
                           QStringLiteral("Files"), QStringLiteral("--from"), source}),
             1);

    ToolRun run = nwtool({QStringLiteral("verify"), package});
    QVERIFY2(run.exitCode == int(cli::ExitOk), run.out.constData());
    QCOMPARE(run.outLines(), QStringList{QStringLiteral("%1: no problems found").arg(package)});

    // A member that readers take whole is refused beyond the limit, so verify reports it.
    test::writeMembers(package, {{QStringLiteral("Rich/rch1.Mzx"), noiseBytes(2'600'000, 7)}});
    run = nwtool({QStringLiteral("verify"), package});
    QCOMPARE(run.exitCode, int(cli::ExitProblemsFound));
    QVERIFY2(run.out.contains(QFile::encodeName(package) +
                              ": Rich/rch1.Mzx: states 2 MB, more than the 1 MB a member may have"),
             run.out.constData());

    // Streamed is still checked to the end.
    QVERIFY(test::corruptMemberData(package, QStringLiteral("Arc/arc1")));
    run = nwtool({QStringLiteral("verify"), package});
    QCOMPARE(run.exitCode, int(cli::ExitProblemsFound));
    QVERIFY2(run.out.contains(QFile::encodeName(package) + ": Arc/arc1: member Arc/arc1 is"), run.out.constData());
}

QTEST_MAIN(TestVerifyCommand)
#include "tst_verifycommand.moc"
