/*
 * Checks nw::exportFileName, which turns an item's name and an extension into a file name to offer
 * for export, with one row per rule. Characters file names cannot hold and control characters
 * become underscores, and leading dots, trailing dots and surrounding blanks are removed. An
 * extension already present in any letter case is not repeated, an empty result becomes "Export",
 * and long names are cut while the extension is kept.
 */
#include "types/common/ExportFileName.h"

#include <QTest>

class TestExportFileName : public QObject
{
    Q_OBJECT

private slots:
    void offersTheItemsNameWithTheExtension_data();
    void offersTheItemsNameWithTheExtension();
};

void TestExportFileName::offersTheItemsNameWithTheExtension_data()
{
    QTest::addColumn<QString>("itemName");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("plain") << "Meeting notes"
                           << "rtf"
                           << "Meeting notes.rtf";
    QTest::newRow("dots inside stay") << "Version 1.2"
                                      << "txt"
                                      << "Version 1.2.txt";
    // Slashes and backslashes become underscores, so the name can never point into a folder.
    QTest::newRow("folders are no folders") << "2024/25 budget"
                                            << "csv"
                                            << "2024_25 budget.csv";
    QTest::newRow("backslash") << "C:\\notes"
                               << "htm"
                               << "C__notes.htm";
    QTest::newRow("characters Windows refuses") << "a*b?c\"d<e>f|g"
                                                << "ics"
                                                << "a_b_c_d_e_f_g.ics";
    QTest::newRow("control characters") << QStringLiteral("tab\there\nnew") << "txt"
                                        << "tab_here_new.txt";
    // Leading dots are removed, so the result is never a hidden file.
    QTest::newRow("no hidden file") << ".profile"
                                    << "txt"
                                    << "profile.txt";
    QTest::newRow("no name ending in a dot") << "Notes..."
                                             << "txt"
                                             << "Notes.txt";
    QTest::newRow("surrounding blanks") << "  Diary  "
                                        << "ics"
                                        << "Diary.ics";
    // The extension is matched ignoring case and replaced by the suffix as given.
    QTest::newRow("extension not twice") << "report.RTF"
                                         << "rtf"
                                         << "report.rtf";
    // Any other extension is kept as part of the name, and the suffix goes after it.
    QTest::newRow("other extension stays") << "photo.jpg"
                                           << "htm"
                                           << "photo.jpg.htm";
    QTest::newRow("empty") << ""
                           << "zxx"
                           << "Export.zxx";
    // A name that is empty once its dots are removed falls back to "Export".
    QTest::newRow("only dots") << ".."
                               << "zxx"
                               << "Export.zxx";
    QTest::newRow("not Latin") << QStringLiteral("Заметки") << "txt" << QStringLiteral("Заметки.txt");
    // 300 characters are cut to 251, so with ".vcf" the name is 255 characters long.
    QTest::newRow("long names are cut, the extension kept")
        << QString(300, QLatin1Char('x')) << "vcf" << QString(251, QLatin1Char('x')) + ".vcf";
}

void TestExportFileName::offersTheItemsNameWithTheExtension()
{
    QFETCH(QString, itemName);
    QFETCH(QString, suffix);
    QFETCH(QString, fileName);
    QCOMPARE(nw::exportFileName(itemName, suffix), fileName);
}

QTEST_APPLESS_MAIN(TestExportFileName)
#include "tst_exportfilename.moc"
