#pragma once
// What the HTML parser is given of a page from outside. The parser's work
// grows with the square of how deep elements nest (it looks through the
// open elements at every tag) and with the square of a tag's attributes, so
// a hostile page could keep it busy for minutes. This pass reads the page's
// tags the way the parser's tokenizer does and keeps an estimate of the open
// elements that is never below what the parser will hold: an end tag closes
// only the element just opened (a list's or a table's end also the item,
// row and cell left open in it), and only the start tags that close their
// own kind, as a second <p> closes the first, are taken as closing. So a
// page of sloppy markup may lose markup here that it did not need to; a
// hostile one cannot make the parser work for long. Start tags past that
// depth, their end tags, and tags with too many attributes become a blank;
// the text in between stays. Nothing past the page's cut is read or passed
// on: a tag whose end lies beyond it goes with the rest of the page, as the
// parser drops a tag the page ends in (it would otherwise be handed on
// whole, attributes and all).

#include <QString>

struct TShallowMarkup {
    QString html;
    // Markup or text was dropped to keep within the bounds.
    bool dropped = false;
};

// Elements open at once, by the estimate above, that reach the parser.
constexpr int kMaxParsedDepth = 128;
// Attributes of one tag that reach the parser.
constexpr int kMaxParsedAttributes = 64;

// A page cut at its length bound is cut within a word only when the word
// goes on this far past the bound.
constexpr qsizetype kLongestCutWord = 256;

// The page within those bounds, cut after MaxCharacters (where a tag or a
// word ends, at most kLongestCutWord further).
TShallowMarkup ShallowMarkup(const QString& html, qsizetype maxCharacters);
