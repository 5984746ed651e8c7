#pragma once
// A rich-text copy: the clipboard gets the text as HTML, for word processors
// and spreadsheets, and as plain text, for text editors. A rich-text view's
// "Copy To Clipboard" copies its whole document; a copy of a selection takes
// only the selected part.

class QMimeData;
class QTextCursor;
class QTextDocument;
class QTextDocumentFragment;

// The clipboard data of a fragment; the caller owns it.
QMimeData* RichTextMimeData(const QTextDocumentFragment& fragment);

// Put on the application's clipboard (needs a QGuiApplication).
void CopyRichText(const QTextDocument& document);
void CopyRichText(const QTextCursor& selection);
