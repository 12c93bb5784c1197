#include "DelphiColor.h"

#include <cstdint>
#include <optional>

namespace nw {

namespace {

// A Windows colour value: 0x00BBGGRR for a plain colour, 0x800000nn for system colour nn.
using ColorValue = quint32;

constexpr ColorValue systemColorFlag = 0x80000000u;

struct NamedColor
{
    const char* name;
    ColorValue value;
};

// The names the Windows program wrote, in the order it searched them, so a colour with two names
// is written by the first. clLtGray and clDkGray were never written, only understood.
constexpr NamedColor namedColors[] = {
    {"clBlack", 0x000000},      {"clMaroon", 0x000080},  {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000},       {"clPurple", 0x800080},  {"clTeal", 0x808000},  {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},     {"clRed", 0x0000FF},     {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},       {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},  {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
    {"clLtGray", 0xC0C0C0},     {"clDkGray", 0x808080},
};

struct SystemColor
{
    const char* name;
    int index;
    QRgb rgb;
};

// The system colours, fixed to the Windows defaults: the colours they stood for on the machines
// the stored settings came from, not the colours of this desktop's theme.
constexpr SystemColor systemColors[] = {
    {"clScrollBar", 0, 0xC8C8C8},
    {"clBackground", 1, 0x000000},
    {"clActiveCaption", 2, 0x99B4D1},
    {"clInactiveCaption", 3, 0xBFCDDB},
    {"clMenu", 4, 0xF0F0F0},
    {"clWindow", 5, 0xFFFFFF},
    {"clWindowFrame", 6, 0x646464},
    {"clMenuText", 7, 0x000000},
    {"clWindowText", 8, 0x000000},
    {"clCaptionText", 9, 0x000000},
    {"clActiveBorder", 10, 0xB4B4B4},
    {"clInactiveBorder", 11, 0xF4F7FC},
    {"clAppWorkSpace", 12, 0xABABAB},
    {"clHighlight", 13, 0x3399FF},
    {"clHighlightText", 14, 0xFFFFFF},
    {"clBtnFace", 15, 0xF0F0F0},
    {"clBtnShadow", 16, 0xA0A0A0},
    {"clGrayText", 17, 0x6D6D6D},
    {"clBtnText", 18, 0x000000},
    {"clInactiveCaptionText", 19, 0x434E54},
    {"clBtnHighlight", 20, 0xFFFFFF},
    {"cl3DDkShadow", 21, 0x696969},
    {"cl3DLight", 22, 0xE3E3E3},
    {"clInfoText", 23, 0x000000},
    {"clInfoBk", 24, 0xFFFFE1},
    {"clHotLight", 26, 0x0066CC},
    {"clGradientActiveCaption", 27, 0xB9D1EA},
    {"clGradientInactiveCaption", 28, 0xD7E4F2},
    {"clMenuHighlight", 29, 0x3399FF},
    {"clMenuBar", 30, 0xF0F0F0},
};

QColor fromBgr(ColorValue value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

ColorValue toBgr(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return ColorValue(rgb.red()) | ColorValue(rgb.green()) << 8 | ColorValue(rgb.blue()) << 16;
}

// "$" hexadecimal, "0x" hexadecimal or decimal, as the Windows program's integer reading took it:
// at most 32 bits, a minus sign allowed on decimals (system colours are negative there).
std::optional<ColorValue> parseNumber(const QString& text)
{
    bool ok = false;
    if (text.startsWith(QLatin1Char('$')) || text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QString digits = text.mid(text.startsWith(QLatin1Char('$')) ? 1 : 2);
        if (digits.isEmpty() || digits.size() > 8)
            return std::nullopt;
        for (const QChar digit : digits) {
            const char16_t c = digit.unicode();
            if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
                return std::nullopt;
        }
        const ColorValue value = digits.toUInt(&ok, 16);
        return ok ? std::optional(value) : std::nullopt;
    }
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok || value < qint64(INT32_MIN) || value > qint64(UINT32_MAX))
        return std::nullopt;
    return ColorValue(quint64(value) & 0xFFFFFFFFu);
}

std::optional<QColor> fromValue(ColorValue value)
{
    if (value & systemColorFlag) {
        const int index = int(value & 0xFF);
        if ((value & 0x7FFFFF00u) != 0)
            return std::nullopt;
        for (const SystemColor& system : systemColors) {
            if (system.index == index)
                return QColor(system.rgb);
        }
        return std::nullopt;
    }
    // 0x02BBGGRR asks for the nearest palette colour of the same value; anything else above the
    // colour (clNone, clDefault, palette indexes) names no colour of its own.
    const ColorValue kind = value >> 24;
    if (kind != 0x00 && kind != 0x02)
        return std::nullopt;
    return fromBgr(value & 0xFFFFFF);
}

} // namespace

QColor colorFromStored(const QString& stored, const QColor& fallback)
{
    const QString text = stored.trimmed();
    if (text.isEmpty())
        return fallback;
    for (const NamedColor& named : namedColors) {
        if (text.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0)
            return fromBgr(named.value);
    }
    for (const SystemColor& system : systemColors) {
        if (text.compare(QLatin1String(system.name), Qt::CaseInsensitive) == 0)
            return QColor(system.rgb);
    }
    const std::optional<ColorValue> value = parseNumber(text);
    if (!value)
        return fallback;
    return fromValue(*value).value_or(fallback);
}

QString storedFromColor(const QColor& color)
{
    if (!color.isValid())
        return QStringLiteral("clNone");
    const ColorValue value = toBgr(color);
    for (const NamedColor& named : namedColors) {
        if (named.value == value)
            return QLatin1String(named.name);
    }
    return QStringLiteral("$%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace nw
