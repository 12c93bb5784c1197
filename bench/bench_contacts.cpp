// Times the contact exchange on 10,000 contacts: importing them from CSV and from vCard (file read,
// items created, records stored), the same through the program's menu (tree nodes added),
// exporting the branch again, and showing one contact in the editor among 10,000 records. Goals:
// import under 1 s, export under 2 s, show under 16 ms.
//
//   bench_contacts [--contacts N] [--runs R]

#include "BenchOutcome.h"
#include "CliTestSupport.h"
#include "ScriptedPrompts.h"
#include "TestPackages.h"

#include "gui/ItemNavigator.h"
#include "gui/ItemTreeModel.h"
#include "gui/ItemTreeView.h"
#include "gui/MainWindow.h"
#include "store/ItemRecords.h"
#include "store/Package.h"
#include "types/common/ExchangeFile.h"
#include "types/contacts/ContactAddress.h"
#include "types/contacts/ContactExchange.h"
#include "types/contacts/ContactFile.h"

#include "BenchApplication.h"
#include "BenchTiming.h"
#include "BenchWindow.h"

#include <QAction>
#include <QFile>

#include <cstdio>

namespace nw {
namespace {

using bench::timeRuns;
using bench::Timing;

// The verdict compares the median with the goal in milliseconds: PASS at or below it, OVER above.
void printRow(const char* step, const Timing& t, double goal)
{
    std::printf("%-48s %10.2f %10.2f   %s\n", step, t.best, t.median, t.median <= goal ? "PASS" : "OVER");
}

// Contacts as an address book holds them: every field, a two-line address, two further e-mails,
// and what the record has no place for (company, title, notes, a web page, a UID, a further
// number in a labelled group), which every import stores beside the record.
std::vector<Contact> makeContacts(int count)
{
    std::vector<Contact> contacts;
    contacts.reserve(size_t(count));
    // Values follow n, and some cycle so that names, companies and post codes repeat: surnames
    // through 997 values, companies through 211 and post codes through 10.
    for (int n = 0; n < count; ++n) {
        Contact contact;
        contact.name = QStringLiteral("Given%1").arg(n);
        contact.surname = QStringLiteral("Family%1").arg(n % 997);
        // The date parts are joined by single backslashes. For n = 13 the year is 50 + 13 = 63,
        // the month 1 + 13 % 12 = 2 and the day 1 + 13 % 28 = 14, giving 1963\02\14.
        contact.dateOfBirth = QStringLiteral("19%1\\%2\\%3")
                                  .arg(50 + n % 50)
                                  .arg(1 + n % 12, 2, 10, QLatin1Char('0'))
                                  .arg(1 + n % 28, 2, 10, QLatin1Char('0'));
        contact.email = QStringLiteral("person%1@example.org").arg(n);
        contact.emails = {QStringLiteral("home%1@example.net").arg(n), QStringLiteral("work%1@example.com").arg(n)};
        contact.cell = QStringLiteral("+44 7700 9%1").arg(n, 5, 10, QLatin1Char('0'));
        contact.landLine = QStringLiteral("020 7946 %1").arg(n % 10000, 4, 10, QLatin1Char('0'));
        contact.skype = QStringLiteral("skype.%1").arg(n);
        contact.city = QStringLiteral("London");
        contact.country = QStringLiteral("England");
        contact.postCode = QStringLiteral("SW1A %1AA").arg(n % 10);
        setAddressText(contact, QStringLiteral("%1 High Street\nFlat %2").arg(n).arg(n % 40));
        ContactMore& more = contact.more;
        more.company = QStringLiteral("Company %1").arg(n % 211);
        more.jobTitle = QStringLiteral("Engineer");
        more.notes = QStringLiteral("Met in %1.\nCall on Tuesdays.").arg(2000 + n % 25);
        more.webPages = {QStringLiteral("https://example.org/people/%1").arg(n)};
        more.uid = QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
        more.phones = {QStringLiteral("work,fax:0113 496 %1").arg(n % 10000, 4, 10, QLatin1Char('0'))};
        // The group takes the fax number from after the colon of the first phone and files it
        // under item1, the prefix that the verbatim X-ABLabel line also carries.
        more.groups = {QStringLiteral("item1=tel:") + more.phones.front().section(QLatin1Char(':'), 1)};
        more.verbatim = {QStringLiteral("item1.X-ABLabel:Office fax")};
        contacts.push_back(contact);
    }
    return contacts;
}

// A package with a folder to import into, saved empty.
QString freshPackage(const QString& folder, const QString& name)
{
    const QString path = folder + QLatin1Char('/') + name;
    // Any earlier file is removed first, so every call yields a package holding just the People
    // folder.
    QFile::remove(path);
    Package package(test::packageOptions());
    nw::bench::requireOk(package.OpenPackage(path));
    test::addItem(package, QStringLiteral("People"), QStringLiteral("Folder/Directory"));
    nw::bench::requireOk(package.SavePackage(withoutExtension(path)));
    return path;
}

Timing timeImport(const QString& folder, const QString& file, ContactFileFormat format, int runs)
{
    // Each run makes and opens a fresh package inside the timed step, so the figure includes that
    // as well as reading the file and importing it. No run imports on top of the contacts of the
    // run before.
    return timeRuns(runs, [&] {
        Package package(test::packageOptions());
        nw::bench::requireOk(package.OpenPackage(freshPackage(folder, QStringLiteral("import.zxx"))));
        const ContactFileRead read = readContactFile(file, format);
        // The contacts go under parent ID 1; the show steps below expect them at IDs 2 to count +
        // 1.
        nw::bench::requireOk(importContacts(package, 1, read.contacts));
    });
}

int run(int count, int runs)
{
    test::ProgramFolderScope program;
    gui::test::ScriptedPrompts prompts;
    const QString folder = program.path();
    const std::vector<Contact> contacts = makeContacts(count);
    const QString csv = folder + QStringLiteral("/book.csv");
    const QString vcf = folder + QStringLiteral("/book.vcf");
    // Both files come from the same contacts and are written once, outside any timing.
    writeExchangeFile(csv, contactFileBytes(contacts, ContactFileFormat::Csv));
    writeExchangeFile(vcf, contactFileBytes(contacts, ContactFileFormat::VCard));
    std::printf("bench_contacts: %d contacts (CSV %.1f MB, vCard %.1f MB); %d runs\n\n", count,
                double(QFile(csv).size()) / 1e6, double(QFile(vcf).size()) / 1e6, runs);
    std::printf("%-48s %10s %10s\n", "step", "best ms", "median ms");

    printRow("import from CSV (read, create, store)", timeImport(folder, csv, ContactFileFormat::Csv, runs), 1000);
    printRow("import from vCard (read, create, store)", timeImport(folder, vcf, ContactFileFormat::VCard, runs), 1000);

    // The program's menu command: the same, plus a tree node per contact.
    const QString path = freshPackage(folder, QStringLiteral("book.zxx"));
    const std::unique_ptr<gui::MainWindow> shown = bench::openProgramOn(program, path, QSize(1200, 800));
    gui::MainWindow& window = *shown;
    // The first top-level row, the People folder, is selected before the menu command runs.
    window.tree().setCurrentIndex(window.model().index(0, 0));
    QCoreApplication::processEvents();
    QAction* importCsv = window.findChild<QAction*>(QStringLiteral("mnuImportContactsCsv"));
    QElapsedTimer timer;
    // This is queued as the answer to the file prompt the menu command raises. The timer starts
    // after it, so building the window is not counted.
    prompts.fileAnswers.push_back(csv);
    timer.start();
    importCsv->trigger();
    QCoreApplication::processEvents();
    // There is only one run, so the same elapsed time stands for both best and median.
    printRow("import from CSV through the menu (tree nodes too)", {bench::elapsedMs(timer), bench::elapsedMs(timer)},
             2000);

    Package& package = window.package();
    // Accepts every item, so the export takes the whole branch under ID 1.
    const auto everything = [](const TNodeData&) { return true; };
    const QString out = folder + QStringLiteral("/out");
    // Each run collects the branch again and rewrites the same file, from the package the window
    // holds after the menu import.
    const Timing exportCsv = timeRuns(runs, [&] {
        const BranchContacts branch = contactsOfBranch(package, 1, QStringLiteral("A..Z"), everything);
        writeExchangeFile(out + QStringLiteral(".csv"), contactFileBytes(branch.contacts, ContactFileFormat::Csv));
    });
    printRow("export the branch as CSV", exportCsv, 2000);
    const Timing exportVcf = timeRuns(runs, [&] {
        const BranchContacts branch = contactsOfBranch(package, 1, QStringLiteral("A..Z"), everything);
        writeExchangeFile(out + QStringLiteral(".vcf"), contactFileBytes(branch.contacts, ContactFileFormat::VCard));
    });
    printRow("export the branch as vCard", exportVcf, 2000);

    // The last record of the list, the worst case of the search for it.
    const QModelIndex people = window.model().index(0, 0);
    // The folder's children are fetched first so that indexOfItem can find the rows of the first
    // and last contacts.
    window.model().fetchChildren(people);
    const QModelIndex last = window.model().indexOfItem(qint32(count) + 1);
    const QModelIndex first = window.model().indexOfItem(2);
    // The step runs five times as many times as the others. Before each step the first contact is
    // selected, so each step moves the editor from one contact to the last.
    const Timing show = timeRuns(
        runs * 5,
        [&] {
            window.tree().setCurrentIndex(last);
            QCoreApplication::processEvents();
        },
        [&] {
            window.tree().setCurrentIndex(first);
            QCoreApplication::processEvents();
        });
    printRow("show one contact after another (editor)", show, 16);
    // Here the folder is selected before each step, so the contact is shown after a view that held
    // no contact.
    const Timing afterFolder = timeRuns(
        runs * 5,
        [&] {
            window.tree().setCurrentIndex(last);
            QCoreApplication::processEvents();
        },
        [&] {
            window.tree().setCurrentIndex(people);
            QCoreApplication::processEvents();
        });
    printRow("show one contact after their folder (its view cleared)", afterFolder, 16);
    const TNodeData lastItem = FindItemRecord(qint32(count) + 1, package.mainList());
    // Times ShowItem through a fresh ContactStorage on the stored record, with no window involved,
    // as the part of the show spent on the record itself.
    const Timing read = timeRuns(runs * 5, [&] { ContactStorage(package).ShowItem(lastItem); });
    printRow("  of which: finding and decoding the record", read, 16);
    // A shown item other than the last contact, or no shown item, ends the run with 1.
    if (window.navigator().shownItem().value_or(TNodeData()).ItemID != qint32(count) + 1) {
        std::fprintf(stderr, "bench_contacts: the contact was not shown\n");
        return 1;
    }
    return 0;
}

} // namespace
} // namespace nw

int main(int argc, char** argv)
{
    // Reads --contacts (default 10,000) and --runs (default 3) and passes them to run.
    return nw::bench::sizedBenchMain(argc, argv, "--contacts", 10000, 3, "bench_contacts [--contacts N] [--runs R]",
                                     nw::run);
}
