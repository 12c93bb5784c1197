#include "ICalendarScan.h"

#include <QList>

namespace nw::icalscan {

namespace {

// The value of a content line: what follows the first colon outside a quoted parameter.
std::optional<QByteArray> valueOf(const QByteArray& line)
{
    bool quoted = false;
    for (qsizetype at = 0; at < line.size(); ++at) {
        if (line[at] == '"')
            quoted = !quoted;
        else if (line[at] == ':' && !quoted)
            return line.mid(at + 1);
    }
    return std::nullopt;
}

QByteArray nameOf(const QByteArray& line)
{
    qsizetype end = 0;
    while (end < line.size() && line[end] != ';' && line[end] != ':')
        ++end;
    return line.left(end).trimmed().toUpper();
}

class Scanner
{
public:
    void logicalLine(const QByteArray& line, int number)
    {
        if (!scan_.refusal.isEmpty())
            return;
        const QByteArray name = nameOf(line);
        if (name == "END") {
            if (!open_.isEmpty())
                open_.removeLast();
            return;
        }
        if (name == "BEGIN") {
            begin(valueOf(line).value_or(QByteArray()).trimmed().toUpper(), number);
            return;
        }
        // A property of a VEVENT or VTODO itself, not of its alarms.
        if (inComponent_ && open_.size() == 2)
            keepText(name, line);
    }
    Scan take() { return std::move(scan_); }

private:
    void begin(const QByteArray& kind, int number)
    {
        if (++begun_ > componentLimit) {
            scan_.refusal = QStringLiteral("line %1: the file holds more than %2 components; it is not read")
                                .arg(number)
                                .arg(componentLimit);
            return;
        }
        if (open_.size() >= nestingLimit) {
            scan_.refusal = QStringLiteral("line %1: components are nested more than %2 deep; the file is not read")
                                .arg(number)
                                .arg(nestingLimit);
            return;
        }
        if (open_.size() == 1) {
            inComponent_ = (kind == "VEVENT" || kind == "VTODO") && open_.last() == "VCALENDAR";
            if (inComponent_)
                scan_.components.push_back(Component{number, {}, {}, {}});
        }
        if (kind == "VCALENDAR" && scan_.calendarLine == 0)
            scan_.calendarLine = number;
        open_.append(kind);
    }

    void keepText(const QByteArray& name, const QByteArray& line)
    {
        Component& component = scan_.components.back();
        std::optional<QString>* kept = name == "SUMMARY"       ? &component.summary
                                       : name == "DESCRIPTION" ? &component.description
                                       : name == "LOCATION"    ? &component.location
                                                               : nullptr;
        if (!kept || kept->has_value())
            return;
        if (const std::optional<QByteArray> value = valueOf(line))
            *kept = unescapedText(*value);
    }

    QList<QByteArray> open_;
    Scan scan_;
    int begun_ = 0;
    bool inComponent_ = false;
};

} // namespace

Scan scanICalendar(const QByteArray& text)
{
    Scanner scanner;
    if (text.size() > byteLimit) {
        Scan scan;
        scan.refusal = QStringLiteral("the file is larger than %1 MB; it is not read").arg(byteLimit / (1024 * 1024));
        return scan;
    }
    QByteArray logical;
    int start = 1;
    int number = 0;
    qsizetype from = 0;
    while (from <= text.size()) {
        qsizetype end = text.indexOf('\n', from);
        if (end < 0)
            end = text.size();
        QByteArray line = text.mid(from, end - from);
        from = end + 1;
        ++number;
        if (line.endsWith('\r'))
            line.chop(1);
        if (number > 1 && (line.startsWith(' ') || line.startsWith('\t'))) {
            logical += line.mid(1);
            continue;
        }
        scanner.logicalLine(logical, start);
        logical = line;
        start = number;
    }
    scanner.logicalLine(logical, start);
    return scanner.take();
}

QString unescapedText(const QByteArray& value)
{
    QByteArray plain;
    plain.reserve(value.size());
    for (qsizetype at = 0; at < value.size(); ++at) {
        const char c = value[at];
        if (c != '\\' || at + 1 == value.size()) {
            plain += c;
            continue;
        }
        const char next = value[++at];
        plain += next == 'n' || next == 'N' ? '\n' : next;
    }
    return QString::fromUtf8(plain);
}

} // namespace nw::icalscan
