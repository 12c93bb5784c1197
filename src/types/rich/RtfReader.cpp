/*
 * Reads RTF into a QTextDocument, a RichOutline or a plain string. Reader::run takes tokens one by
 * one and keeps a stack of State, one per open group, each copied from its parent, so formatting
 * and destination end where the group ends. Text gathers in run_ under one CharState and goes in
 * at once when the format changes or when a paragraph, table, picture or object needs the
 * position. Paragraph ends set the block format and list membership through RtfListTable and
 * RtfListNumbering, while table words fill row definitions by depth for RtfTableBuilder. Reading
 * into an outline stops as soon as it meets what the outline cannot hold.
 */
#include "RtfReader.h"

#include "RichFormat.h"
#include "RichListLabels.h"
#include "RichOutline.h"
#include "RtfCodePage.h"
#include "RtfLists.h"
#include "RtfPlaceholder.h"
#include "RtfTableBuilder.h"
#include "RtfTokenizer.h"

#include "store/CodePage.h"
#include "types/common/PictureDecoder.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nw {

// An optional UTF-8 mark and leading blanks and line ends are skipped; the rest must begin with
// "{\rtf". Empty input is not RTF.
bool looksLikeRtf(QByteArrayView bytes)
{
    qsizetype i = 0;
    if (bytes.startsWith(utf8Mark))
        i = utf8Mark.size();
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return bytes.sliced(i).startsWith("{\\rtf");
}

namespace {

// Groups nested deeper than this are not kept apart: their content reads with the formatting of
// the deepest kept group. Word processors nest a few dozen levels at most.
constexpr int maxDepth = 512;
constexpr int maxTwips = 31680; // 22 inches, the widest page RTF readers accept
// Tab stops per paragraph; further positions are dropped.
constexpr int maxTabStops = 32;
// The character format cache is emptied, not grown, once it holds this many formats.
constexpr std::size_t maxCachedFormats = 4096;
// Deepest table nesting kept; rowDefs_ and freshDefs_ hold one entry for each depth from 0 to
// this.
constexpr int maxTableDepth = 8;
// Cells per row definition; further "\cellx" words are dropped.
constexpr int maxCells = 64;
// A "\pn" paragraph numbered in a way Qt's lists cannot show (ordinals, words): its "\pntext" stands.
constexpr int unmappedNumbering = -100;

// Laid out by hand as tables; the formatter would put one entry to a line.
// clang-format off
enum class Kw {
    // destinations
    Rtf, FontTable, ColorTable, Pict, Object, Result, Field, FieldInst, FieldResult, Pn, SkipDest, TextDest, DefChp,
    Footnote, Shape, ShapeInst, ShapeText, ShapeResult, ListTableDest, ListOverrideDest, ListText, LevelText, PnTxtB,
    PnTxtA, NestTableProps,
    // text
    Par, Line, Tab, Cell, Row, NestCell, NestRow, EmDash, EnDash, Bullet, LQuote, RQuote, LDblQuote, RDblQuote, EmSpace, EnSpace,
    QmSpace, U, Uc, Bin, FootnoteMark,
    // document and tables
    AnsiCpg, Mac, Pc, Pca, Deff, F, FCharset, Red, Green, Blue,
    // character
    Plain, B, I, Ul, UlNone, UlDotted, UlDash, UlDashDot, UlDashDotDot, UlWave, Strike, Fs, Cf, Highlight, Super,
    Sub, NoSuperSub, Up, Dn, Protect, Hidden,
    // paragraph
    Pard, Ql, Qr, Qc, Qj, Li, Ri, Fi, Sb, Sa, Sl, SlMult, Tx, Tb, Tqr, Tqc, Tqdec, TlDot, TlHyph, TlUl, TlTh, TlEq,
    Ls, Ilvl, PnLvlBlt, PnLvlBody, PnLvl, PnDec, PnLcLtr, PnUcLtr, PnLcRm, PnUcRm, PnOther, PnStart,
    // lists
    List, ListLevel, LevelNfc, LevelStartAt, ListId, ListOverride, LfoLevel,
    // tables
    Trowd, Cellx, Intbl, Itap, ClMgf, ClMrg, ClVmgf, ClVmrg, ClCbPat, ClVertAlC, ClVertAlB, ClBrdrT, ClBrdrL, ClBrdrB, ClBrdrR, TrBrdr, BrdrNone,
    // handleBorderWord and handleTableWord index by subtracting enumerators, so ClBrdrT to
    // ClBrdrR, BrdrNone to BrdrDashed and TrQl to TrQr must stay consecutive and in this order.
    BrdrSolid, BrdrDouble, BrdrDotted, BrdrDashed, BrdrW, BrdrCf, TrGaph, TrLeft, TrQl, TrQc, TrQr,
    // pictures
    PngBlip, JpegBlip, OtherPict, PicW, PicH, PicWGoal, PicHGoal, PicScaleX, PicScaleY,
};

// Each control word the reader knows and its meaning; several words share one ("sect" and "page"
// end a paragraph as "par" does, "cb" and "chcbpat" set the background as "highlight" does).
// handleWord treats a word missing here as unknown.
const std::unordered_map<std::string_view, Kw>& keywords()
{
    static const std::unordered_map<std::string_view, Kw> table = {
        {"rtf", Kw::Rtf}, {"fonttbl", Kw::FontTable}, {"colortbl", Kw::ColorTable}, {"pict", Kw::Pict},
        {"object", Kw::Object}, {"result", Kw::Result}, {"field", Kw::Field}, {"fldinst", Kw::FieldInst},
        {"fldrslt", Kw::FieldResult}, {"pn", Kw::Pn}, {"defchp", Kw::DefChp}, {"shppict", Kw::TextDest},
        {"footnote", Kw::Footnote}, {"chftn", Kw::FootnoteMark}, {"shp", Kw::Shape}, {"shpinst", Kw::ShapeInst},
        {"shptxt", Kw::ShapeText}, {"shprslt", Kw::ShapeResult}, {"v", Kw::Hidden},
        // destinations whose text is no document text
        {"stylesheet", Kw::SkipDest}, {"info", Kw::SkipDest}, {"pntext", Kw::ListText}, {"listtext", Kw::ListText},
        {"pntxtb", Kw::PnTxtB}, {"pntxta", Kw::PnTxtA}, {"nonshppict", Kw::SkipDest}, {"sp", Kw::SkipDest},
        {"header", Kw::SkipDest}, {"footer", Kw::SkipDest}, {"headerl", Kw::SkipDest}, {"headerr", Kw::SkipDest},
        {"headerf", Kw::SkipDest}, {"footerl", Kw::SkipDest}, {"footerr", Kw::SkipDest}, {"footerf", Kw::SkipDest},
        {"nonesttables", Kw::SkipDest}, {"listtable", Kw::ListTableDest}, {"listoverridetable", Kw::ListOverrideDest},
        {"nesttableprops", Kw::NestTableProps}, {"levelnumbers", Kw::SkipDest}, {"listname", Kw::SkipDest},
        {"leveltext", Kw::LevelText}, {"list", Kw::List}, {"listlevel", Kw::ListLevel}, {"levelnfc", Kw::LevelNfc},
        {"levelnfcn", Kw::LevelNfc}, {"levelstartat", Kw::LevelStartAt}, {"listid", Kw::ListId},
        {"listoverride", Kw::ListOverride}, {"lfolevel", Kw::LfoLevel}, {"ilvl", Kw::Ilvl}, {"pnlvl", Kw::PnLvl},
        {"pnstart", Kw::PnStart}, {"pnord", Kw::PnOther}, {"pnordt", Kw::PnOther}, {"pncard", Kw::PnOther},
        {"pncardt", Kw::PnOther}, {"trowd", Kw::Trowd}, {"cellx", Kw::Cellx}, {"intbl", Kw::Intbl},
        {"itap", Kw::Itap}, {"clmgf", Kw::ClMgf}, {"clmrg", Kw::ClMrg}, {"clvmgf", Kw::ClVmgf},
        {"clvmrg", Kw::ClVmrg}, {"clcbpat", Kw::ClCbPat}, {"clvertalc", Kw::ClVertAlC}, {"clvertalb", Kw::ClVertAlB},
        {"clbrdrt", Kw::ClBrdrT}, {"clbrdrl", Kw::ClBrdrL}, {"clbrdrb", Kw::ClBrdrB}, {"clbrdrr", Kw::ClBrdrR},
        {"trbrdrt", Kw::TrBrdr}, {"trbrdrl", Kw::TrBrdr}, {"trbrdrb", Kw::TrBrdr}, {"trbrdrr", Kw::TrBrdr},
        {"trbrdrh", Kw::TrBrdr}, {"trbrdrv", Kw::TrBrdr}, {"brdrnone", Kw::BrdrNone}, {"brdrnil", Kw::BrdrNone},
        {"brdrs", Kw::BrdrSolid}, {"brdrth", Kw::BrdrSolid}, {"brdrsh", Kw::BrdrSolid}, {"brdrhair", Kw::BrdrSolid},
        {"brdrdb", Kw::BrdrDouble}, {"brdrtriple", Kw::BrdrDouble}, {"brdrdot", Kw::BrdrDotted},
        {"brdrdash", Kw::BrdrDashed}, {"brdrdashsm", Kw::BrdrDashed}, {"brdrw", Kw::BrdrW}, {"brdrcf", Kw::BrdrCf},
        {"trgaph", Kw::TrGaph}, {"trleft", Kw::TrLeft}, {"trql", Kw::TrQl}, {"trqc", Kw::TrQc}, {"trqr", Kw::TrQr},
        {"revtbl", Kw::SkipDest}, {"rsidtbl", Kw::SkipDest}, {"xmlnstbl", Kw::SkipDest}, {"generator", Kw::SkipDest},
        {"objdata", Kw::SkipDest}, {"objclass", Kw::SkipDest}, {"objname", Kw::SkipDest}, {"themedata", Kw::SkipDest},
        {"colorschememapping", Kw::SkipDest}, {"latentstyles", Kw::SkipDest}, {"datastore", Kw::SkipDest},
        {"annotation", Kw::SkipDest}, {"atnid", Kw::SkipDest}, {"atnauthor", Kw::SkipDest}, {"txe", Kw::SkipDest},
        {"xe", Kw::SkipDest}, {"tc", Kw::SkipDest}, {"bkmkstart", Kw::SkipDest}, {"bkmkend", Kw::SkipDest},
        {"pgdsctbl", Kw::SkipDest}, {"userprops", Kw::SkipDest}, {"filetbl", Kw::SkipDest}, {"blipuid", Kw::SkipDest},
        {"par", Kw::Par}, {"sect", Kw::Par}, {"page", Kw::Par}, {"row", Kw::Row}, {"nestrow", Kw::NestRow},
        {"line", Kw::Line}, {"tab", Kw::Tab}, {"cell", Kw::Cell}, {"nestcell", Kw::NestCell}, {"emdash", Kw::EmDash},
        {"endash", Kw::EnDash}, {"bullet", Kw::Bullet}, {"lquote", Kw::LQuote}, {"rquote", Kw::RQuote},
        {"ldblquote", Kw::LDblQuote}, {"rdblquote", Kw::RDblQuote}, {"emspace", Kw::EmSpace},
        {"enspace", Kw::EnSpace}, {"qmspace", Kw::QmSpace}, {"u", Kw::U}, {"uc", Kw::Uc}, {"bin", Kw::Bin},
        {"ansicpg", Kw::AnsiCpg}, {"mac", Kw::Mac}, {"pc", Kw::Pc}, {"pca", Kw::Pca}, {"deff", Kw::Deff},
        {"f", Kw::F}, {"fcharset", Kw::FCharset}, {"red", Kw::Red}, {"green", Kw::Green}, {"blue", Kw::Blue},
        {"plain", Kw::Plain}, {"b", Kw::B}, {"i", Kw::I}, {"ul", Kw::Ul}, {"ulnone", Kw::UlNone},
        {"uldb", Kw::Ul}, {"ulw", Kw::Ul}, {"ulth", Kw::Ul}, {"uld", Kw::UlDotted}, {"ulthd", Kw::UlDotted},
        {"uldash", Kw::UlDash}, {"ulthdash", Kw::UlDash}, {"ulldash", Kw::UlDash}, {"uldashd", Kw::UlDashDot},
        {"ulthdashd", Kw::UlDashDot}, {"uldashdd", Kw::UlDashDotDot}, {"ulthdashdd", Kw::UlDashDotDot},
        {"ulwave", Kw::UlWave}, {"ulhwave", Kw::UlWave}, {"ululdbwave", Kw::UlWave}, {"strike", Kw::Strike},
        {"striked", Kw::Strike}, {"fs", Kw::Fs}, {"cf", Kw::Cf}, {"highlight", Kw::Highlight},
        {"cb", Kw::Highlight}, {"chcbpat", Kw::Highlight}, {"super", Kw::Super}, {"sub", Kw::Sub},
        {"nosupersub", Kw::NoSuperSub}, {"up", Kw::Up}, {"dn", Kw::Dn}, {"protect", Kw::Protect},
        {"pard", Kw::Pard}, {"ql", Kw::Ql}, {"qr", Kw::Qr}, {"qc", Kw::Qc}, {"qj", Kw::Qj}, {"li", Kw::Li},
        {"lin", Kw::Li}, {"ri", Kw::Ri}, {"rin", Kw::Ri}, {"fi", Kw::Fi}, {"sb", Kw::Sb}, {"sa", Kw::Sa},
        {"sl", Kw::Sl}, {"slmult", Kw::SlMult}, {"tx", Kw::Tx}, {"tb", Kw::Tb}, {"tqr", Kw::Tqr}, {"tqc", Kw::Tqc},
        {"tqdec", Kw::Tqdec}, {"tldot", Kw::TlDot}, {"tlmdot", Kw::TlDot}, {"tlhyph", Kw::TlHyph},
        {"tlul", Kw::TlUl}, {"tlth", Kw::TlTh}, {"tleq", Kw::TlEq}, {"ls", Kw::Ls}, {"pnlvlblt", Kw::PnLvlBlt},
        {"pnlvlbody", Kw::PnLvlBody}, {"pndec", Kw::PnDec}, {"pnlcltr", Kw::PnLcLtr}, {"pnucltr", Kw::PnUcLtr},
        {"pnlcrm", Kw::PnLcRm}, {"pnucrm", Kw::PnUcRm}, {"pngblip", Kw::PngBlip}, {"jpegblip", Kw::JpegBlip},
        {"wmetafile", Kw::OtherPict}, {"emfblip", Kw::OtherPict}, {"dibitmap", Kw::OtherPict},
        {"wbitmap", Kw::OtherPict}, {"macpict", Kw::OtherPict}, {"pmmetafile", Kw::OtherPict},
        {"picw", Kw::PicW}, {"pich", Kw::PicH}, {"picwgoal", Kw::PicWGoal}, {"pichgoal", Kw::PicHGoal},
        {"picscalex", Kw::PicScaleX}, {"picscaley", Kw::PicScaleY},
    };
    return table;
}

// Where a group's text and words go. Skip drops everything to the group's end; groups inside a
// skipped one are only counted, in skipDepth_.
enum class Dest { Text, Skip, FontTable, ColorTable, Pict, FieldInst, Pn, DefaultChar, ShapeInst, ListTable, ListOverrides,
                  LevelText, PnText };
// clang-format on

struct CharState
{
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool protect = false;
    bool hidden = false;
    int underline = QTextCharFormat::NoUnderline;
    int font = -1; // -1: the default font
    // Half points: 24 is 12 points, the size "\fs" without a parameter sets.
    int halfPoints = 24;
    int foreground = 0; // colour table index, 0: automatic
    int background = 0;
    int vertical = QTextCharFormat::AlignNormal;
    int href = 0; // index into the reader's link list, 0: no link

    // Equality decides when run_ must be flushed and, with CharStateHash, keys the format cache.
    bool operator==(const CharState&) const = default;
};

struct ParaState
{
    int alignment = 0; // 0 left, 1 right, 2 centre, 3 justify
    int left = 0;
    int right = 0;
    int first = 0;
    int before = 0;
    int after = 0;
    // "\sl" in twips: positive is a minimum height, negative an exact one; with spacingMultiple,
    // 240 is single spacing, so 360 gives 150 percent.
    int spacing = 0;
    bool spacingMultiple = false;
    QList<RichTabStop> tabs;
    // The kind and leader the next "\tx" or "\tb" takes; both reset after each stop.
    int tabAlignment = RichTabStop::Left;
    int tabLeader = RichTabStop::NoLeader;
    // "\pn" numbering: a QTextListFormat::Style (0: no list item, unmappedNumbering), its level,
    // start and the texts around the number
    int list = 0;
    int pnLevel = 0;
    int pnStart = 1;
    QString pnBefore;
    QString pnAfter = QStringLiteral(".");
    int ls = 0; // "\lsN": an item of that list, 0: none
    int ilvl = 0;
    bool intbl = false; // table text, at depth itap
    int itap = 0;

    // Equality lets endParagraph skip the block format of a default paragraph and reuse the one
    // last built.
    bool operator==(const ParaState&) const = default;
};

struct CharStateHash
{
    // Flags and the small underline and vertical values are packed into the low bits; each int
    // field is then mixed in with a multiply and an xor. Every field is used, so equal states hash
    // alike.
    std::size_t operator()(const CharState& s) const noexcept
    {
        std::size_t h = std::size_t(s.bold) | std::size_t(s.italic) << 1 | std::size_t(s.strike) << 2 |
                        std::size_t(s.protect) << 3 | std::size_t(s.hidden) << 4 | std::size_t(s.underline) << 5 |
                        std::size_t(s.vertical) << 9;
        for (const int field : {s.font, s.halfPoints, s.foreground, s.background, s.href})
            h = h * 1000003u ^ std::size_t(unsigned(field));
        return h;
    }
};

struct State
{
    Dest dest = Dest::Text;
    CharState ch;
    ParaState para;
    int uc = 1;
    // Offset of the group's opening brace, so an unshown picture or an object can be kept as its
    // RTF text.
    qsizetype groupStart = 0;
    int field = -1;    // the field this group belongs to
    int footnote = -1; // the footnote whose text this group is
    int shape = -1;    // the drawing shape this group belongs to
    // Only the group that met "\pict" or "\object" finishes it when it closes; pushGroup clears
    // these for child groups.
    bool ownsPict = false;
    bool ownsObject = false;
    // An index into states_, not a pointer, as states_ can reallocate while groups are pushed.
    int pnTarget = -1;      // the state a "\pn" group describes
    int pnPart = 0;         // "\pntxtb" (1) or "\pntxta" (2): the text before or after the number
    bool listText = false;  // the number text of a list item ("\listtext", "\pntext")
    bool nestProps = false; // the row definition of a nested table
};

// Where a paragraph ends: before the next one, at the end of a table cell, or at the end of the text.
enum class ParagraphEnd
{
    // Only Next inserts a new block; Cell and Last end the paragraph where it stands.
    Next,
    Cell,
    Last
};

// The list a paragraph is an item of.
struct ListChoice
{
    int style = 0; // 0: none
    RtfListNumbering::Item item;
    int level = 0;
    int start = 1;
    QString prefix;
    QString suffix;
    bool literal = false; // not a list Qt can show: the list text is the paragraph's start
};

struct FontInfo
{
    QString name;
    int charset = 0;
    // The name's bytes, gathered until ';' or the next "\f" and decoded by commitFontName with the
    // font's own charset.
    QByteArray pendingName;
};

struct PictInfo
{
    enum Kind
    {
        Unknown,
        Png,
        Jpeg,
        Other
    } kind = Unknown;
    int width = 0; // picw, pixels
    int height = 0;
    int widthGoal = 0; // twips
    int heightGoal = 0;
    // "\picscalex" and "\picscaley" in percent, clamped to 1..1000.
    int scaleX = 100;
    int scaleY = 100;
    QByteArray data;
    // A first hex digit waiting for its second, -1 for none; a pair may span two text tokens.
    int pendingNibble = -1;
};

struct ObjectInfo
{
    qsizetype groupStart = 0;
    int documentStart = 0;
    int imagesBefore = 0; // the pictures put in before the object began
};

int clampInt(int value, int low, int high)
{
    return std::clamp(value, low, high);
}

// The target of a HYPERLINK field instruction: its first quoted argument (or first word), or
// "#name" for a link within the document ("\l").
QString hyperlinkTarget(const QString& instruction)
{
    QString text = instruction.trimmed();
    if (!text.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive))
        return {};
    // Drops the nine letters of the field's name.
    text = text.mid(9).trimmed();
    bool local = false;
    QString target;
    while (!text.isEmpty()) {
        // A switch is dropped up to the next space; "\l" makes the link one within the document,
        // so HYPERLINK \l "Intro" gives "#Intro".
        if (text.startsWith(QLatin1Char('\\'))) {
            local = local || text.startsWith(QLatin1String("\\l"));
            const qsizetype space = text.indexOf(QLatin1Char(' '));
            text = space < 0 ? QString() : text.mid(space).trimmed();
            continue;
        }
        if (text.startsWith(QLatin1Char('"'))) {
            const qsizetype close = text.indexOf(QLatin1Char('"'), 1);
            // An unclosed quote takes the rest of the instruction.
            target = close < 0 ? text.mid(1) : text.mid(1, close - 1);
        } else {
            const qsizetype space = text.indexOf(QLatin1Char(' '));
            target = space < 0 ? text : text.left(space);
        }
        break;
    }
    return local && !target.isEmpty() ? QLatin1Char('#') + target : target;
}

// The character a word such as \emdash stands for; 0 for any other word.
char16_t typographicCharacter(Kw kw)
{
    switch (kw) {
    case Kw::EmDash:
        return 0x2014;
    case Kw::EnDash:
        return 0x2013;
    case Kw::Bullet:
        return 0x2022;
    case Kw::LQuote:
        return 0x2018;
    case Kw::RQuote:
        return 0x2019;
    case Kw::LDblQuote:
        return 0x201C;
    case Kw::RDblQuote:
        return 0x201D;
    case Kw::EmSpace:
        return 0x2003;
    case Kw::EnSpace:
        return 0x2002;
    case Kw::QmSpace:
        return 0x2005;
    default:
        return 0;
    }
}

// One read. The RtfReader functions pass exactly one of document, outline and text, and that
// choice decides where every insert goes. tables_ is handed the addresses of cursor_, text_,
// colors_ and the row definition vectors, so it must stay declared after them.
class Reader
{
public:
    // Reads into one of: the document, its outline, or only the text the document would show.
    Reader(const QByteArray& rtf, QTextDocument* document, RichOutline* outline, QString* text)
        : input_(rtf), tokens_(rtf), document_(document), outline_(outline), text_(text),
          cursor_(document ? QTextCursor(document) : QTextCursor()), rowDefs_(maxTableDepth + 1),
          freshDefs_(maxTableDepth + 1, 0),
          tables_(document ? &cursor_ : nullptr, &text_, colors_, rowDefs_, freshDefs_)
    {
    }

    void run();
    // Text only: every character as the RTF gives it, paragraphs and line breaks ended by LF (no
    // no-break space turned into a space, as a document's shown text has it).
    void keepExactText() { exactText_ = true; }
    QString warning() const { return warning_; }
    // The outline could not hold what was read (lists, pictures, objects); reading stopped.
    bool needsDocument() const { return needsDocument_; }

private:
    State& top() { return states_.back(); }
    void handleWord(const RtfTokenizer::Token& token);
    void handleListDestinationWord(Kw kw, int p, State& state);
    bool handleDestinationWord(Kw kw, State& state);
    bool handleEmbeddedWord(Kw kw, State& state);
    bool handleNumberingWord(Kw kw, int p, State& state);
    bool handleDocumentWord(Kw kw, const RtfTokenizer::Token& token, State& state);
    void handlePictWord(Kw kw, int p);
    bool handleTextWord(Kw kw, State& state);
    bool handleCharWord(Kw kw, const RtfTokenizer::Token& token, CharState& ch);
    void handleParaWord(Kw kw, int p, bool on, ParaState& para);
    bool handleTabWord(Kw kw, int p, ParaState& para);
    void handleSymbol(char symbol);
    void handleText(QByteArrayView text);
    void handleByte(uchar byte);
    void pushGroup(qsizetype start);
    void popGroup(qsizetype end, bool closed);
    bool consumeSkip();

    void appendText(QStringView text);
    void appendChar(char16_t c) { appendText(QStringView(&c, 1)); }
    void flushRun();
    void appendShownText(QStringView run);
    int position() const { return text_ ? int(text_->size()) : cursor_.position(); }
    void endParagraph(const ParaState& para, const CharState& ch, ParagraphEnd end);
    ListChoice chooseList(const ParaState& para);
    void markListItem(const ListChoice& choice);
    void markOwnListLabel();
    int tableDepth(const ParaState& para) const;
    void placeContent(const ParaState& para);
    void endCell(const ParaState& para, const CharState& ch, int depth);
    void endRow(const ParaState& para, const CharState& ch, int depth);
    void handleListWord(Kw kw, int p, bool overrides);
    bool handleTableWord(Kw kw, int p, State& state);
    bool handleBorderWord(Kw kw, int p, RtfRowDef& def);
    void finish(qsizetype end, bool closed);
    const RtfCodePage& codePage();
    QTextCharFormat charFormat(const CharState& state);
    const QTextCharFormat& cachedCharFormat(const CharState& state);
    void forgetFormats() { formats_.clear(); }
    QTextBlockFormat blockFormat(const ParaState& para) const;
    void finishPict(qsizetype end, bool closed);
    void finishObject(const ObjectInfo& object, qsizetype end, bool closed);
    void insertImage(const QImage& image, const PictInfo& pict, const QByteArray& raw, const char* kind);
    void commitFontName();
    void takeDefaultChar(const CharState& ch);
    void appendFootnotes(const ParaState& para, const CharState& ch);

    QByteArrayView input_;
    RtfTokenizer tokens_;
    QTextDocument* document_;
    RichOutline* outline_;
    bool needsDocument_ = false;
    QString* text_;
    bool exactText_ = false;
    QTextCursor cursor_;
    int imagesInserted_ = 0;                    // pictures put in so far
    std::map<int, QTextCursor> objectPictures_; // while objects are read: their pictures, by number
    std::vector<State> states_;
    // Groups past maxDepth, counted so their closing braces match without popping a state.
    int overflowDepth_ = 0;
    int skipDepth_ = 0; // groups nested inside a skipped group, counted instead of kept
    // Set by "\*" and cleared after the next word: an unknown word right after it skips its group.
    bool ignorableNext_ = false;
    int ucSkip_ = 0;
    // The lead byte of a double-byte character awaiting its trail byte, -1 for none.
    int pendingLead_ = -1;
    // Once "\rtf" is met, closing its group ends the read, even if bytes follow.
    bool sawRtf_ = false;

    int documentCodePage_ = 1252;
    int defaultFont_ = 0;
    CharState plainChar_; // what "\plain" resets to: the document's default character format
    QHash<int, FontInfo> fonts_;
    int currentFontEntry_ = 0;
    // codePage() caches the page of the last font looked up; a null cachedCodePage_ forces a new
    // lookup, as the code page, default font and charset words set it.
    int cachedCodePageFont_ = -2;
    const RtfCodePage* cachedCodePage_ = nullptr;
    std::vector<QColor> colors_;
    // The colour entry being read; an entry without any component word becomes an invalid QColor,
    // read as automatic.
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorSet_ = false;
    // Index 0 is the empty entry, so a CharState href of 0 means no link.
    QStringList hrefs_{QString()};
    std::vector<QString> fieldInstructions_;
    // Footnotes are kept as text and follow the document as numbered paragraphs.
    std::vector<QString> footnotes_;
    int shapeCount_ = 0;
    std::vector<int> shapesWithText_; // shapes whose text box was read: their fall-back is not
    PictInfo pict_;
    std::vector<ObjectInfo> objects_;
    int imageCounter_ = 0;

    // Text waiting to go in, all of it in runState_.
    QString run_;
    CharState runState_;
    // Documents switch among a handful of formats; building each once keeps QTextFormat's property
    // work and hashing out of the per-run path.
    std::unordered_map<CharState, QTextCharFormat, CharStateHash> formats_;
    // The paragraph state blockFormat_ was built from.
    ParaState blockFormatPara_;
    QTextBlockFormat blockFormat_;
    RtfListTable listTable_;
    RtfListNumbering numbering_;
    // A QPointer turns null if its list is deleted; markListItem then creates a new one for that
    // run.
    std::vector<QPointer<QTextList>> runLists_; // the Qt list of each run of numbers
    std::vector<int> outlineRuns_;              // the outline's list of each run
    QString listText_;                          // the number text of the coming item, as written
    CharState listTextState_;
    std::vector<RtfRowDef> rowDefs_; // by table depth
    std::vector<char> freshDefs_;    // read since their depth's last row ended
    RtfTableBuilder tables_;
    int defDepth_ = 1;             // the depth whose row definition is being read
    bool rowDefPending_ = false;   // a row definition came: the text after it is table text
    qsizetype paraStart_ = 0;      // text only: where the paragraph began
    bool afterTable_ = false;      // text only: a table just ended here
    bool lastWasListItem_ = false; // the last paragraph ended was a list item
    QString warning_;
};

// Each pass takes one token until the text ends, the "\rtf" group closes or the outline needs a
// document. Groups inside a skipped destination, or beyond maxDepth, are counted instead of
// pushed, and the matching closing brace only lowers the count.
void Reader::run()
{
    states_.reserve(64);
    states_.push_back(State{});
    while (!needsDocument_) {
        const RtfTokenizer::Token token = tokens_.next();
        switch (token.type) {
        case RtfTokenizer::Type::End:
            if (states_.size() > 1 && warning_.isEmpty())
                warning_ = QStringLiteral("The RTF text ends before its groups are closed.");
            finish(input_.size(), false);
            return;
        case RtfTokenizer::Type::GroupStart:
            ucSkip_ = 0;
            pendingLead_ = -1;
            if (skipDepth_ > 0 || top().dest == Dest::Skip) {
                ++skipDepth_;
            } else if (overflowDepth_ > 0 || int(states_.size()) >= maxDepth) {
                if (overflowDepth_ == 0)
                    warning_ = QStringLiteral("The RTF text nests its groups too deeply; inner groups were merged.");
                ++overflowDepth_;
            } else {
                pushGroup(token.start);
            }
            break;
        case RtfTokenizer::Type::GroupEnd:
            ucSkip_ = 0;
            pendingLead_ = -1;
            if (skipDepth_ > 0) {
                --skipDepth_;
            } else if (overflowDepth_ > 0) {
                --overflowDepth_;
            } else if (states_.size() == 2 && sawRtf_) {
                finish(token.start + 1, true);
                return;
            } else if (states_.size() > 1) {
                popGroup(token.start + 1, true);
            }
            break;
        case RtfTokenizer::Type::Word:
            if (skipDepth_ == 0 && top().dest != Dest::Skip)
                handleWord(token);
            else if (token.word == "bin" && token.hasParam)
                tokens_.takeBinary(token.param); // binary data could hold braces
            // "\*" holds for the word right after it only.
            ignorableNext_ = false;
            break;
        case RtfTokenizer::Type::Symbol:
            if (skipDepth_ == 0 && top().dest != Dest::Skip)
                handleSymbol(token.symbol);
            break;
        case RtfTokenizer::Type::Hex:
            if (skipDepth_ == 0 && top().dest != Dest::Skip && !consumeSkip())
                handleByte(token.hex);
            break;
        case RtfTokenizer::Type::Text:
            if (skipDepth_ == 0 && top().dest != Dest::Skip)
                handleText(token.text);
            break;
        }
    }
}

// The copy is taken before push_back, since growing states_ would leave the reference from top()
// dangling; the child starts from its parent's state, so its words end at its closing brace.
void Reader::pushGroup(qsizetype start)
{
    State state = top();
    state.groupStart = start;
    state.ownsPict = false;
    state.ownsObject = false;
    states_.push_back(std::move(state));
}

// Closes what the group held before its state goes: a font name, the default character format, a
// level text, a picture, an object.
void Reader::popGroup(qsizetype end, bool closed)
{
    State& state = top();
    if (state.dest == Dest::FontTable)
        commitFontName();
    if (state.dest == Dest::DefaultChar)
        takeDefaultChar(state.ch);
    // A group nested in a level text has the LevelText destination too; only the outermost one
    // finishes it.
    if (state.dest == Dest::LevelText && states_.size() >= 2 && states_[states_.size() - 2].dest != Dest::LevelText)
        listTable_.finishLevelText();
    if (state.ownsPict)
        finishPict(end, closed);
    if (state.ownsObject && !objects_.empty()) {
        const ObjectInfo object = objects_.back();
        objects_.pop_back();
        finishObject(object, end, closed);
    }
    states_.pop_back();
}

// The header's default character format ("{\*\defchp \fs20}") is what text without formats of its
// own has, and what "\plain" resets to.
void Reader::takeDefaultChar(const CharState& ch)
{
    plainChar_ = ch;
    // A link is never part of the default.
    plainChar_.href = 0;
    // The default comes before any text; the groups it was read in start from it as well.
    for (std::size_t i = 0; i + 1 < states_.size(); ++i) {
        // The last state, the "\defchp" group itself, is left out; each state keeps its own link.
        const int href = states_[i].ch.href;
        states_[i].ch = plainChar_;
        states_[i].ch.href = href;
    }
}

bool Reader::consumeSkip()
{
    if (ucSkip_ <= 0)
        return false;
    --ucSkip_;
    return true;
}

const RtfCodePage& Reader::codePage()
{
    // Font -1 means the default font; a font missing from the table reads with the document's code
    // page.
    const int font = top().ch.font < 0 ? defaultFont_ : top().ch.font;
    if (font != cachedCodePageFont_ || !cachedCodePage_) {
        auto found = fonts_.constFind(font);
        const int page = found == fonts_.constEnd() ? documentCodePage_
                                                    : RtfCodePage::fromCharset(found->charset, documentCodePage_);
        cachedCodePage_ = &RtfCodePage::get(page);
        cachedCodePageFont_ = font;
    }
    return *cachedCodePage_;
}

// One byte of text, from a hex escape or a non-ASCII character, handled by the group's
// destination.
void Reader::handleByte(uchar byte)
{
    State& state = top();
    switch (state.dest) {
    case Dest::FontTable:
        if (byte == ';')
            commitFontName();
        else
            fonts_[currentFontEntry_].pendingName.append(char(byte));
        return;
    case Dest::Pict:
        // Picture data arrives as hex digits in text or through "\bin"; a hex escape there is
        // ignored.
        return;
    case Dest::LevelText:
        // Level text keeps the byte's value undecoded: placeholders are the values 0 to 8.
        listTable_.appendLevelText(byte);
        return;
    case Dest::PnText:
        // "\pn" number texts are decoded and kept to 32 characters, and only while the paragraph
        // state they belong to is on the stack.
        if (state.pnTarget >= 0 && std::size_t(state.pnTarget) < states_.size()) {
            ParaState& target = states_[std::size_t(state.pnTarget)].para;
            QString& part = state.pnPart == 1 ? target.pnBefore : target.pnAfter;
            if (part.size() < 32)
                part.append(QChar(codePage().decode(byte)));
        }
        return;
    case Dest::Text:
    case Dest::FieldInst: {
        const RtfCodePage& page = codePage();
        // The byte after a lead byte completes the pair, whatever its value.
        if (pendingLead_ >= 0) {
            const QString pair = page.decodePair(uchar(pendingLead_), byte);
            pendingLead_ = -1;
            if (state.dest == Dest::Text)
                appendText(pair);
            else if (state.field >= 0)
                fieldInstructions_[state.field] += pair;
            return;
        }
        if (page.isLeadByte(byte)) {
            pendingLead_ = byte;
            return;
        }
        const char16_t c = page.decode(byte);
        if (state.dest == Dest::Text)
            appendChar(c);
        else if (state.field >= 0)
            fieldInstructions_[state.field] += QChar(c);
        return;
    }
    default:
        return;
    }
}

void Reader::handleText(QByteArrayView text)
{
    State& state = top();
    if (ucSkip_ > 0) {
        const qsizetype skipped = std::min<qsizetype>(ucSkip_, text.size());
        ucSkip_ -= int(skipped);
        text = text.sliced(skipped);
    }
    if (text.isEmpty())
        return;
    switch (state.dest) {
    case Dest::Text: {
        // Hidden, footnote and list-number text goes byte by byte, so appendText can route or drop
        // it.
        if (state.ch.hidden || state.footnote >= 0 || state.listText) {
            for (char c : text)
                handleByte(uchar(c));
            return;
        }
        // The fast path below does not pass through appendText, so tables are entered here.
        placeContent(state.para);
        // Plain ASCII goes in as one piece; other bytes through the code page.
        qsizetype i = 0;
        while (i < text.size()) {
            qsizetype j = i;
            // An ASCII stretch stops while a lead byte is pending, so the next byte completes the
            // double-byte character even when it is below 0x80.
            while (j < text.size() && uchar(text[j]) < 0x80 && pendingLead_ < 0)
                ++j;
            if (j > i) {
                if (!(runState_ == state.ch) && !run_.isEmpty())
                    flushRun();
                runState_ = state.ch;
                afterTable_ = false;
                // ASCII bytes go in as Latin-1, without the code page.
                run_.append(QLatin1StringView(text.data() + i, j - i));
                i = j;
            }
            if (i < text.size())
                handleByte(uchar(text[i++]));
        }
        return;
    }
    case Dest::FontTable:
    case Dest::FieldInst:
    case Dest::LevelText:
    case Dest::PnText:
        for (char c : text)
            handleByte(uchar(c));
        return;
    // Each ';' ends one entry, so the usual leading ';' gives entry 0 the automatic colour. Cached
    // formats hold colours, so they are forgotten.
    case Dest::ColorTable:
        for (char c : text) {
            if (c != ';')
                continue;
            colors_.push_back(colorSet_ ? QColor(red_, green_, blue_) : QColor());
            forgetFormats();
            red_ = green_ = blue_ = 0;
            colorSet_ = false;
        }
        return;
    case Dest::Pict:
        // Hex digits pair into bytes; any other character, as a line end, is skipped.
        for (char c : text) {
            const int nibble = hexDigitValue(c);
            if (nibble < 0)
                continue;
            if (pict_.pendingNibble < 0) {
                pict_.pendingNibble = nibble;
            } else {
                pict_.data.append(char(pict_.pendingNibble * 16 + nibble));
                pict_.pendingNibble = -1;
            }
        }
        return;
    default:
        return;
    }
}

void Reader::handleSymbol(char symbol)
{
    if (symbol == '*') {
        ignorableNext_ = true;
        return;
    }
    if (consumeSkip())
        return;
    State& state = top();
    char16_t c = 0;
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        c = char16_t(symbol);
        break;
    // "\~" is a no-break space, "\-" a soft hyphen and "\_" a non-breaking hyphen; "\|", "\:" and
    // unknown symbols give nothing.
    case '~':
        c = 0x00A0;
        break;
    case '-':
        c = 0x00AD;
        break;
    case '_':
        c = 0x2011;
        break;
    case '|':
    case ':':
    default:
        return;
    }
    if (state.dest == Dest::Text)
        appendChar(c);
    else if (state.dest == Dest::FieldInst && state.field >= 0)
        fieldInstructions_[state.field] += QChar(c);
    else if (state.dest == Dest::FontTable)
        fonts_[currentFontEntry_].pendingName.append(char(c));
}

void Reader::handleWord(const RtfTokenizer::Token& token)
{
    const auto& table = keywords();
    const auto found = table.find(std::string_view(token.word.data(), size_t(token.word.size())));
    State& state = top();
    // Unknown words skip their group after "\*" and otherwise count as one fallback character.
    // Known words go to the first handler that takes them; table, text, character and paragraph
    // words apply only in text, field instructions and the default character format.
    if (found == table.end()) {
        if (ignorableNext_)
            state.dest = Dest::Skip;
        else
            consumeSkip();
        return;
    }
    const Kw kw = found->second;
    const int p = token.param;
    pendingLead_ = -1;
    if (kw != Kw::U && kw != Kw::Bin && consumeSkip())
        return;
    if (state.dest == Dest::ListTable || state.dest == Dest::ListOverrides || state.dest == Dest::LevelText) {
        handleListDestinationWord(kw, p, state);
        return;
    }
    if (handleDestinationWord(kw, state) || handleEmbeddedWord(kw, state) || handleNumberingWord(kw, p, state) ||
        handleDocumentWord(kw, token, state))
        return;
    if (state.dest == Dest::Pict) {
        handlePictWord(kw, p);
        return;
    }
    if (state.dest != Dest::Text && state.dest != Dest::FieldInst && state.dest != Dest::DefaultChar)
        return;
    if (handleTableWord(kw, p, state) || handleTextWord(kw, state) || handleCharWord(kw, token, state.ch))
        return;
    // A word without a parameter, or with one other than 0, turns its setting on: "\intbl0" turns
    // it off.
    handleParaWord(kw, p, !token.hasParam || p != 0, state.para);
}

// Inside the list table, the override table or a level's text.
void Reader::handleListDestinationWord(Kw kw, int p, State& state)
{
    if (kw == Kw::U && state.dest == Dest::LevelText) {
        listTable_.appendLevelText(char16_t(p < 0 ? p + 65536 : p));
        ucSkip_ = state.uc;
    } else if (kw == Kw::LevelText && state.dest == Dest::ListTable) {
        state.dest = Dest::LevelText;
    } else if (kw == Kw::SkipDest) {
        state.dest = Dest::Skip;
    } else if (state.dest != Dest::LevelText) {
        handleListWord(kw, p, state.dest == Dest::ListOverrides);
    }
}

// The words that open a destination (a group read for something other than text): tables of
// fonts, colours and lists, list texts and footnotes.
bool Reader::handleDestinationWord(Kw kw, State& state)
{
    const bool inText = state.dest == Dest::Text;
    switch (kw) {
    case Kw::ListTableDest:
        state.dest = Dest::ListTable;
        return true;
    case Kw::ListOverrideDest:
        state.dest = Dest::ListOverrides;
        return true;
    case Kw::ListText:
        // Number texts in footnotes or outside text are skipped; otherwise each starts empty.
        if (!inText || state.footnote >= 0) {
            state.dest = Dest::Skip;
            return true;
        }
        state.listText = true;
        listText_.clear();
        return true;
    case Kw::PnTxtB:
    case Kw::PnTxtA:
        // "\pntxtb" and "\pntxta" count only inside a "\pn" group tied to a paragraph; they
        // replace its text before or after the number.
        if (state.dest != Dest::Pn || state.pnTarget < 0) {
            state.dest = Dest::Skip;
            return true;
        }
        state.dest = Dest::PnText;
        state.pnPart = kw == Kw::PnTxtB ? 1 : 2;
        (kw == Kw::PnTxtB ? states_[std::size_t(state.pnTarget)].para.pnBefore
                          : states_[std::size_t(state.pnTarget)].para.pnAfter)
            .clear();
        return true;
    case Kw::NestTableProps:
        if (!inText)
            state.dest = Dest::Skip;
        // Marks that a "\trowd" in this group defines a nested row.
        state.nestProps = true;
        return true;
    // "\leveltext" outside the list table is skipped.
    case Kw::LevelText:
        state.dest = Dest::Skip;
        return true;
    case Kw::Rtf:
        sawRtf_ = true;
        return true;
    case Kw::FontTable:
        state.dest = Dest::FontTable;
        return true;
    case Kw::ColorTable:
        state.dest = Dest::ColorTable;
        // A new colour table replaces any earlier one.
        colors_.clear();
        forgetFormats();
        return true;
    case Kw::SkipDest:
        state.dest = Dest::Skip;
        return true;
    case Kw::DefChp:
        state.dest = Dest::DefaultChar;
        return true;
    case Kw::Footnote:
        // A note inside a note, or outside text, is skipped.
        if (!inText || state.footnote >= 0) {
            state.dest = Dest::Skip;
            return true;
        }
        // Text before the note goes in first with its own format; the group's text then collects
        // in its footnote entry.
        flushRun();
        state.footnote = int(footnotes_.size());
        footnotes_.emplace_back();
        return true;
    default:
        return false;
    }
}

// Shapes and their text boxes, pictures, objects and fields.
bool Reader::handleEmbeddedWord(Kw kw, State& state)
{
    const bool inText = state.dest == Dest::Text;
    switch (kw) {
    case Kw::Shape:
        // Shapes are numbered in the order they start.
        state.shape = shapeCount_++;
        return true;
    case Kw::ShapeInst:
        // Properties and the text box; only the text box is document text.
        state.dest = Dest::ShapeInst;
        return true;
    case Kw::ShapeText:
        if (state.dest != Dest::ShapeInst)
            return true;
        state.dest = Dest::Text;
        shapesWithText_.push_back(state.shape);
        return true;
    case Kw::ShapeResult:
        // What the shape looks like to readers without shapes: its picture, or its text once more.
        if (std::find(shapesWithText_.begin(), shapesWithText_.end(), state.shape) != shapesWithText_.end())
            state.dest = Dest::Skip;
        else if (state.dest != Dest::Pict)
            state.dest = Dest::Text;
        return true;
    case Kw::TextDest:
    case Kw::Result:
        if (state.dest != Dest::Pict)
            state.dest = Dest::Text;
        return true;
    case Kw::Pict:
        // Pictures are read only in document text, below the outermost group and outside
        // footnotes; pict_ is reset for each.
        if (state.dest != Dest::Text || states_.size() < 2 || state.footnote >= 0) {
            state.dest = Dest::Skip;
            return true;
        }
        state.dest = Dest::Pict;
        state.ownsPict = true;
        pict_ = PictInfo{};
        return true;
    case Kw::Object:
        if (!inText)
            return true;
        state.ownsObject = true;
        flushRun();
        // Where the object's group and document text begin, and how many pictures came before, so
        // finishObject can find its first picture.
        objects_.push_back({state.groupStart, position(), imagesInserted_});
        return true;
    case Kw::Field:
        if (!inText)
            return true;
        // Each field gets a slot for its instruction text, named by index in the group's state.
        state.field = int(fieldInstructions_.size());
        fieldInstructions_.emplace_back();
        return true;
    case Kw::FieldInst:
        state.dest = state.field >= 0 ? Dest::FieldInst : Dest::Skip;
        return true;
    case Kw::FieldResult:
        // A field inside another's instruction: its result is part of that instruction, not text.
        if (state.dest == Dest::FieldInst)
            return true;
        state.dest = Dest::Text;
        // A HYPERLINK field's result becomes a link: its target goes to hrefs_ and the group's
        // characters carry its index.
        if (state.field >= 0) {
            const QString target = hyperlinkTarget(fieldInstructions_[state.field]);
            if (!target.isEmpty()) {
                hrefs_.append(target);
                state.ch.href = int(hrefs_.size() - 1);
            }
        }
        return true;
    default:
        return false;
    }
}

// The numbering of older documents (\pn and its words), which apply to the paragraph around.
bool Reader::handleNumberingWord(Kw kw, int p, State& state)
{
    switch (kw) {
    case Kw::Pn:
        // The "\pn" group's target is the paragraph state around it, one below on the stack; that
        // paragraph becomes a bullet item until a style word says otherwise.
        if (states_.size() >= 2) {
            state.pnTarget = int(states_.size()) - 2;
            states_[state.pnTarget].para.list = QTextListFormat::ListDisc;
        }
        state.dest = Dest::Pn;
        return true;
    case Kw::PnLvl:
    case Kw::PnStart:
    case Kw::PnOther:
        if (state.dest == Dest::Pn && state.pnTarget >= 0) {
            ParaState& target = states_[std::size_t(state.pnTarget)].para;
            if (kw == Kw::PnLvl)
                target.pnLevel = clampInt(p - 1, 0, RtfListTable::levelCount - 1);
            else if (kw == Kw::PnStart)
                target.pnStart = clampInt(p, 0, 32767);
            else
                target.list = unmappedNumbering;
        }
        return true;
    case Kw::PnLvlBlt:
    case Kw::PnLvlBody:
    case Kw::PnDec:
    case Kw::PnLcLtr:
    case Kw::PnUcLtr:
    case Kw::PnLcRm:
    case Kw::PnUcRm: {
        if (state.dest != Dest::Pn || state.pnTarget < 0)
            return true;
        int& list = states_[state.pnTarget].para.list;
        switch (kw) {
        case Kw::PnLvlBlt:
            list = QTextListFormat::ListDisc;
            break;
        case Kw::PnLvlBody:
        case Kw::PnDec:
            list = QTextListFormat::ListDecimal;
            break;
        case Kw::PnLcLtr:
            list = QTextListFormat::ListLowerAlpha;
            break;
        case Kw::PnUcLtr:
            list = QTextListFormat::ListUpperAlpha;
            break;
        case Kw::PnLcRm:
            list = QTextListFormat::ListLowerRoman;
            break;
        default:
            list = QTextListFormat::ListUpperRoman;
            break;
        }
        return true;
    }
    default:
        return false;
    }
}

// Words that hold wherever they come: binary data, Unicode characters, code pages, fonts, colours.
bool Reader::handleDocumentWord(Kw kw, const RtfTokenizer::Token& token, State& state)
{
    const bool inText = state.dest == Dest::Text;
    const int p = token.param;
    switch (kw) {
    case Kw::Bin: {
        // The binary bytes are taken out of the token stream; in a picture they are its data. They
        // count as one fallback character.
        const QByteArrayView bytes = tokens_.takeBinary(token.hasParam ? p : 0);
        if (state.dest == Dest::Pict)
            pict_.data.append(bytes.data(), bytes.size());
        ucSkip_ = std::max(0, ucSkip_ - 1);
        return true;
    }
    case Kw::U: {
        const char16_t c = char16_t(p < 0 ? p + 65536 : p);
        if (inText)
            appendChar(c);
        else if (state.dest == Dest::FieldInst && state.field >= 0)
            fieldInstructions_[state.field] += QChar(c);
        ucSkip_ = state.uc;
        return true;
    }
    case Kw::Uc:
        state.uc = clampInt(p, 0, 10);
        return true;
    case Kw::AnsiCpg:
        // RtfCodePage::get falls back to 1252 for a page it cannot decode, so the number kept is
        // the page in use.
        documentCodePage_ = RtfCodePage::get(clampInt(p, 0, 65535)).number();
        cachedCodePage_ = nullptr;
        return true;
    case Kw::Mac:
        documentCodePage_ = RtfCodePage::get(10000).number();
        cachedCodePage_ = nullptr;
        return true;
    case Kw::Pc:
        documentCodePage_ = RtfCodePage::get(437).number();
        cachedCodePage_ = nullptr;
        return true;
    case Kw::Pca:
        documentCodePage_ = RtfCodePage::get(850).number();
        cachedCodePage_ = nullptr;
        return true;
    case Kw::Deff:
        defaultFont_ = p;
        cachedCodePage_ = nullptr;
        forgetFormats();
        return true;
    case Kw::F:
        if (state.dest == Dest::FontTable) {
            // In the font table "\f" starts an entry: the name read so far belongs to the previous
            // one, and fonts_[p] creates the new entry.
            commitFontName();
            currentFontEntry_ = p;
            fonts_[p];
        } else {
            state.ch.font = p;
        }
        return true;
    case Kw::FCharset:
        if (state.dest == Dest::FontTable) {
            fonts_[currentFontEntry_].charset = p;
            cachedCodePage_ = nullptr;
        }
        return true;
    case Kw::Red:
    case Kw::Green:
    case Kw::Blue:
        if (state.dest == Dest::ColorTable) {
            (kw == Kw::Red ? red_ : kw == Kw::Green ? green_ : blue_) = clampInt(p, 0, 255);
            colorSet_ = true;
        }
        return true;
    default:
        return false;
    }
}

void Reader::handlePictWord(Kw kw, int p)
{
    switch (kw) {
    case Kw::PngBlip:
        pict_.kind = PictInfo::Png;
        break;
    case Kw::JpegBlip:
        pict_.kind = PictInfo::Jpeg;
        break;
    case Kw::OtherPict:
        pict_.kind = PictInfo::Other;
        break;
    case Kw::PicW:
        // Picture sizes are clamped; goals are in twips, scales in percent.
        pict_.width = clampInt(p, 0, 1 << 16);
        break;
    case Kw::PicH:
        pict_.height = clampInt(p, 0, 1 << 16);
        break;
    case Kw::PicWGoal:
        pict_.widthGoal = clampInt(p, 0, maxTwips * 10);
        break;
    case Kw::PicHGoal:
        pict_.heightGoal = clampInt(p, 0, maxTwips * 10);
        break;
    case Kw::PicScaleX:
        pict_.scaleX = clampInt(p, 1, 1000);
        break;
    case Kw::PicScaleY:
        pict_.scaleY = clampInt(p, 1, 1000);
        break;
    default:
        break;
    }
}

// Paragraph and cell ends, footnote marks, line breaks, tabs and the typographic characters.
bool Reader::handleTextWord(Kw kw, State& state)
{
    const bool inText = state.dest == Dest::Text;
    const CharState& ch = state.ch;
    const ParaState& para = state.para;
    // "\emdash", the quotes and the like are characters; outside text they are dropped.
    if (const char16_t typographic = typographicCharacter(kw)) {
        if (inText)
            appendChar(typographic);
        return true;
    }
    switch (kw) {
    case Kw::Par:
        if (!inText || ch.hidden || state.listText) // a hidden paragraph mark joins its paragraph to the next
            return true;
        // In a footnote a paragraph mark becomes a space: a note is kept as one paragraph.
        if (state.footnote >= 0)
            appendChar(u' ');
        else
            endParagraph(para, ch, ParagraphEnd::Next);
        return true;
    case Kw::Cell:
    case Kw::NestCell:
    case Kw::Row:
    case Kw::NestRow: {
        if (!inText || ch.hidden || state.listText)
            return true;
        if (state.footnote >= 0) {
            appendChar(u' ');
            return true;
        }
        // "\cell" and "\row" are at depth 1; nested ones take the depth from "\itap", clamped to
        // 2..8.
        const int depth = kw == Kw::Cell || kw == Kw::Row ? 1 : clampInt(para.itap, 2, maxTableDepth);
        if (kw == Kw::Cell || kw == Kw::NestCell)
            endCell(para, ch, depth);
        else
            endRow(para, ch, depth);
        return true;
    }
    case Kw::FootnoteMark:
        // The reference in the text gets the note's number; the note starts with it anyway.
        if (inText && state.footnote < 0)
            appendText(QString::number(footnotes_.size() + 1));
        return true;
    case Kw::Line:
        if (inText)
            appendChar(exactText_ ? u'\n' : char16_t(0x2028));
        return true;
    case Kw::Tab:
        if (inText)
            appendChar(u'\t');
        return true;
    default:
        return false;
    }
}

bool Reader::handleCharWord(Kw kw, const RtfTokenizer::Token& token, CharState& ch)
{
    const int p = token.param;
    // Toggles turn off only with a parameter of 0: "\b" on, "\b0" off.
    const bool on = !token.hasParam || p != 0;
    switch (kw) {
    case Kw::Hidden:
        ch.hidden = on;
        return true;
    case Kw::Plain: {
        // "\plain" resets to the default format but keeps the link the text is in.
        const int href = ch.href;
        ch = plainChar_;
        ch.href = href;
        return true;
    }
    case Kw::B:
        ch.bold = on;
        return true;
    case Kw::I:
        ch.italic = on;
        return true;
    case Kw::Ul:
        ch.underline = on ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline;
        return true;
    case Kw::UlNone:
        ch.underline = QTextCharFormat::NoUnderline;
        return true;
    case Kw::UlDotted:
        ch.underline = on ? QTextCharFormat::DotLine : QTextCharFormat::NoUnderline;
        return true;
    case Kw::UlDash:
        ch.underline = on ? QTextCharFormat::DashUnderline : QTextCharFormat::NoUnderline;
        return true;
    case Kw::UlDashDot:
        ch.underline = on ? QTextCharFormat::DashDotLine : QTextCharFormat::NoUnderline;
        return true;
    case Kw::UlDashDotDot:
        ch.underline = on ? QTextCharFormat::DashDotDotLine : QTextCharFormat::NoUnderline;
        return true;
    case Kw::UlWave:
        ch.underline = on ? QTextCharFormat::WaveUnderline : QTextCharFormat::NoUnderline;
        return true;
    case Kw::Strike:
        ch.strike = on;
        return true;
    case Kw::Fs:
        // Font sizes are clamped to 1..1638 points; "\fs" alone gives 12.
        ch.halfPoints = token.hasParam ? clampInt(p, 2, 3276) : 24;
        return true;
    case Kw::Cf:
        ch.foreground = clampInt(p, 0, 1 << 16);
        return true;
    case Kw::Highlight:
        ch.background = clampInt(p, 0, 1 << 16);
        return true;
    case Kw::Super:
        ch.vertical = on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal;
        return true;
    case Kw::Sub:
        ch.vertical = on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal;
        return true;
    case Kw::NoSuperSub:
        ch.vertical = QTextCharFormat::AlignNormal;
        return true;
    case Kw::Up:
        ch.vertical = p != 0 ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal;
        return true;
    case Kw::Dn:
        ch.vertical = p != 0 ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal;
        return true;
    case Kw::Protect:
        ch.protect = on;
        return true;
    default:
        return false;
    }
}

// Tab stops: their kind and leader come before the position that sets them.
bool Reader::handleTabWord(Kw kw, int p, ParaState& para)
{
    switch (kw) {
    case Kw::Tqr:
        para.tabAlignment = RichTabStop::Right;
        return true;
    case Kw::Tqc:
        para.tabAlignment = RichTabStop::Center;
        return true;
    case Kw::Tqdec:
        para.tabAlignment = RichTabStop::Decimal;
        return true;
    case Kw::TlDot:
        para.tabLeader = RichTabStop::Dots;
        return true;
    case Kw::TlHyph:
        para.tabLeader = RichTabStop::Dashes;
        return true;
    case Kw::TlUl:
        para.tabLeader = RichTabStop::Underline;
        return true;
    case Kw::TlTh:
        para.tabLeader = RichTabStop::ThickLine;
        return true;
    case Kw::TlEq:
        para.tabLeader = RichTabStop::Equals;
        return true;
    case Kw::Tx:
    case Kw::Tb: {
        const int twips = clampInt(p, 0, maxTwips);
        // A bar tab ignores the pending kind; kind and leader reset after each stop, and a stop at
        // a position already set replaces it: "\tqr\tldot\tx4320" gives a right stop with dots at
        // 4320 twips.
        const int alignment = kw == Kw::Tb ? int(RichTabStop::Bar) : para.tabAlignment;
        const RichTabStop stop{twips, alignment, para.tabLeader};
        para.tabAlignment = RichTabStop::Left;
        para.tabLeader = RichTabStop::NoLeader;
        auto same = std::find_if(para.tabs.begin(), para.tabs.end(), [&](const auto& s) { return s.twips == twips; });
        if (same != para.tabs.end())
            *same = stop;
        else if (para.tabs.size() < maxTabStops)
            para.tabs.append(stop);
        return true;
    }
    default:
        return false;
    }
}

void Reader::handleParaWord(Kw kw, int p, bool on, ParaState& para)
{
    if (handleTabWord(kw, p, para))
        return;
    switch (kw) {
    case Kw::Pard:
        // "\pard" resets the whole paragraph, its list and table membership included.
        para = ParaState{};
        return;
    case Kw::Ql:
        para.alignment = 0;
        return;
    case Kw::Qr:
        para.alignment = 1;
        return;
    case Kw::Qc:
        para.alignment = 2;
        return;
    case Kw::Qj:
        para.alignment = 3;
        return;
    case Kw::Li:
        para.left = clampInt(p, -maxTwips, maxTwips);
        return;
    case Kw::Ri:
        para.right = clampInt(p, -maxTwips, maxTwips);
        return;
    case Kw::Fi:
        para.first = clampInt(p, -maxTwips, maxTwips);
        return;
    case Kw::Sb:
        para.before = clampInt(p, 0, maxTwips);
        return;
    case Kw::Sa:
        para.after = clampInt(p, 0, maxTwips);
        return;
    case Kw::Sl:
        para.spacing = clampInt(p, -maxTwips, maxTwips);
        return;
    case Kw::SlMult:
        para.spacingMultiple = on;
        return;
    case Kw::Ls:
        // Negative list numbers read as 0: no list.
        para.ls = std::max(0, p);
        return;
    case Kw::Ilvl:
        para.ilvl = clampInt(p, 0, RtfListTable::levelCount - 1);
        return;
    case Kw::Intbl:
        para.intbl = on;
        return;
    case Kw::Itap:
        para.itap = clampInt(p, 0, maxTableDepth);
        return;
    default:
        return;
    }
}

// The words of the list table and the override table.
void Reader::handleListWord(Kw kw, int p, bool overrides)
{
    // "\listid" and "\ls" mean different things in the two tables, so the table decides.
    if (overrides) {
        switch (kw) {
        case Kw::ListOverride:
            listTable_.beginOverride();
            return;
        case Kw::ListId:
            listTable_.setOverrideListId(p);
            return;
        case Kw::Ls:
            listTable_.setOverrideNumber(p);
            return;
        case Kw::LfoLevel:
            listTable_.beginOverrideLevel();
            return;
        case Kw::LevelStartAt:
            listTable_.setOverrideStart(p);
            return;
        default:
            return;
        }
    }
    switch (kw) {
    case Kw::List:
        listTable_.beginList();
        return;
    case Kw::ListId:
        listTable_.setListId(p);
        return;
    case Kw::ListLevel:
        listTable_.beginLevel();
        return;
    case Kw::LevelNfc:
        listTable_.setLevelFormat(p);
        return;
    case Kw::LevelStartAt:
        listTable_.setLevelStart(p);
        return;
    default:
        return;
    }
}

// Which border of the coming cell the words after it describe, and its style, width and colour.
bool Reader::handleBorderWord(Kw kw, int p, RtfRowDef& def)
{
    // A side word picks the border the following style, width and colour words describe, in top,
    // left, bottom, right order, and resets it to solid, width 15, colour 0. Row border words
    // clear the pick, so their style words are dropped.
    RtfBorder* border = def.borderTarget >= 0 ? &def.next.borders[std::size_t(def.borderTarget)] : nullptr;
    switch (kw) {
    case Kw::ClBrdrT:
    case Kw::ClBrdrL:
    case Kw::ClBrdrB:
    case Kw::ClBrdrR:
        def.borderTarget = int(kw) - int(Kw::ClBrdrT);
        def.next.borders[std::size_t(def.borderTarget)] = RtfBorder{RtfBorder::Solid, 15, 0};
        return true;
    case Kw::TrBrdr:
        def.borderTarget = -1;
        return true;
    case Kw::BrdrNone:
    case Kw::BrdrSolid:
    case Kw::BrdrDouble:
    case Kw::BrdrDotted:
    case Kw::BrdrDashed:
        if (border) {
            static const int styles[] = {RtfBorder::None, RtfBorder::Solid, RtfBorder::Double, RtfBorder::Dotted,
                                         RtfBorder::Dashed};
            border->style = styles[int(kw) - int(Kw::BrdrNone)];
        }
        return true;
    case Kw::BrdrW:
        if (border)
            border->width = clampInt(p, 0, 1440);
        return true;
    case Kw::BrdrCf:
        if (border)
            border->color = clampInt(p, 0, 1 << 16);
        return true;
    default:
        return false;
    }
}

// The words of row definitions: cells, their edges, merging, shading and borders.
bool Reader::handleTableWord(Kw kw, int p, State& state)
{
    // The definition being read, at the depth of the last "\trowd".
    RtfRowDef& def = rowDefs_[std::size_t(defDepth_)];
    if (handleBorderWord(kw, p, def))
        return true;
    switch (kw) {
    case Kw::Trowd: {
        // Tables cannot go into an outline.
        if (outline_) {
            needsDocument_ = true;
            return true;
        }
        // "\trowd" inside "\nesttableprops" defines a row at its "\itap" depth, otherwise at depth
        // 1; either way that depth's definition starts afresh.
        const int depth = state.nestProps ? clampInt(state.para.itap, 2, maxTableDepth) : 1;
        rowDefs_[std::size_t(depth)] = RtfRowDef{};
        freshDefs_[std::size_t(depth)] = 1;
        defDepth_ = depth;
        // Text after a top-level row definition is table text even without "\intbl".
        rowDefPending_ = rowDefPending_ || depth == 1;
        return true;
    }
    case Kw::Cellx: {
        // "\cellx" closes the cell being described at its right edge; the next cell starts from
        // defaults.
        RtfCellDef cell = def.next;
        cell.right = clampInt(p, -maxTwips, maxTwips);
        if (int(def.cells.size()) < maxCells)
            def.cells.push_back(cell);
        def.next = RtfCellDef{};
        def.borderTarget = -1;
        return true;
    }
    case Kw::ClMgf:
        def.next.mergeFirst = true;
        return true;
    case Kw::ClMrg:
        def.next.merged = true;
        return true;
    case Kw::ClVmgf:
        def.next.vMergeFirst = true;
        return true;
    case Kw::ClVmrg:
        def.next.vMerged = true;
        return true;
    case Kw::ClCbPat:
        def.next.shading = clampInt(p, 0, 1 << 16);
        return true;
    case Kw::ClVertAlC:
        def.next.vAlign = 1;
        return true;
    case Kw::ClVertAlB:
        def.next.vAlign = 2;
        return true;
    case Kw::TrGaph:
        def.gap = clampInt(p, 0, maxTwips);
        return true;
    case Kw::TrLeft:
        def.left = clampInt(p, -maxTwips, maxTwips);
        return true;
    case Kw::TrQl:
    case Kw::TrQc:
    case Kw::TrQr:
        // "\trql", "\trqc" and "\trqr" give 0, 1 and 2.
        def.alignment = int(kw) - int(Kw::TrQl);
        return true;
    default:
        return false;
    }
}

// The depth of tables the paragraph's text belongs in: as its table words say, or, for writers that
// leave them out, the depth of a row that has begun or been defined and not ended.
int Reader::tableDepth(const ParaState& para) const
{
    if (para.intbl)
        return clampInt(para.itap, 1, maxTableDepth);
    for (int depth = tables_.depth(); depth >= 1; --depth) {
        if (tables_.rowOpen(depth))
            return depth;
    }
    // A row defined but not yet begun puts text at depth 1.
    return rowDefPending_ ? 1 : 0;
}

// Before text goes in: the tables it belongs to are opened, or those it no longer belongs to closed.
void Reader::placeContent(const ParaState& para)
{
    // Outside tables, with no row definition waiting, there is nothing to do.
    if (!para.intbl && tables_.depth() == 0 && !rowDefPending_)
        return;
    const int depth = tableDepth(para);
    if (tables_.settled(depth))
        return;
    if (outline_) {
        needsDocument_ = true;
        return;
    }
    flushRun();
    const int before = tables_.depth();
    if (text_ && depth > before && text_->size() == 1 && paraStart_ == 1 && !lastWasListItem_) {
        // An empty first paragraph before a table at the start is no text: in a document the
        // table follows it, and it is the empty paragraph Qt keeps above such a table.
        text_->clear();
        paraStart_ = 0;
    }
    // In text mode tables_ is told whether text stands before the table: the paragraph already has
    // text, or a table just ended.
    tables_.enter(depth, text_ && (text_->size() > paraStart_ || afterTable_));
    // If entering closed tables, the text that follows comes after a table.
    afterTable_ = tables_.depth() < before;
    if (text_)
        paraStart_ = text_->size();
}

void Reader::endCell(const ParaState& para, const CharState& ch, int depth)
{
    if (outline_) {
        needsDocument_ = true;
        return;
    }
    // The paragraph is put in the cell at this depth even if it lacks "\intbl" or "\itap".
    ParaState inCell = para;
    inCell.intbl = true;
    inCell.itap = depth;
    endParagraph(inCell, ch, ParagraphEnd::Cell);
    tables_.endCell();
}

void Reader::endRow(const ParaState& para, const CharState& ch, int depth)
{
    // A top-level "\row" ends the definition waiting for text.
    if (depth == 1)
        rowDefPending_ = false;
    if (tables_.depth() < depth) {
        // A row mark outside any table, as some writers end plain paragraphs.
        if (depth == 1 && tables_.depth() == 0)
            endParagraph(para, ch, ParagraphEnd::Next);
        return;
    }
    if (tables_.cellOpen(depth)) { // text after the last cell mark ends that cell
        ParaState inCell = para;
        inCell.intbl = true;
        inCell.itap = depth;
        endParagraph(inCell, ch, ParagraphEnd::Cell);
    }
    flushRun();
    const int before = tables_.depth();
    tables_.endRow(depth, rowDefs_[std::size_t(depth)]);
    if (tables_.depth() < before)
        afterTable_ = true;
    if (text_)
        paraStart_ = text_->size();
}

void Reader::appendText(QStringView text)
{
    const State& state = top();
    // Hidden text is dropped, footnote text goes to its note, and list-number text is kept apart,
    // up to 64 characters, with the format of its first character.
    if (state.ch.hidden)
        return;
    if (state.footnote >= 0) {
        footnotes_[std::size_t(state.footnote)].append(text);
        return;
    }
    if (state.listText) {
        if (listText_.isEmpty())
            listTextState_ = state.ch;
        if (listText_.size() < 64)
            listText_.append(text);
        return;
    }
    placeContent(state.para);
    afterTable_ = false;
    const CharState& ch = state.ch;
    // A new format flushes what was gathered under the old one.
    if (!(runState_ == ch) && !run_.isEmpty())
        flushRun();
    runState_ = ch;
    run_.append(text);
}

void Reader::flushRun()
{
    if (run_.isEmpty())
        return;
    // In text mode the run becomes shown text; otherwise it goes to the outline or the document
    // with its cached format.
    if (text_)
        appendShownText(run_);
    else if (outline_)
        outline_->insertText(run_, cachedCharFormat(runState_));
    else
        cursor_.insertText(run_, cachedCharFormat(runState_));
    run_.clear();
}

// The text as QTextDocument::toPlainText gives it after QTextCursor::insertText: CR LF, CR, LF,
// the paragraph separator and Qt's frame marks end a paragraph, a line separator reads as a line
// end and a no-break space as a space.
void Reader::appendShownText(QStringView run)
{
    // In a table cell a paragraph's end is a blank, as between the cell's paragraphs.
    const char16_t paragraphEnd = tables_.depth() > 0 ? u' ' : u'\n';
    qsizetype copied = 0;
    for (qsizetype i = 0; i < run.size(); ++i) {
        const char16_t c = run[i].unicode();
        char16_t shown = 0;
        switch (c) {
        case u'\r':
        case u'\n':
            shown = exactText_ ? u'\n' : paragraphEnd;
            break;
        case 0x2028:
            if (exactText_)
                continue;
            shown = u'\n';
            break;
        case 0x2029:
        case 0xFDD0:
        case 0xFDD1:
            if (exactText_)
                continue;
            shown = paragraphEnd;
            break;
        case 0x00A0:
            if (exactText_)
                continue;
            shown = u' ';
            break;
        default:
            continue;
        }
        // Text up to the character is copied, then its shown form; CR LF counts once, so "a\r\nb"
        // gives "a", LF, "b".
        text_->append(run.sliced(copied, i - copied)).append(QChar(shown));
        if (c == u'\r' && i + 1 < run.size() && run[i + 1] == u'\n')
            ++i;
        copied = i + 1;
        // A paragraph end moves paraStart_, where markListItem puts the next number; a line
        // separator or no-break space does not.
        if (c != 0x2028 && c != 0x00A0)
            paraStart_ = text_->size(); // a new paragraph: a number goes before its text
    }
    text_->append(run.sliced(copied));
}

const QTextCharFormat& Reader::cachedCharFormat(const CharState& ch)
{
    // The reference points into the cache and holds until forgetFormats or growth past
    // maxCachedFormats clears it; callers use it at once.
    auto found = formats_.find(ch);
    if (found == formats_.end()) {
        if (formats_.size() >= maxCachedFormats) // input that never repeats a format
            formats_.clear();
        found = formats_.emplace(ch, charFormat(ch)).first;
    }
    return found->second;
}

QTextCharFormat Reader::charFormat(const CharState& ch)
{
    QTextCharFormat format;
    if (ch.bold)
        format.setFontWeight(QFont::Bold);
    if (ch.italic)
        format.setFontItalic(true);
    if (ch.underline != QTextCharFormat::NoUnderline)
        format.setUnderlineStyle(QTextCharFormat::UnderlineStyle(ch.underline));
    if (ch.strike)
        format.setFontStrikeOut(true);
    // Font -1 is the default font; an unknown font or an empty name sets no family.
    const auto font = fonts_.constFind(ch.font < 0 ? defaultFont_ : ch.font);
    if (font != fonts_.constEnd() && !font->name.isEmpty())
        format.setFontFamilies(QStringList{font->name});
    // 24 half points give 12.0 points.
    format.setFontPointSize(ch.halfPoints / 2.0);
    // Colour 0, an index past the table and an automatic entry leave the colour unset.
    if (ch.foreground > 0 && ch.foreground < int(colors_.size()) && colors_[ch.foreground].isValid())
        format.setForeground(colors_[ch.foreground]);
    if (ch.background > 0 && ch.background < int(colors_.size()) && colors_[ch.background].isValid())
        format.setBackground(colors_[ch.background]);
    if (ch.vertical != QTextCharFormat::AlignNormal)
        format.setVerticalAlignment(QTextCharFormat::VerticalAlignment(ch.vertical));
    if (ch.protect)
        format.setProperty(RichProtected, true);
    if (ch.href > 0 && ch.href < hrefs_.size()) {
        format.setAnchor(true);
        format.setAnchorHref(hrefs_[ch.href]);
    }
    return format;
}

QTextBlockFormat Reader::blockFormat(const ParaState& para) const
{
    QTextBlockFormat format;
    static const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify};
    // Fields at 0 keep Qt's default, so a default paragraph builds an empty format.
    if (para.alignment != 0)
        format.setAlignment(alignments[para.alignment]);
    if (para.left != 0)
        format.setLeftMargin(unitsFromTwips(para.left));
    if (para.right != 0)
        format.setRightMargin(unitsFromTwips(para.right));
    if (para.first != 0)
        format.setTextIndent(unitsFromTwips(para.first));
    if (para.before != 0)
        format.setTopMargin(unitsFromTwips(para.before));
    if (para.after != 0)
        format.setBottomMargin(unitsFromTwips(para.after));
    if (para.spacing != 0) {
        // "\sl360\slmult1" gives 150 percent; "\sl-240" an exact height of 240 twips, "\sl240" at
        // least that.
        if (para.spacingMultiple)
            format.setLineHeight(std::abs(para.spacing) * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        else if (para.spacing > 0)
            format.setLineHeight(unitsFromTwips(para.spacing), QTextBlockFormat::MinimumHeight);
        else
            format.setLineHeight(unitsFromTwips(-para.spacing), QTextBlockFormat::FixedHeight);
    }
    if (!para.tabs.isEmpty())
        setRichTabStops(format, para.tabs);
    return format;
}

void Reader::finish(qsizetype end, bool closed)
{
    // The last paragraph has no paragraph mark; it takes the formatting in force where the text ends.
    std::size_t textState = states_.size() - 1;
    // The state nearest the top whose destination is text.
    while (textState > 0 && states_[textState].dest != Dest::Text)
        --textState;
    ParaState para = states_[textState].para;
    const CharState ch = states_[textState].ch;
    // Popping finishes any pictures and objects left open.
    while (states_.size() > 1)
        popGroup(end, closed);
    if (run_.isEmpty() && tables_.rowEnded()) {
        // Nothing follows the last row: no row more, the text ends after the table.
        para.intbl = false;
        rowDefPending_ = false;
    }
    // With footnotes, the text's last paragraph ends as usual and the notes follow it.
    if (footnotes_.empty())
        endParagraph(para, ch, ParagraphEnd::Last);
    else
        appendFootnotes(para, ch);
    // Once the outline has given up, tables are left as they are.
    if (!needsDocument_)
        tables_.closeAll();
}

// After the text, each note in a paragraph of its own: its number, then its text.
void Reader::appendFootnotes(const ParaState& para, const CharState& ch)
{
    endParagraph(para, ch, ParagraphEnd::Next);
    for (std::size_t i = 0; i < footnotes_.size(); ++i) {
        // An empty paragraph state closes any table before each note.
        placeContent(ParaState{});
        runState_ = plainChar_;
        // A note reads as its number, a space and its text with whitespace collapsed: "1 See
        // above.".
        run_ = QString::number(i + 1) + QLatin1Char(' ') + footnotes_[i].simplified();
        endParagraph(ParaState{}, plainChar_, i + 1 == footnotes_.size() ? ParagraphEnd::Last : ParagraphEnd::Next);
    }
}

// The list a paragraph is an item of: a list of the list table, older "\pn" numbering, or, when Qt's
// lists cannot show the numbering, none, and the number text as it was written begins the paragraph.
ListChoice Reader::chooseList(const ParaState& para)
{
    ListChoice choice;
    int ls = 0;
    if (para.ls > 0) {
        const RtfListLevel* level = listTable_.level(para.ls, para.ilvl);
        // A list level Qt cannot show, or an unknown list, with written number text: that text
        // begins the paragraph.
        if (!level && !listText_.isEmpty()) {
            choice.literal = true;
            return choice;
        }
        ls = para.ls;
        choice.level = para.ilvl;
        if (level) {
            choice.style = level->style;
            choice.start = level->start;
            choice.prefix = level->prefix;
            choice.suffix = level->suffix;
        } else {
            choice.style = QTextListFormat::ListDisc; // a list without a table: a bullet
        }
    } else if (para.list == unmappedNumbering) {
        // "\pn" numbering Qt cannot show ends the "\pn" runs, as a paragraph outside lists does.
        numbering_.addOther();
        choice.literal = !listText_.isEmpty();
        return choice;
    } else if (para.list != 0) {
        choice.style = para.list;
        choice.level = para.pnLevel;
        choice.start = para.pnStart;
        choice.prefix = para.pnBefore;
        choice.suffix = para.pnAfter;
    } else {
        numbering_.addOther();
        return choice;
    }
    // "\pn" items use list number 0, so they share one numbering apart from the "\lsN" lists.
    choice.item = numbering_.add(ls, choice.level, choice.style, choice.start);
    return choice;
}

bool isNumbered(int style)
{
    // Bullets have no number label.
    return style != 0 && style != QTextListFormat::ListDisc && style != QTextListFormat::ListCircle &&
           style != QTextListFormat::ListSquare;
}

// The paragraph just read becomes an item of its list (or starts with its number text).
void Reader::markListItem(const ListChoice& choice)
{
    const bool numbered = isNumbered(choice.style);
    // Text mode puts the label at the paragraph's start: decimal 3 with suffix "." gives "3. ".
    // Exact text keeps only written number text.
    if (text_) {
        QString label;
        if (choice.literal)
            label = listText_;
        else if (numbered && !exactText_)
            label = choice.prefix + RtfListNumbering::numberText(choice.style, choice.item.number) + choice.suffix +
                    QLatin1Char(' ');
        if (!label.isEmpty())
            text_->insert(std::min(paraStart_, text_->size()), label);
        return;
    }
    if (choice.literal) {
        if (outline_) {
            needsDocument_ = true;
            return;
        }
        // The written number text goes at the start of the block just ended, in the format it was
        // written in.
        QTextCursor start(cursor_.block());
        start.insertText(listText_, cachedCharFormat(listTextState_));
        return;
    }
    if (choice.style == 0)
        return;
    if (outline_) {
        // One outline list per run, created with the run's first item.
        if (std::size_t(choice.item.run) >= outlineRuns_.size())
            outlineRuns_.resize(std::size_t(choice.item.run) + 1, -1);
        int& run = outlineRuns_[std::size_t(choice.item.run)];
        if (run < 0)
            run = outline_->addListRun({choice.style, choice.level, choice.start, choice.prefix, choice.suffix});
        outline_->setLastBlockListItem(run);
        return;
    }
    if (std::size_t(choice.item.run) >= runLists_.size())
        runLists_.resize(std::size_t(choice.item.run) + 1);
    QPointer<QTextList>& list = runLists_[std::size_t(choice.item.run)];
    // The run's first item creates the Qt list and later ones join it; a start other than 1 is
    // recorded on the list, and numbered items of such a list get their own label.
    if (list) {
        list->add(cursor_.block());
        if (choice.start != 1 && numbered)
            markOwnListLabel();
        return;
    }
    QTextListFormat format;
    format.setStyle(QTextListFormat::Style(choice.style));
    format.setIndent(0);
    if (choice.start != 1)
        format.setProperty(RichListStart, choice.start);
    if (choice.level != 0)
        format.setProperty(RichListLevel, choice.level);
    if (numbered && !choice.prefix.isEmpty())
        format.setNumberPrefix(choice.prefix);
    if (numbered && choice.suffix != QLatin1String("."))
        format.setNumberSuffix(choice.suffix);
    list = cursor_.createList(format);
    if (choice.start != 1 && numbered)
        markOwnListLabel();
}

void Reader::markOwnListLabel()
{
    QTextCursor item(cursor_.block());
    updateOwnListLabel(item);
}

void Reader::endParagraph(const ParaState& para, const CharState& ch, ParagraphEnd end)
{
    // Tables open or close before the paragraph ends; in an outline this may stop the read.
    placeContent(para);
    if (needsDocument_)
        return;
    flushRun();
    afterTable_ = false;
    const ListChoice choice = chooseList(para);
    // Kept so placeContent does not drop an empty first paragraph that is a list item.
    lastWasListItem_ = choice.style != 0;
    if (text_) {
        markListItem(choice);
        listText_.clear();
        if (end == ParagraphEnd::Next)
            text_->append(tables_.depth() > 0 ? QLatin1Char(' ') : QLatin1Char('\n'));
        paraStart_ = text_->size();
        return;
    }
    // Every paragraph starts with the default format: only others need setting.
    if (!(para == ParaState{})) {
        // The block format is rebuilt only when the paragraph state changed.
        if (!(para == blockFormatPara_)) {
            blockFormat_ = blockFormat(para);
            blockFormatPara_ = para;
        }
        if (outline_)
            outline_->setLastBlockFormat(blockFormat_);
        else
            cursor_.setBlockFormat(blockFormat_);
    }
    // The list is marked before a new block begins, so it applies to the paragraph just ended.
    markListItem(choice);
    listText_.clear();
    // Cell and Last leave the block for the table builder or the end of the text.
    if (end != ParagraphEnd::Next || needsDocument_)
        return;
    if (outline_)
        outline_->insertBlock(QTextBlockFormat(), cachedCharFormat(ch));
    else
        cursor_.insertBlock(QTextBlockFormat(), cachedCharFormat(ch));
}

void Reader::commitFontName()
{
    auto found = fonts_.find(currentFontEntry_);
    if (found == fonts_.end() || found->pendingName.isEmpty())
        return;
    // The name decodes with the font's own charset, not the current text font's.
    const RtfCodePage& page = RtfCodePage::get(RtfCodePage::fromCharset(found->charset, documentCodePage_));
    QString name;
    for (char c : std::as_const(found->pendingName))
        name.append(QChar(page.decode(uchar(c))));
    found->name = name.trimmed();
    found->pendingName.clear();
    // Cached formats carry font names, so they are forgotten.
    forgetFormats();
}

void Reader::insertImage(const QImage& image, const PictInfo& pict, const QByteArray& raw, const char* kind)
{
    // A picture is content: tables open and gathered text goes in before it.
    placeContent(top().para);
    afterTable_ = false;
    flushRun();
    const int number = imagesInserted_++;
    if (text_) {
        // In text a picture is one object replacement character.
        text_->append(QChar::ObjectReplacementCharacter);
        return;
    }
    if (outline_) {
        needsDocument_ = true;
        return;
    }
    QUrl url;
    // Resource names count up until one is unused in the document.
    do {
        url = QUrl(QStringLiteral("nwrtf:image/%1").arg(++imageCounter_));
    } while (!document_->resource(QTextDocument::ImageResource, url).isNull());
    document_->addResource(QTextDocument::ImageResource, url, image);
    QTextImageFormat format;
    format.setName(url.toString());
    // Goal sizes are twips scaled by percent: "\picwgoal2880\picscalex50" sets half the width of
    // 2880 twips.
    if (pict.widthGoal > 0)
        format.setWidth(unitsFromTwips(pict.widthGoal) * pict.scaleX / 100.0);
    if (pict.heightGoal > 0)
        format.setHeight(unitsFromTwips(pict.heightGoal) * pict.scaleY / 100.0);
    // Pictures kept as RTF carry it; decoded ones carry their data and kind.
    if (!raw.isEmpty())
        format.setProperty(RichRawRtf, raw);
    if (kind) {
        format.setProperty(RichImageData, pict.data);
        format.setProperty(RichImageKind, QString::fromLatin1(kind));
    }
    cursor_.insertImage(format);
    if (!objects_.empty()) { // the picture an object shows; its cursor moves with the text before it
        QTextCursor picture(cursor_);
        picture.setPosition(cursor_.position() - 1);
        picture.setPosition(cursor_.position(), QTextCursor::KeepAnchor);
        objectPictures_.emplace(number, picture);
    }
}

void Reader::finishPict(qsizetype end, bool closed)
{
    const PictInfo pict = std::move(pict_);
    pict_ = PictInfo{};
    if (text_) { // a picture, shown or not, is one object character of the text
        insertImage({}, pict, {}, nullptr);
        return;
    }
    QImage image;
    // Only PNG and JPEG are decoded; when several fail, the first failure's warning is kept.
    if (pict.kind == PictInfo::Png || pict.kind == PictInfo::Jpeg) {
        DecodedPicture decoded = decodePicture(pict.data, pict.kind == PictInfo::Png ? "PNG" : "JPEG");
        image = std::move(decoded.image);
        if (image.isNull() && warning_.isEmpty())
            warning_ = QStringLiteral("A picture cannot be read (%1); it is kept as it is.")
                           .arg(decoded.messages.join(QStringLiteral("; ")));
    }
    if (!image.isNull()) {
        insertImage(image, pict, {}, pict.kind == PictInfo::Png ? "png" : "jpeg");
        return;
    }
    // A picture we cannot show stays visible as a placeholder and is written back as it came.
    const qsizetype start = top().groupStart;
    // Only a closed group is kept as RTF: its text from the opening to the closing brace.
    const QByteArray raw = closed ? input_.sliced(start, end - start).toByteArray() : QByteArray();
    insertImage(rtfPlaceholderImage(), pict, raw, nullptr);
}

void Reader::finishObject(const ObjectInfo& object, qsizetype end, bool closed)
{
    flushRun();
    // An object whose group never closed leaves what it put in as it is.
    if (!closed)
        return;
    if (text_) {
        // In text, an object without pictures still reads as one object character.
        if (imagesInserted_ == object.imagesBefore)
            insertImage({}, PictInfo{}, {}, nullptr);
        return;
    }
    if (outline_) {
        needsDocument_ = true;
        return;
    }
    const QByteArray raw = input_.sliced(object.groupStart, end - object.groupStart).toByteArray();
    // The object's shown result is its first picture; the object itself is kept verbatim with it.
    const auto first = objectPictures_.find(object.imagesBefore);
    // The object's RTF goes on its first picture; without one, a placeholder carries it.
    if (imagesInserted_ > object.imagesBefore && first != objectPictures_.end()) {
        QTextCharFormat marked;
        marked.setProperty(RichRawRtf, raw);
        first->second.mergeCharFormat(marked);
    } else {
        insertImage(rtfPlaceholderImage(), PictInfo{}, raw, nullptr);
    }
    // Picture cursors are kept only while some object is open.
    if (objects_.empty())
        objectPictures_.clear();
}

} // namespace

bool RtfReader::read(const QByteArray& rtf, QTextDocument& into, QString* warning)
{
    // The document is cleared first and stays empty for input that is not RTF; undo is off while
    // reading and restored after, so the read leaves no undo steps.
    into.clear();
    if (warning)
        warning->clear();
    if (!looksLikeRtf(rtf))
        return false;
    const bool undo = into.isUndoRedoEnabled();
    into.setUndoRedoEnabled(false);
    Reader reader(rtf, &into, nullptr, nullptr);
    {
        // One edit block: a document shown in an editor is laid out once at the end, not after
        // every run of text.
        QTextCursor batch(&into);
        batch.beginEditBlock();
        reader.run();
        batch.endEditBlock();
    }
    into.setUndoRedoEnabled(undo);
    if (warning)
        *warning = reader.warning();
    return true;
}

bool RtfReader::readText(const QByteArray& rtf, QString& into, QString* warning)
{
    into.clear();
    if (warning)
        warning->clear();
    if (!looksLikeRtf(rtf))
        return false;
    Reader reader(rtf, nullptr, nullptr, &into);
    reader.run();
    if (warning)
        *warning = reader.warning();
    return true;
}

bool RtfReader::readExactText(const QByteArray& rtf, QString& into)
{
    into.clear();
    if (!looksLikeRtf(rtf))
        return false;
    Reader reader(rtf, nullptr, nullptr, &into);
    reader.keepExactText();
    reader.run();
    return true;
}

bool RtfReader::readOutline(const QByteArray& rtf, RichOutline& into)
{
    into = RichOutline();
    if (!looksLikeRtf(rtf))
        return false;
    Reader reader(rtf, nullptr, &into, nullptr);
    reader.run();
    // False also when the outline could not hold what was read.
    return !reader.needsDocument();
}

} // namespace nw
