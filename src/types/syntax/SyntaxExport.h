#pragma once

#include "SyntaxStyler.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace nw {

// A source text with its highlighting, in the forms the syntax editor exports: a complete HTML
// document (styles as CSS classes, "<", ">" and "&" escaped) and an RTF document (styles as
// colours, bold and italic), both in Courier New.
class SyntaxExport
{
public:
    static QString html(QStringView text, const SyntaxStyler& styler, const QString& title);
    static QByteArray rtf(QStringView text, const SyntaxStyler& styler);
};

} // namespace nw
