/*
 * Converts between document units (96-dpi pixels) and twips, and keeps RTF tab stops and list
 * numbering on Qt formats. Tab stops are stored twice on a block format. The full list, with
 * leaders and bar tabs, sits in RichTabStops as int triples, and the non-bar stops sit in Qt's tab
 * positions. setRichTabStops writes both, and richTabStops uses the kept list only while it still
 * agrees with Qt's. The list helpers derive a level, an item number and a label from list format
 * properties.
 */
#include "RichFormat.h"

#include "RtfLists.h"

#include <QLocale>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace nw {

int twipsFromUnits(double units)
{
    // One unit is 15 twips, so 2.4 units give 36 twips. Clamping to ±1e9 keeps huge values within
    // int range before the cast.
    const double twips = std::round(units * twipsPerUnit);
    return int(std::clamp(twips, -1e9, 1e9));
}

namespace {

QTextOption::TabType qtTabType(int alignment)
{
    switch (alignment) {
    case RichTabStop::Center:
        return QTextOption::CenterTab;
    case RichTabStop::Right:
        return QTextOption::RightTab;
    case RichTabStop::Decimal:
        return QTextOption::DelimiterTab;
    default:
        return QTextOption::LeftTab;
    }
}

int alignmentOfQtTab(const QTextOption::Tab& tab)
{
    switch (tab.type) {
    case QTextOption::CenterTab:
        return RichTabStop::Center;
    case QTextOption::RightTab:
        return RichTabStop::Right;
    case QTextOption::DelimiterTab:
        return RichTabStop::Decimal;
    default:
        return RichTabStop::Left;
    }
}

QList<RichTabStop> keptStops(const QTextBlockFormat& format)
{
    QList<RichTabStop> stops;
    const QVariantList values = format.property(RichTabStops).toList();
    // Only whole triples are read; an incomplete group at the end is ignored.
    for (qsizetype i = 0; i + 2 < values.size(); i += 3)
        stops.append({values[i].toInt(), values[i + 1].toInt(), values[i + 2].toInt()});
    return stops;
}

} // namespace

QList<RichTabStop> richTabStops(const QTextBlockFormat& format)
{
    const QList<QTextOption::Tab> qtTabs = format.tabPositions();
    QList<RichTabStop> kept = keptStops(format);
    QList<QTextOption::Tab> keptAsQt;
    for (const RichTabStop& stop : kept) {
        if (stop.alignment != RichTabStop::Bar)
            keptAsQt.append(QTextOption::Tab(unitsFromTwips(stop.twips), qtTabType(stop.alignment)));
    }
    // Both sides are rounded to twips, so the float round trip through units does not count as a
    // change. Bar stops were left out above because Qt has none.
    bool matches = keptAsQt.size() == qtTabs.size();
    for (qsizetype i = 0; matches && i < qtTabs.size(); ++i) {
        matches = qtTabs[i].type == keptAsQt[i].type &&
                  twipsFromUnits(qtTabs[i].position) == twipsFromUnits(keptAsQt[i].position);
    }
    // When Qt's list was changed on its own, its stops replace the kept ones. Leaders and bar tabs
    // are then lost, and every stop gets NoLeader.
    if (!matches) {
        kept.clear();
        for (const QTextOption::Tab& tab : qtTabs)
            kept.append({twipsFromUnits(tab.position), alignmentOfQtTab(tab), RichTabStop::NoLeader});
    }
    // The stable sort keeps stops at equal positions in their stored order.
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.twips < b.twips; });
    return kept;
}

void setRichTabStops(QTextBlockFormat& format, QList<RichTabStop> stops)
{
    std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.twips < b.twips; });
    // An empty list clears both properties rather than storing empty values.
    if (stops.isEmpty()) {
        format.clearProperty(RichTabStops);
        format.clearProperty(QTextFormat::TabPositions);
        return;
    }
    QVariantList values;
    QList<QTextOption::Tab> qtTabs;
    // Decimal tabs align on the default locale's decimal point as it is when the stops are set.
    const QChar decimalPoint = QLocale().decimalPoint().front();
    for (const RichTabStop& stop : stops) {
        values << stop.twips << stop.alignment << stop.leader;
        if (stop.alignment == RichTabStop::Bar)
            continue;
        QTextOption::Tab tab(unitsFromTwips(stop.twips), qtTabType(stop.alignment));
        if (stop.alignment == RichTabStop::Decimal)
            tab.delimiter = decimalPoint;
        qtTabs.append(tab);
    }
    format.setProperty(RichTabStops, values);
    format.setTabPositions(qtTabs);
}

} // namespace nw

namespace nw {

int richListLevel(const QTextListFormat& format)
{
    if (format.hasProperty(RichListLevel))
        return std::clamp(format.intProperty(RichListLevel), 0, 8);
    // Without RichListLevel, Qt indent 1 means level 0. Either way the level is clamped to 0..8.
    return std::clamp(format.indent() - 1, 0, 8);
}

int richListNumber(const QTextListFormat& format, int index)
{
    // Example: a list starting at 3 gives its item at index 2 the number 5.
    return (format.hasProperty(RichListStart) ? format.intProperty(RichListStart) : 1) + index;
}

QString richListLabel(const QTextListFormat& format, int number)
{
    // Only numbered styles get a label; bullets and any other style give an empty string, so no
    // label is prefixed.
    switch (format.style()) {
    case QTextListFormat::ListDecimal:
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman:
        break;
    default:
        return {};
    }
    // The suffix is "." unless the format sets one; the prefix is empty unless set.
    const QString suffix =
        format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : QStringLiteral(".");
    return format.numberPrefix() + RtfListNumbering::numberText(format.style(), number) + suffix;
}

} // namespace nw
