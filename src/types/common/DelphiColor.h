#pragma once

#include <QColor>
#include <QString>

namespace nw {

// Colours are stored as the Windows program wrote them: a name such as "clBlack" or "clNavy",
// or "$" with eight hexadecimal digits 00BBGGRR. Both directions go through one table.
// Reading also takes what the Windows program's reading took: names in any letter case, the system
// colour names ("clWindowText", "clBtnFace"...; fixed to the Windows defaults), fewer hexadecimal
// digits ("$BBGGRR"), "0x" hexadecimal and decimal numbers, and system colour numbers ($800000nn).
// An unreadable text, "clNone" and "clDefault" give the fallback.
QColor colorFromStored(const QString& stored, const QColor& fallback = Qt::black);
// A colour with a name in the table is written by its name, any other in the "$00BBGGRR" form
// (upper-case digits); an invalid colour is written "clNone". The alpha channel is not kept.
QString storedFromColor(const QColor& color);

} // namespace nw
