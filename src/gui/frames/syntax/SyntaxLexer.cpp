/*
 * Highlights the editor's text through QScintilla's custom lexer. Each styling request walks whole
 * lines, starting from the first line it touches. Each line's text, together with the state left
 * by the line above, goes to the SyntaxStyler, and the styler's character runs are turned into the
 * byte counts Scintilla styles by. Each line's Scintilla line state holds both the styler's end
 * state and the fold depth for the next line, so styling can restart at any line by reading the
 * one above it. A new definition or base font re-applies colour, font and paper to every style of
 * the definition. A new definition also restyles the whole document.
 */
#include "SyntaxLexer.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

namespace nw::gui {

namespace {

// The line state: the styler's end state in the low half, the next line's fold level above.
constexpr int stateBits = 16;
// The low 16 bits hold the styler's state, so its end states must fit in 0 to 65535. The fold
// level sits above them.
constexpr int stateMask = (1 << stateBits) - 1;

// Where each UTF-16 unit of the text starts in its UTF-8 bytes (and, last, the length), so that
// styles given by characters land on Scintilla's bytes; a surrogate pair's four bytes go to its
// first unit.
std::vector<int> utf8Offsets(QStringView text)
{
    // One slot per unit plus one for the length: "aé" gives 0, 1, 3.
    std::vector<int> offsets(std::size_t(text.size()) + 1, 0);
    int at = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        offsets[std::size_t(i)] = at;
        const char16_t c = text[i].unicode();
        // A high surrogate with no low one after it falls to the three-byte case.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            at += 4;
            // The low unit's slot points past the pair's four bytes: for an emoji followed by "a",
            // the offsets are 0, 4, 4, 5.
            offsets[std::size_t(++i)] = at;
        } else {
            // UTF-8 length by code unit: below 0x80 one byte, below 0x800 two, otherwise three.
            at += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        }
    }
    offsets.back() = at;
    return offsets;
}

} // namespace

SyntaxLexer::SyntaxLexer(QObject* parent)
    : QsciLexerCustom(parent), styler_(HighlightDefinition::plain(QStringLiteral("Text Files"))),
      baseFont_(QStringLiteral("Courier New"), 10)
{
}

void SyntaxLexer::setDefinition(const HighlightDefinition& definition)
{
    styler_ = SyntaxStyler(definition);
    applyStyles();
    if (QsciScintilla* shown = editor())
        shown->SendScintilla(QsciScintilla::SCI_COLOURISE, 0, -1);
}

void SyntaxLexer::setBaseFont(const QFont& font)
{
    baseFont_ = font;
    applyStyles();
}

void SyntaxLexer::applyStyles()
{
    for (int style = 0; style < styler_.definition().styles.size(); ++style) {
        setColor(defaultColor(style), style);
        setFont(defaultFont(style), style);
        setPaper(defaultPaper(style), style);
    }
    emit propertyChanged("", "");
}

const char* SyntaxLexer::language() const
{
    return "Nodewright";
}

QString SyntaxLexer::description(int style) const
{
    const QList<HighlightStyle>& styles = styler_.definition().styles;
    // An empty description ends the list of styles for QScintilla.
    return style >= 0 && style < styles.size() ? styles[style].name : QString();
}

QColor SyntaxLexer::defaultColor(int style) const
{
    const QList<HighlightStyle>& styles = styler_.definition().styles;
    // A style beyond the definition is black, on the white paper that every style has.
    return style >= 0 && style < styles.size() ? styles[style].color : QColor(Qt::black);
}

QColor SyntaxLexer::defaultPaper(int) const
{
    return QColor(Qt::white);
}

QFont SyntaxLexer::defaultFont(int style) const
{
    QFont font = baseFont_;
    const QList<HighlightStyle>& styles = styler_.definition().styles;
    if (style >= 0 && style < styles.size()) {
        font.setBold(styles[style].bold);
        font.setItalic(styles[style].italic);
    }
    return font;
}

void SyntaxLexer::styleText(int start, int end)
{
    QsciScintilla* shown = editor();
    if (!shown)
        return;
    const long firstLine = shown->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, start);
    // end - 1 keeps a range that ends at a line start from taking that line. The max keeps an
    // empty range on the line of start.
    const long lastLine = shown->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, std::max(start, end - 1));
    // The first line starts from state 0, which means styler state 0 at fold level 0.
    long previousState = firstLine > 0 ? shown->SendScintilla(QsciScintilla::SCI_GETLINESTATE, firstLine - 1) : 0;
    // Styling begins at the first line's start rather than at start, because the styler works on
    // whole lines.
    startStyling(int(shown->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, firstLine)));
    QByteArray bytes;
    for (long line = firstLine; line <= lastLine; ++line) {
        const long length = shown->SendScintilla(QsciScintilla::SCI_LINELENGTH, line);
        // One byte more than the line is made room for during the read, then the array is cut back
        // to the line's length.
        bytes.resize(length + 1);
        shown->SendScintilla(QsciScintilla::SCI_GETLINE, line, bytes.data());
        bytes.resize(length);
        // The line end is styled as default, apart from the text.
        qsizetype textBytes = bytes.size();
        while (textBytes > 0 && (bytes[textBytes - 1] == '\n' || bytes[textBytes - 1] == '\r'))
            --textBytes;
        const QString text = QString::fromUtf8(bytes.first(textBytes));
        const StyledLine styled = styler_.styleLine(text, int(previousState & stateMask));
        const std::vector<int> offsets = utf8Offsets(text);
        const auto bytesOf = [&](int from, int count) {
            return offsets[std::size_t(from) + std::size_t(count)] - offsets[std::size_t(from)];
        };
        int at = 0;
        for (const StyleRun& run : styled.runs) {
            if (run.start > at)
                setStyling(bytesOf(at, run.start - at), HighlightDefinition::Default);
            setStyling(bytesOf(run.start, run.length), run.style);
            at = run.start + run.length;
        }
        // The rest covers the text after the last run plus the line-end bytes. "ab\r\n" with no
        // runs gives 2 + 2 = 4 Default bytes.
        const int rest = bytesOf(at, int(text.size()) - at) + int(bytes.size() - textBytes);
        if (rest > 0)
            setStyling(rest, HighlightDefinition::Default);

        const int level = int(previousState >> stateBits);
        // At level 1, a line opening 2 regions and closing 1 leads to level 2 and gets the header
        // flag. Closing more than is open stops at level 0.
        const int nextLevel = std::max(0, level + styled.foldOpens - styled.foldCloses);
        // A line is at the level it starts at, so a closing line still belongs to its region.
        int foldLevel = QsciScintilla::SC_FOLDLEVELBASE + level;
        if (nextLevel > level)
            foldLevel |= QsciScintilla::SC_FOLDLEVELHEADERFLAG;
        shown->SendScintilla(QsciScintilla::SCI_SETFOLDLEVEL, line, foldLevel);
        // Stored on the line so the next line resumes from it, even in a later call.
        previousState = (long(nextLevel) << stateBits) | (styled.endState & stateMask);
        shown->SendScintilla(QsciScintilla::SCI_SETLINESTATE, line, previousState);
    }
}

} // namespace nw::gui
