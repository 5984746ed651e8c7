/*
 * Copies rich text to the application's clipboard. A whole document or a cursor's selection
 * becomes a fragment, and that fragment's HTML and plain-text forms go into one new QMimeData,
 * which the clipboard then takes over.
 */
#include "platform/richclipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {

void CopyFragment(const QTextDocumentFragment& fragment)
{
    // No mime data is made when there is no clipboard to take it.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setMimeData(RichTextMimeData(fragment));
}

} // namespace

QMimeData* RichTextMimeData(const QTextDocumentFragment& fragment)
{
    auto* data = new QMimeData;
    data->setHtml(fragment.toHtml());
    data->setText(fragment.toPlainText());
    return data;
}

void CopyRichText(const QTextDocument& document)
{
    CopyFragment(QTextDocumentFragment(&document));
}

void CopyRichText(const QTextCursor& selection)
{
    CopyFragment(QTextDocumentFragment(selection));
}
