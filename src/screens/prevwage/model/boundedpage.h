#pragma once
// What a page view may be given to lay out, however the page from outside
// is made. The view lays out on the GUI thread, and rich-text layout costs
// time that grows faster than the page wherever elements nest deep, tables
// nest, cells or list items pile up, words never end or images are huge.
// So the page is read with an HTML parser and written again in the small
// set of tags and attributes that the census and survey pages use, within
// these bounds:
// - elements nested deeper than kMaxPageDepth, and every element past the
//   page's first kMaxPageElements, lose their markup; their text stays, a
//   block's end a line break while the page may have more elements;
// - tables nested deeper than kMaxPageTableDepth, and all tables once the
//   page's first kMaxPageTableCells cells have gone by, lose their table
//   markup (their cells' contents stay, a row to a line);
// - list items past the page's first kMaxPageListItems lose their markup
//   (each item's number costs the view a look through its whole list);
// - images past the first kMaxPageImages are left out, the others are
//   drawn no larger than kMaxPageImageSide pixels a side, and nothing is
//   ever fetched for them;
// - a character keeps at most kMaxMarksPerCharacter code points joined to
//   it (combining marks, emoji joined into one, anything the view lays out
//   as one piece at a cost that grows with the square of the piece);
// - a word gets a break opportunity every kMaxUnbrokenRun characters, only
//   where a character begins (never between a letter and its marks), and
//   a run of replacement characters (bytes that were no text) shows as one;
// - preformatted text keeps its first kMaxPageLineBreaks line breaks and
//   kMaxPageTabs tabs, and line and paragraph separators (which break a
//   line anywhere) count as line breaks; past those, each is a blank;
// - the page is cut after kMaxPageCharacters, where a word ends.
// A page that lost text or markup to a bound ends with kShortenedPageNote;
// tags and attributes outside the set are left out without a note.

#include <QString>
#include <stop_token>

constexpr int kMaxPageDepth = 24;
constexpr int kMaxPageElements = 4000;
constexpr int kMaxPageTableDepth = 4;
constexpr int kMaxPageTableCells = 500;
constexpr int kMaxPageListItems = 500;
constexpr int kMaxPageImages = 50;
constexpr int kMaxPageImageSide = 1000;
constexpr int kMaxMarksPerCharacter = 30;
constexpr int kMaxUnbrokenRun = 64;
constexpr int kMaxPageLineBreaks = 2000;
constexpr int kMaxPageTabs = 2000;
constexpr qsizetype kMaxPageCharacters = 128 * 1024;

// A stop request ends the work at its next step (between the reading of
// the tags, the parse and the writing), with an empty page that is not
// for showing.
QString BoundedPageHtml(const QString& html, const std::stop_token& stop = {});

// The note a shortened page ends with.
extern const QString kShortenedPageNote;
