// The words of the drawing commands, the FONT style parameter and the shade
// levels.
#include "report/styles.h"

#include <gtest/gtest.h>

namespace {

// One color word and the red, green and blue it must give, kept as plain ints so each case fits on
// one line of the table.
struct ColorCase {
    const char* word;
    int red, green, blue;
};

TEST(StylesTest, ColourWordsAndNumbers)
{
    // The "$" cases read hex with the lowest byte as red: "$123456" gives red 0x56, green 0x34,
    // blue 0x12. A byte above the three colors is ignored, so "$80FFFFFF" is white. Nine digits, a
    // sign, no digits or letters that are not hex all give black, and so does a word with a prefix
    // such as "CLRED".
    const ColorCase cases[] = {
        {"AQUA", 0, 255, 255},     {"BLACK", 0, 0, 0},         {"BLUE", 0, 0, 255},
        {"DKGRAY", 128, 128, 128}, {"FUCHSIA", 255, 0, 255},   {"GRAY", 128, 128, 128},
        {"GREEN", 0, 128, 0},      {"LIME", 0, 255, 0},        {"LTGRAY", 192, 192, 192},
        {"MAROON", 128, 0, 0},     {"NAVY", 0, 0, 128},        {"OLIVE", 128, 128, 0},
        {"PURPLE", 128, 0, 128},   {"RED", 255, 0, 0},         {"SILVER", 192, 192, 192},
        {"TEAL", 0, 128, 128},     {"WHITE", 255, 255, 255},   {"YELLOW", 255, 255, 0},
        // Letter case does not matter.
        {"red", 255, 0, 0},        {"Navy", 0, 0, 128},
        // A number's lowest byte is red, then green, then blue.
        {"$0000FF", 255, 0, 0},    {"$00FF00", 0, 255, 0},     {"$FF0000", 0, 0, 255},
        {"$123456", 0x56, 0x34, 0x12}, {"$ff", 255, 0, 0},    {"$80FFFFFF", 255, 255, 255},
        // Anything else is black.
        {"NOSUCH", 0, 0, 0},       {"", 0, 0, 0},              {"$", 0, 0, 0},
        {"$XYZ", 0, 0, 0},         {"$-1", 0, 0, 0},           {"$123456789", 0, 0, 0},
        {"CLRED", 0, 0, 0},
    };
    for (const ColorCase& c : cases) {
        // Latin-1 conversion is exact for these ASCII words, and streaming the word names the case
        // that failed.
        EXPECT_EQ(ColorFromWord(QString::fromLatin1(c.word)), QColor(c.red, c.green, c.blue)) << c.word;
    }
}

TEST(StylesTest, PenAndBrushWords)
{
    // std::nullopt marks a word with no kind. CLEAR is a brush but not a pen, and DASH is a pen
    // but not a brush, so each table also tries a word that belongs to the other.
    const std::pair<const char*, std::optional<TPenKind>> pens[] = {
        {"SOLID", TPenKind::Solid},          {"DASH", TPenKind::Dash},
        {"DOT", TPenKind::Dot},              {"DASHDOT", TPenKind::DashDot},
        {"DASHDOTDOT", TPenKind::DashDotDot}, {"dash", TPenKind::Dash},
        {"CLEAR", std::nullopt},             {"DOTS", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [word, kind] : pens)
        EXPECT_EQ(PenKindFromWord(QString::fromLatin1(word)), kind) << word;

    const std::pair<const char*, std::optional<TBrushKind>> brushes[] = {
        {"SOLID", TBrushKind::Solid},           {"CLEAR", TBrushKind::Clear},
        {"BDIAGONAL", TBrushKind::BDiagonal},   {"FDIAGONAL", TBrushKind::FDiagonal},
        {"CROSS", TBrushKind::Cross},           {"DIAGCROSS", TBrushKind::DiagCross},
        {"HORIZONTAL", TBrushKind::Horizontal}, {"VERTICAL", TBrushKind::Vertical},
        {"vertical", TBrushKind::Vertical},     {"DASH", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [word, kind] : brushes)
        EXPECT_EQ(BrushKindFromWord(QString::fromLatin1(word)), kind) << word;
}

// Builds the font a case starts from or expects. The name is left as constructed and is set by the
// caller.
TReportFont MakeFont(int size, bool b, bool i, bool u, bool s)
{
    TReportFont font;
    font.size = size;
    font.bold = b;
    font.italic = i;
    font.underline = u;
    font.strikeOut = s;
    return font;
}

TEST(StylesTest, FontStyleParameter)
{
    struct Case {
        const char* param;
        TReportFont before;
        TReportFont after;
    };
    // In the plain form, digits anywhere gather into one size, so "1B2" gives size 12 with only
    // bold set. With "+" or "-", only the named styles change. A size too large for an int, as in
    // "+99999999999", leaves the size as it was.
    const Case cases[] = {
        // Plain: the styles become exactly the named ones; digits set the size.
        {"12", MakeFont(10, true, true, true, true), MakeFont(12, false, false, false, false)},
        {"BI", MakeFont(10, false, false, true, true), MakeFont(10, true, true, false, false)},
        {"us8", MakeFont(10, true, false, false, false), MakeFont(8, false, false, true, true)},
        {"1B2", MakeFont(10, false, false, false, false), MakeFont(12, true, false, false, false)},
        // "+" adds, keeping the size unless digits follow.
        {"+B", MakeFont(14, false, true, false, false), MakeFont(14, true, true, false, false)},
        {"+U16", MakeFont(10, true, false, false, false), MakeFont(16, true, false, true, false)},
        // "-" removes.
        {"-B", MakeFont(9, true, true, false, false), MakeFont(9, false, true, false, false)},
        {"-IS", MakeFont(9, true, true, true, true), MakeFont(9, true, false, true, false)},
        {"-12", MakeFont(9, true, false, false, false), MakeFont(12, true, false, false, false)},
        // Nothing given: nothing changes; an impossible size leaves the size.
        {"", MakeFont(11, true, false, true, false), MakeFont(11, true, false, true, false)},
        {"+99999999999", MakeFont(11, false, false, false, false), MakeFont(11, false, false, false, false)},
    };
    for (const Case& c : cases) {
        TReportFont font = c.before;
        // Both sides get the same name, so every case here also checks that the parameter leaves
        // the name alone.
        font.name = QStringLiteral("Arial");
        ApplyFontStyleParam(font, QString::fromLatin1(c.param));
        TReportFont expected = c.after;
        expected.name = QStringLiteral("Arial");
        EXPECT_EQ(font, expected) << c.param << " gave size " << font.size << " B" << font.bold << " I"
                                  << font.italic << " U" << font.underline << " S" << font.strikeOut;
    }
}

TEST(StylesTest, ShadeGrayLevels)
{
    // The levels fit 255 minus percent*255/100 in truncating integer division, kept to the low
    // byte. 50 gives 255-127=128. 110 gives 255-280=-25, whose low byte is 231. -10 gives
    // 255+25=280, whose low byte is 24.
    const std::pair<int, int> cases[] = {
        {100, 0}, {0, 255}, {50, 128}, {25, 192}, {10, 230}, {1, 253},
        // Outside 0..100 the level wraps around a byte.
        {110, 231}, {-10, 24}, {200, 1},
    };
    for (const auto& [percent, level] : cases)
        EXPECT_EQ(ShadeGrayLevel(percent), level) << percent;
}

} // namespace
