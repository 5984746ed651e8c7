#pragma once
// The words a template uses for colours, pen styles and brush styles, the
// style parameter of the FONT command and the gray level of a shade. Pure
// lookups: the interpreter calls them while it reads commands, the drawing
// happens elsewhere.

#include "report/reportcanvas.h"

#include <QColor>
#include <QString>
#include <optional>

// A colour word (AQUA ... YELLOW) or "$" followed by hexadecimal digits, a
// colour number whose lowest byte is red, then green, then blue ($0000FF is
// red). Letter case does not matter. Any other word is black.
QColor ColorFromWord(const QString& word);

// SOLID, DASH, DOT, DASHDOT, DASHDOTDOT; nothing for any other word, which
// leaves the pen as it is.
std::optional<TPenKind> PenKindFromWord(const QString& word);

// SOLID, CLEAR, BDIAGONAL, FDIAGONAL, CROSS, DIAGCROSS, HORIZONTAL, VERTICAL;
// nothing for any other word, which leaves the brush as it is.
std::optional<TBrushKind> BrushKindFromWord(const QString& word);

// The first parameter of FONT applied to Font. A leading "-" removes the
// named styles, a leading "+" adds them, otherwise the styles become exactly
// the named ones (B bold, I italic, U underline, S strike-out). The digits,
// taken together, are the size in points; without digits the size stays. An
// empty parameter changes nothing.
void ApplyFontStyleParam(TReportFont& font, const QString& param);

// The gray level (0 black .. 255 white) of a shade of Percent:
// 255 - (Percent * 255) div 100, taken modulo 256.
int ShadeGrayLevel(int percent);
