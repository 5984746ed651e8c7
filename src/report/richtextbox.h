#pragma once
// A page of rich text in a box of a report (a CUSTOM box a host draws):
// scaled to the box's width, its top at the box's top. A canvas that only
// records gets the page's lines as text, in their fonts.

#include <QRect>

class TReportCanvas;
class TRichTextPages;

void DrawRichTextBox(TReportCanvas& canvas, const QRect& bounds, const TRichTextPages& pages, int page);
