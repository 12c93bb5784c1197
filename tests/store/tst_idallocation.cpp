/*
 * Checks allocateId and countUp, which hand out item IDs from a counter that stops at the largest
 * qint32. Below that value the next ID is the counter plus one, and the set of IDs in use is not
 * asked for. At the largest value, the lowest free positive ID is taken from that set and the
 * counter stays where it is.
 */
#include "store/IdAllocation.h"

#include <QTest>

#include <limits>

using namespace nw;

namespace {

constexpr qint32 largest = std::numeric_limits<qint32>::max();

} // namespace

class TestIdAllocation : public QObject
{
    Q_OBJECT

private slots:
    void allocatesInRange_data();
    void allocatesInRange();
    void countsStopAtTheLargest();
    void givesNoIdWhenTheIdsInUseCannotBeTold();
};

void TestIdAllocation::allocatesInRange_data()
{
    QTest::addColumn<qint32>("counter");
    QTest::addColumn<QList<qint32>>("inUse");
    QTest::addColumn<qint32>("expectedId");
    QTest::addColumn<qint32>("counterAfter");
    QTest::addColumn<bool>("inUseAsked");

    QTest::newRow("a new package") << 0 << QList<qint32>() << 1 << 1 << false;
    QTest::newRow("the next one") << 41 << QList<qint32>{1, 41} << 42 << 42 << false;
    // A counter of -5 is treated as 0, so the first ID is 1.
    QTest::newRow("below zero counts as zero") << -5 << QList<qint32>() << 1 << 1 << false;
    QTest::newRow("one short of the largest") << largest - 1 << QList<qint32>() << largest << largest << false;
    // 1, 2 and largest are taken, so 3 is the lowest free ID; the counter is not moved back.
    QTest::newRow("at the largest: the lowest free")
        << largest << QList<qint32>{1, 2, 4, largest} << 3 << largest << true;
    QTest::newRow("at the largest, nothing below in use") << largest << QList<qint32>{largest} << 1 << largest << true;
    // Only positive IDs count as taken: -3, 0 and 2 leave 1 free.
    QTest::newRow("negative and zero IDs in use are no obstacle")
        << largest << QList<qint32>{-3, 0, 2} << 1 << largest << true;
}

void TestIdAllocation::allocatesInRange()
{
    QFETCH(qint32, counter);
    QFETCH(QList<qint32>, inUse);
    QFETCH(qint32, expectedId);
    QFETCH(qint32, counterAfter);
    QFETCH(bool, inUseAsked);

    bool asked = false;
    // The callback records whether it was called, since the set of IDs in use is only wanted once
    // the counter has reached the end.
    const std::optional<qint32> id = allocateId(counter, [&] {
        asked = true;
        return std::set<qint32>(inUse.begin(), inUse.end());
    });
    QCOMPARE(id, std::optional<qint32>(expectedId));
    QCOMPARE(counter, counterAfter);
    QCOMPARE(asked, inUseAsked);
}

void TestIdAllocation::countsStopAtTheLargest()
{
    qint32 count = largest - 1;
    // From largest - 1, the first call reaches the largest value and the second leaves it there
    // instead of overflowing.
    countUp(count);
    QCOMPARE(count, largest);
    countUp(count);
    QCOMPARE(count, largest);
}

void TestIdAllocation::givesNoIdWhenTheIdsInUseCannotBeTold()
{
    const auto untold = [] { return std::optional<std::set<qint32>>(); };
    qint32 atTheEnd = largest;
    // At the end, with no set to look in, no ID is given and the counter is left unchanged.
    QCOMPARE(allocateId(atTheEnd, untold), std::nullopt);
    QCOMPARE(atTheEnd, largest);
    qint32 below = 5; // below the end the IDs in use are never asked for
    QCOMPARE(allocateId(below, untold), std::optional<qint32>(6));
}

QTEST_GUILESS_MAIN(TestIdAllocation)
#include "tst_idallocation.moc"
