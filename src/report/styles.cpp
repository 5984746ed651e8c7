/*
 * Turns template words into drawing values. Colour words and $-prefixed hexadecimal numbers become
 * QColor values, and pen and brush words become their kinds through case-insensitive table
 * lookups. The FONT style parameter is applied to a TReportFont, and a shade percent becomes a
 * gray level. Unknown colour words give black, while unknown pen and brush words give an empty
 * optional.
 */
#include "report/styles.h"

#include <array>
#include <utility>

namespace {

// One named colour, as red, green and blue channels 0..255.
struct ColorWord {
    const char* word;
    int red, green, blue;
};

constexpr std::array<ColorWord, 18> kColorWords{{
    {"AQUA", 0, 255, 255},    {"BLACK", 0, 0, 0},       {"BLUE", 0, 0, 255},
    {"DKGRAY", 128, 128, 128}, {"FUCHSIA", 255, 0, 255}, {"GRAY", 128, 128, 128},
    {"GREEN", 0, 128, 0},     {"LIME", 0, 255, 0},      {"LTGRAY", 192, 192, 192},
    {"MAROON", 128, 0, 0},    {"NAVY", 0, 0, 128},      {"OLIVE", 128, 128, 0},
    {"PURPLE", 128, 0, 128},  {"RED", 255, 0, 0},       {"SILVER", 192, 192, 192},
    {"TEAL", 0, 128, 128},    {"WHITE", 255, 255, 255}, {"YELLOW", 255, 255, 0},
}};

// SOLID is also in kBrushWords; the function called decides whether it means a pen or a brush.
constexpr std::array<std::pair<const char*, TPenKind>, 5> kPenWords{{
    {"SOLID", TPenKind::Solid},
    {"DASH", TPenKind::Dash},
    {"DOT", TPenKind::Dot},
    {"DASHDOT", TPenKind::DashDot},
    {"DASHDOTDOT", TPenKind::DashDotDot},
}};

constexpr std::array<std::pair<const char*, TBrushKind>, 8> kBrushWords{{
    {"SOLID", TBrushKind::Solid},
    {"CLEAR", TBrushKind::Clear},
    {"BDIAGONAL", TBrushKind::BDiagonal},
    {"FDIAGONAL", TBrushKind::FDiagonal},
    {"CROSS", TBrushKind::Cross},
    {"DIAGCROSS", TBrushKind::DiagCross},
    {"HORIZONTAL", TBrushKind::Horizontal},
    {"VERTICAL", TBrushKind::Vertical},
}};

// A linear scan with a case-insensitive Latin-1 comparison; the first match wins.
template <typename Kind, size_t N>
std::optional<Kind> FindWord(const std::array<std::pair<const char*, Kind>, N>& table, const QString& word)
{
    for (const auto& [text, kind] : table) {
        if (word.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
            return kind;
    }
    return std::nullopt;
}

// A colour number: its lowest byte is red. Anything that is not a plain
// hexadecimal number of at most 32 bits counts as an unknown word.
std::optional<QColor> ColorFromNumber(const QString& digits)
{
    // Signs are rejected explicitly, so only plain hexadecimal digits count as a colour number; an
    // empty string fails as well.
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    if (!ok || digits.isEmpty() || digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
        return std::nullopt;
    // $0000FF has value 0xFF, which gives red 255, green 0 and blue 0; $FF0000 is blue.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace

QColor ColorFromWord(const QString& word)
{
    // A $ word that is not a valid number is black and is never looked up as a name.
    if (word.startsWith(QLatin1Char('$'))) {
        if (const auto color = ColorFromNumber(word.mid(1)))
            return *color;
        return Qt::black;
    }
    for (const ColorWord& entry : kColorWords) {
        if (word.compare(QLatin1String(entry.word), Qt::CaseInsensitive) == 0)
            return QColor(entry.red, entry.green, entry.blue);
    }
    return Qt::black;
}

std::optional<TPenKind> PenKindFromWord(const QString& word)
{
    return FindWord(kPenWords, word);
}

std::optional<TBrushKind> BrushKindFromWord(const QString& word)
{
    return FindWord(kBrushWords, word);
}

void ApplyFontStyleParam(TReportFont& font, const QString& param)
{
    if (param.isEmpty())
        return;
    // Only the first character decides the mode; with + or - the styles that are not named keep
    // their values.
    const QChar mode = param.at(0);
    const bool remove = mode == QLatin1Char('-');
    const bool add = mode == QLatin1Char('+');
    if (!remove && !add) {
        // Without a sign, the four styles are cleared first, so "B12" leaves only bold, at size
        // 12.
        font.bold = font.italic = font.underline = font.strikeOut = false;
    }
    QString digits;
    for (const QChar c : param) {
        // Only ASCII digits count, and digits anywhere in the parameter are joined: "1B2" sets
        // bold and gives size 12.
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            continue;
        }
        bool* style = nullptr;
        // Any other character, including the leading sign, changes nothing.
        switch (c.toUpper().unicode()) {
        case 'B': style = &font.bold; break;
        case 'I': style = &font.italic; break;
        case 'U': style = &font.underline; break;
        case 'S': style = &font.strikeOut; break;
        default: break;
        }
        if (style)
            *style = !remove;
    }
    // A number too large for a size leaves the size as it was.
    bool ok = false;
    // With no digits, toInt fails, so the size stays as it was.
    const int size = digits.toInt(&ok);
    if (ok)
        font.size = size;
}

int ShadeGrayLevel(int percent)
{
    // Computed wide so that any percent a template holds stays defined; the
    // low byte is the level, as for a byte-sized colour channel.
    const long long level = 255 - (static_cast<long long>(percent) * 255) / 100;
    // Percent 0 gives 255 (white) and percent 50 gives 255 - 127 = 128. Percent 200 gives -255,
    // whose low byte is 1.
    return static_cast<int>(level & 0xFF);
}
