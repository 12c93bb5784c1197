/*
 * Reads iCalendar text line by line, without libical, to find where components begin and what text
 * they hold. scanICalendar refuses oversized input, then splits the text on newlines and hands
 * each physical line to Unfolder. Unfolder joins folded continuations and hands each logical line
 * to Scanner. Scanner keeps a stack of open component kinds from BEGIN and END, counts components
 * and nesting depth, and records the first VCALENDAR line and each VEVENT or VTODO directly inside
 * a VCALENDAR together with its first SUMMARY, DESCRIPTION and LOCATION. After any refusal the
 * remaining lines are ignored.
 */
#include "ICalendarScan.h"

#include <QList>

namespace nw::icalscan {

namespace {

// The value of a content line: what follows the first colon outside a quoted parameter.
std::optional<QByteArrayView> valueOf(QByteArrayView line)
{
    bool quoted = false;
    for (qsizetype at = 0; at < line.size(); ++at) {
        // Quotes switch on and off, so a colon inside a quoted parameter does not end the name:
        // `X;P="a:b":v` gives `v`.
        if (line[at] == '"')
            quoted = !quoted;
        else if (line[at] == ':' && !quoted)
            return line.sliced(at + 1);
    }
    return std::nullopt;
}

// The property name of a content line, blanks around it left out; its case is the writer's.
QByteArrayView nameOf(QByteArrayView line)
{
    qsizetype end = 0;
    // The name ends at the first ';' that starts a parameter or the ':' that starts the value.
    while (end < line.size() && line[end] != ';' && line[end] != ':')
        ++end;
    return line.first(end).trimmed();
}

bool named(QByteArrayView name, const char* expected)
{
    // The comparison ignores case, so `Summary` and `summary` both match.
    return qstrnicmp(name.data(), name.size(), expected) == 0;
}

QString unescaped(QByteArrayView value)
{
    // Each escape shrinks two bytes to one, so the output never outgrows the input's size.
    QByteArray plain(value.size(), Qt::Uninitialized);
    char* out = plain.data();
    for (qsizetype at = 0; at < value.size(); ++at) {
        const char c = value[at];
        // A lone backslash at the very end is kept as it is.
        if (c != '\\' || at + 1 == value.size()) {
            *out++ = c;
            continue;
        }
        const char next = value[++at];
        *out++ = next == 'n' || next == 'N' ? '\n' : next;
    }
    return QString::fromUtf8(plain.constData(), out - plain.constData());
}

class Scanner
{
public:
    void logicalLine(QByteArrayView line, int number)
    {
        if (!scan_.refusal.isEmpty())
            return;
        const QByteArrayView name = nameOf(line);
        if (named(name, "END")) {
            // An END is not checked against its BEGIN's kind; an END with nothing open is ignored.
            if (!open_.isEmpty())
                open_.removeLast();
            return;
        }
        if (named(name, "BEGIN")) {
            // A BEGIN without a value opens a component of empty kind, which still counts toward
            // both limits.
            begin(valueOf(line).value_or(QByteArrayView()).trimmed().toByteArray().toUpper(), number);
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
        // Every BEGIN counts, nested alarms included.
        if (++begun_ > componentLimit) {
            scan_.refusal = QStringLiteral("line %1: the file holds more than %2 components; it is not read")
                                .arg(number)
                                .arg(componentLimit);
            return;
        }
        // The check comes before the push, so the stack never exceeds nestingLimit entries.
        if (open_.size() >= nestingLimit) {
            scan_.refusal = QStringLiteral("line %1: components are nested more than %2 deep; the file is not read")
                                .arg(number)
                                .arg(nestingLimit);
            return;
        }
        if (open_.size() == 1) {
            // Decided at each BEGIN one level deep; inComponent_ then holds until the next such
            // BEGIN, and depth 2 keeps keepText to that component's own lines.
            inComponent_ = (kind == "VEVENT" || kind == "VTODO") && open_.last() == "VCALENDAR";
            if (inComponent_)
                scan_.components.push_back(Component{number, {}, {}, {}});
        }
        if (kind == "VCALENDAR" && scan_.calendarLine == 0)
            scan_.calendarLine = number;
        open_.append(kind);
    }

    void keepText(QByteArrayView name, QByteArrayView line)
    {
        Component& component = scan_.components.back();
        // Only the first of each property is kept, because a filled optional is left alone.
        std::optional<QString>* kept = named(name, "SUMMARY")       ? &component.summary
                                       : named(name, "DESCRIPTION") ? &component.description
                                       : named(name, "LOCATION")    ? &component.location
                                                                    : nullptr;
        if (!kept || kept->has_value())
            return;
        // A line without a colon leaves the optional unset, so a later property of that name can
        // still fill it.
        if (const std::optional<QByteArrayView> value = valueOf(line))
            *kept = unescaped(*value);
    }

    // The kinds of the components now open, outermost first.
    QList<QByteArray> open_;
    Scan scan_;
    int begun_ = 0;
    bool inComponent_ = false;
};

// Hands the scanner each logical line, its folded continuations joined, with the number of its
// first line. Lines that are not folded are handed as they lie in the text.
class Unfolder
{
public:
    explicit Unfolder(Scanner& scanner) : scanner_(scanner) {}

    void physicalLine(QByteArrayView line, int number)
    {
        // The first line is never a continuation. One leading blank is dropped and the rest
        // appended, as unfolding requires.
        if (number > 1 && (line.startsWith(' ') || line.startsWith('\t'))) {
            if (!joined_)
                folded_ = pending_.toByteArray();
            joined_ = true;
            folded_ += line.sliced(1);
            return;
        }
        finish();
        // A view into the caller's text, which must outlive the next physicalLine or finish call.
        pending_ = line;
        start_ = number;
    }
    void finish()
    {
        scanner_.logicalLine(joined_ ? QByteArrayView(folded_) : pending_, start_);
        joined_ = false;
    }

private:
    Scanner& scanner_;
    QByteArrayView pending_;
    QByteArray folded_;
    bool joined_ = false;
    int start_ = 1;
};

} // namespace

Scan scanICalendar(const QByteArray& text)
{
    Scanner scanner;
    // The size is checked before any line is read.
    if (text.size() > byteLimit) {
        Scan scan;
        scan.refusal = QStringLiteral("the file is larger than %1 MB; it is not read").arg(byteLimit / (1024 * 1024));
        return scan;
    }
    Unfolder unfolder(scanner);
    const QByteArrayView all(text);
    int number = 0;
    qsizetype from = 0;
    // `<=` hands over the part after the last newline too; after a trailing newline that part is
    // an empty line.
    while (from <= all.size()) {
        qsizetype end = all.indexOf('\n', from);
        if (end < 0)
            end = all.size();
        QByteArrayView line = all.sliced(from, end - from);
        from = end + 1;
        // Handles CRLF line ends as well as bare LF.
        if (line.endsWith('\r'))
            line.chop(1);
        unfolder.physicalLine(line, ++number);
    }
    // Hands over the last logical line, which no later line would have flushed.
    unfolder.finish();
    return scanner.take();
}

QString unescapedText(const QByteArray& value)
{
    return unescaped(value);
}

} // namespace nw::icalscan
