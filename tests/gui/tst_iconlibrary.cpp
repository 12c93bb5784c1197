/*
 * Checks the program's icon library. It tests that every picture listed in the compiled-in
 * manifest loads at 16 × 16 and that the named pictures differ. It also tests that indexes outside
 * the list give null results, that overlays compose without changing their base, that the lock
 * overlay sits in a corner, and that the program icon carries the usual desktop sizes. Pictures
 * are compared as images in one pixel format through imageOf.
 */
#include "gui/IconLibrary.h"

#include <QFile>
#include <QImage>
#include <QSet>
#include <QTest>

#include <climits>

using nw::gui::IconLibrary;

namespace {

// The indexes of the manifest compiled into the program.
QList<int> manifestIndexes()
{
    IconLibrary::instance(); // makes the resource available
    // Each line keeps only what comes before a '#', trimmed, and blank lines are skipped. The
    // first tab-separated field is the index, so "12\tname # note" gives 12. A manifest that can't
    // be opened yields an empty list, which the count check then fails.
    QFile manifest(QStringLiteral(":/icons/manifest.txt"));
    if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QList<int> indexes;
    while (!manifest.atEnd()) {
        const QString line = QString::fromUtf8(manifest.readLine()).section(QLatin1Char('#'), 0, 0).trimmed();
        if (!line.isEmpty())
            indexes << line.section(QLatin1Char('\t'), 0, 0).toInt();
    }
    return indexes;
}

QImage imageOf(const QPixmap& pixmap)
{
    // Converting to one format lets images from different pixmaps compare pixel by pixel.
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage imageOf(const QIcon& icon)
{
    // Renders the icon at the library's 16 × 16 size.
    return imageOf(icon.pixmap(QSize(16, 16)));
}

// Named constants and plain indexes alike. Each entry must give a picture unlike every earlier
// entry.
const QList<int> namedIndexes{
    IconLibrary::FolderIcon,
    IconLibrary::DocumentIcon,
    IconLibrary::ContactIcon,
    IconLibrary::CalendarIcon,
    IconLibrary::ScriptIcon,
    23,
    24,
    25,
    26,
    27,
    28,
    IconLibrary::CatalogIcon,
    IconLibrary::TextIcon,
    IconLibrary::ArchiveIcon,
    IconLibrary::SyntaxIcon,
    IconLibrary::SpreadsheetIcon,
    IconLibrary::WebPageIcon,
    IconLibrary::LockOverlay,
    IconLibrary::SelectedIcon,
    IconLibrary::BookmarkIcon,
};

} // namespace

class TestIconLibrary : public QObject
{
    Q_OBJECT

private slots:
    void everyManifestPictureLoads();
    void namedPicturesExistAndDiffer();
    void outsideTheListGivesNothing_data();
    void outsideTheListGivesNothing();
    void overlayChangesOnlyWhereItIsOpaque_data();
    void overlayChangesOnlyWhereItIsOpaque();
    void lockOverlaySitsInACorner();
    void programIconHasTheDesktopSizes();
};

void TestIconLibrary::everyManifestPictureLoads()
{
    const IconLibrary& library = IconLibrary::instance();
    const QList<int> indexes = manifestIndexes();
    // There must be as many distinct manifest indexes as pictures, each one loading, so the
    // manifest and the library cover the same set. At least 122 pictures are expected.
    QVERIFY(library.count() >= 122);
    QCOMPARE(indexes.size(), library.count()); // no gaps, no repeats
    QCOMPARE(QSet<int>(indexes.begin(), indexes.end()).size(), indexes.size());
    for (int index : indexes) {
        const QPixmap pixmap = library.pixmap(index);
        QVERIFY2(!pixmap.isNull(), qPrintable(QString::number(index)));
        QCOMPARE(pixmap.size(), QSize(16, 16));
        QVERIFY(!library.icon(index).isNull());
    }
}

void TestIconLibrary::namedPicturesExistAndDiffer()
{
    const IconLibrary& library = IconLibrary::instance();
    QList<QImage> images;
    for (int index : namedIndexes) {
        const QImage image = imageOf(library.pixmap(index));
        QVERIFY2(!image.isNull(), qPrintable(QString::number(index)));
        // Compares each image with every earlier one, so n entries make n(n-1)/2 checks. A failure
        // message names both indexes.
        for (qsizetype other = 0; other < images.size(); ++other)
            QVERIFY2(image != images[other],
                     qPrintable(QStringLiteral("%1 looks like %2").arg(index).arg(namedIndexes[other])));
        images << image;
    }
}

void TestIconLibrary::outsideTheListGivesNothing_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("-1") << -1;
    // The count itself is the first index past the end.
    QTest::newRow("count") << IconLibrary::instance().count();
    QTest::newRow("INT_MAX") << INT_MAX;
    QTest::newRow("INT_MIN") << INT_MIN;
}

void TestIconLibrary::outsideTheListGivesNothing()
{
    QFETCH(int, index);
    const IconLibrary& library = IconLibrary::instance();
    QVERIFY(library.pixmap(index).isNull());
    QVERIFY(library.icon(index).isNull());
    QVERIFY(library.withOverlay(index, IconLibrary::LockOverlay).isNull());
    // An overlay outside the list leaves the picture as it is.
    QCOMPARE(imageOf(library.withOverlay(IconLibrary::DocumentIcon, index)),
             imageOf(library.pixmap(IconLibrary::DocumentIcon)));
}

void TestIconLibrary::overlayChangesOnlyWhereItIsOpaque_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("overlay");
    QTest::newRow("locked document") << int(IconLibrary::DocumentIcon) << int(IconLibrary::LockOverlay);
    QTest::newRow("locked folder") << int(IconLibrary::FolderIcon) << int(IconLibrary::LockOverlay);
    QTest::newRow("bookmarked contact") << int(IconLibrary::ContactIcon) << int(IconLibrary::BookmarkIcon);
    // Asked twice: the second answer comes from the cache and must be the same.
    QTest::newRow("locked document again") << int(IconLibrary::DocumentIcon) << int(IconLibrary::LockOverlay);
}

void TestIconLibrary::overlayChangesOnlyWhereItIsOpaque()
{
    QFETCH(int, base);
    QFETCH(int, overlay);
    const IconLibrary& library = IconLibrary::instance();
    const QImage plain = imageOf(library.pixmap(base));
    const QImage mark = imageOf(library.pixmap(overlay));
    const QImage composed = imageOf(library.withOverlay(base, overlay));
    QCOMPARE(composed.size(), plain.size());

    // Where the mark is fully transparent the base must show through, and where it is fully opaque
    // the mark must win. Partly transparent pixels are not checked.
    int changed = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QRgb markPixel = mark.pixel(x, y);
            if (qAlpha(markPixel) == 0)
                QCOMPARE(composed.pixel(x, y), plain.pixel(x, y));
            else if (qAlpha(markPixel) == 255)
                QCOMPARE(composed.pixel(x, y), markPixel);
            if (composed.pixel(x, y) != plain.pixel(x, y))
                ++changed;
        }
    }
    // At least one pixel must differ, or an overlay that drew nothing would pass.
    QVERIFY(changed > 0);
    // The plain picture is not touched by composing.
    QCOMPARE(imageOf(library.pixmap(base)), plain);
}

void TestIconLibrary::lockOverlaySitsInACorner()
{
    const QImage lock = imageOf(IconLibrary::instance().pixmap(IconLibrary::LockOverlay));
    QRect covered;
    // The union of 1 × 1 rectangles grows into the bounding box of every pixel that isn't fully
    // transparent.
    for (int y = 0; y < lock.height(); ++y) {
        for (int x = 0; x < lock.width(); ++x) {
            if (qAlpha(lock.pixel(x, y)) != 0)
                covered |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY(!covered.isEmpty());
    // Small enough to leave the item's own picture recognisable, and against two edges.
    QVERIFY2(covered.width() <= 10 && covered.height() <= 12,
             qPrintable(QStringLiteral("%1x%2").arg(covered.width()).arg(covered.height())));
    // QRect's right() is left() + width() - 1, so touching the last column means right() equals
    // the image width minus one. Touching one side of each direction puts the mark in a corner.
    const bool horizontalEdge = covered.left() == 0 || covered.right() == lock.width() - 1;
    const bool verticalEdge = covered.top() == 0 || covered.bottom() == lock.height() - 1;
    QVERIFY(horizontalEdge && verticalEdge);
}

void TestIconLibrary::programIconHasTheDesktopSizes()
{
    const QIcon icon = IconLibrary::programIcon();
    QVERIFY(!icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    // Each size must be listed, and a pixmap asked for at that size must come out at exactly that
    // size.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
        QCOMPARE(icon.pixmap(QSize(size, size)).size(), QSize(size, size));
    }
}

QTEST_MAIN(TestIconLibrary)
#include "tst_iconlibrary.moc"
