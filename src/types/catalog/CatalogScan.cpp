/*
 * Gives a finished scan the name its new catalog group takes and turns the folders it could not
 * read into one message for the user, naming the first few and counting the rest.
 */
#include "CatalogScan.h"

namespace nw {

namespace {

constexpr int listedProblems = 20;

} // namespace

QString CatalogScan::groupName() const
{
    return volumeLabel.isEmpty() ? QStringLiteral("New Node") : volumeLabel;
}

QString CatalogScan::problemReport() const
{
    if (unreadable.isEmpty())
        return {};
    QString report = unreadable.size() == 1
                         ? QStringLiteral("One folder could not be read; it is listed without its contents:")
                         : QStringLiteral("%1 folders could not be read; they are listed without their contents:")
                               .arg(unreadable.size());
    for (const QString& each : unreadable.mid(0, listedProblems))
        report += QLatin1Char('\n') + each;
    // With 25 unreadable folders the report names the first 20 and ends with "… and 5 more".
    if (unreadable.size() > listedProblems)
        report += QStringLiteral("\n… and %1 more").arg(unreadable.size() - listedProblems);
    return report;
}

} // namespace nw
