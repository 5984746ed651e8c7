#pragma once
// Reads rich text in RTF into a QTextDocument. Qt reads HTML and Markdown but
// not RTF, and the program's rich texts (page templates, job-zone texts, SOC
// and survey descriptions) are RTF, so this reader covers the subset those
// texts use:
//   - groups with their character and paragraph state saved and restored;
//   - paragraphs (\par, \pard, \sect, \page), \line, \tab;
//   - \b \i \ul (\ulnone and the other underline kinds), \v (hidden), \plain,
//     \fs, \f with the font table and \deff, \cf with the colour table;
//   - \ql \qc \qr \qj, \li \ri \fi \sb \sa, tab stops \tx (with \tqr \tqc
//     \tqdec) and \deftab;
//   - bullets: \bullet and the text of {\pntext ...} / {\listtext ...},
//     with the bullet characters of the Symbol and Wingdings fonts;
//   - \'hh escapes (Windows-1252), \uN with \ucN fallback skipping, \\ \{ \}
//     \~ \- \_ and the typographic symbols (\emdash, \rquote, ...);
//   - simple tables (\trowd \cellx \intbl \cell \row) as a QTextTable;
//   - \* destinations, \info, \stylesheet, \pict (with \bin data) and the
//     other destinations of word processors skipped; unknown words ignored.
// Any input is safe: nesting deeper than a fixed depth is flattened into the
// deepest group, numbers are clamped, malformed escapes are dropped, missing
// or extra braces are tolerated and the work is linear in the input.
//
// Data that does not begin with "{\rtf" is plain Windows-1252 text: each
// line becomes a paragraph, as a rich-edit control shows such a file.
//
// Lengths in RTF are twips; the document gets them in layout pixels at
// 96 per inch (15 twips each), font sizes in points.

#include <QByteArrayView>
#include <QTextCharFormat>

class QTextCursor;
class QTextDocument;

// Whether data is RTF (begins with "{\rtf", after any white space).
bool LooksLikeRtf(QByteArrayView data);

// Inserts the text at the cursor without clearing anything; the cursor ends
// after it. `defaults` gives the font family, size and colour of text that
// the RTF does not format itself (a rich-edit control's default font).
// The document's default tab distance becomes the text's \deftab.
void InsertRtf(QTextCursor& cursor, QByteArrayView data, const QTextCharFormat& defaults = {});

// Replaces the document's content with the text.
void LoadRtf(QTextDocument& document, QByteArrayView data, const QTextCharFormat& defaults = {});
