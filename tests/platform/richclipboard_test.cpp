/*
 * Checks that CopyRichText puts both HTML and plain text on the system clipboard, for a whole
 * document or a cursor's selection, and that RichTextMimeData builds the same pair from a
 * fragment.
 */
#include "platform/richclipboard.h"
#include "platform/rtfreader.h"
#include "support/qtprinters.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The \line shows up as a newline in the clipboard's plain text, and the Arial font comes out as
// Liberation Sans in the HTML.
const char kPage[] = R"({\rtf1{\fonttbl{\f0 Arial;}}\f0 Level {\b II}\tab 60,000\par caf\'e9\line end\par})";

TEST(RichClipboard, PutsHtmlAndPlainTextOfTheWholeDocument)
{
    QTextDocument doc;
    LoadRtf(doc, kPage);
    CopyRichText(doc);

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasHtml());
    ASSERT_TRUE(data->hasText());
    EXPECT_EQ(data->text(), QStringLiteral("Level II\t60,000\ncafé\nend"));

    // The HTML reads back into the same text with the same formats.
    QTextDocument back;
    back.setHtml(data->html());
    EXPECT_EQ(back.toPlainText(), data->text());
    QTextCursor bold(&back);
    // The cursor goes one past the start of II, because charFormat gives the format of the
    // character before the position.
    bold.setPosition(int(back.toPlainText().indexOf(QLatin1String("II"))) + 1);
    EXPECT_TRUE(bold.charFormat().fontWeight() >= QFont::Bold);
    EXPECT_TRUE(data->html().contains(QLatin1String("Liberation Sans")));
}

TEST(RichClipboard, CopiesOnlyTheSelection)
{
    QTextDocument doc;
    LoadRtf(doc, kPage);
    QTextCursor selection(&doc);
    // Positions 6 to 8 cover II, just after the six characters of "Level ".
    selection.setPosition(6);
    selection.setPosition(8, QTextCursor::KeepAnchor);
    CopyRichText(selection);

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("II"));
    EXPECT_TRUE(data->html().contains(QLatin1String("font-weight")));
}

TEST(RichClipboard, MimeDataOfAnEmptyDocumentIsEmptyText)
{
    QTextDocument doc;
    // The caller owns the returned object, hence the unique_ptr; an empty document still yields a
    // text entry.
    const std::unique_ptr<QMimeData> data(RichTextMimeData(QTextDocumentFragment(&doc)));
    EXPECT_TRUE(data->hasText());
    EXPECT_TRUE(data->text().isEmpty());
}

} // namespace
