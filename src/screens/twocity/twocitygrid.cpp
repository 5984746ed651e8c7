/*
 * Paints the two-city table from the screen's values as a vertically scrolled grid of four
 * fixed-width columns. RowHeight gives each row's height, ColumnLeft adds up kColumnWidths to
 * place the columns, and ContentHeight totals the rows to set the scroll range. Refresh and
 * resizeEvent keep the scroll bar in step with the values and the viewport. paintEvent walks the
 * rows from the scrolled offset and draws only those that reach into the viewport. The grid only
 * reads values_ through a const pointer, and it uses that pointer on every paint.
 */
#include "twocitygrid.h"

#include "model/twocityvalues.h"

#include <QPainter>
#include <QScrollBar>

namespace {

// Maps a cell's fill kind to its colour. A value outside the switch falls through to white.
QColor FillColour(TTwoCityCell::Fill fill)
{
    switch (fill) {
    case TTwoCityCell::Cream: return QColor(0xFF, 0xFB, 0xF0);
    case TTwoCityCell::White: return Qt::white;
    case TTwoCityCell::Silver: return QColor(0xC0, 0xC0, 0xC0);
    case TTwoCityCell::Separator: return Qt::blue;
    case TTwoCityCell::MoneyGreen: return QColor(0xC0, 0xDC, 0xC0);
    }
    return Qt::white;
}

} // namespace

// The bold 8-point font is set on the viewport, where paintEvent's painter takes it from. The grid
// takes no focus and never scrolls sideways, so its width is the one sizeHint asks for.
TTwoCityGrid::TTwoCityGrid(const TTwoCityValues* values, QWidget* parent) : QAbstractScrollArea(parent), values_(values)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    font.setBold(true);
    viewport()->setFont(font);
    setFocusPolicy(Qt::NoFocus);
}

int TTwoCityGrid::RowHeight(int row) const
{
    // Rows 2 and 5 are the thin separator strips between groups: 4 pixels high, where every other
    // row is 35.
    return (row == 2 || row == 5) ? kSeparatorHeight : kRowHeight;
}

int TTwoCityGrid::ColumnLeft(int column) const
{
    // Each column's left edge is the sum of the widths before it. Column 2 starts at 151 + 176 =
    // 327, and ColumnLeft(4) gives the whole table width, 588.
    int left = 0;
    for (int c = 0; c < column; ++c)
        left += kColumnWidths[c];
    return left;
}

int TTwoCityGrid::ContentHeight() const
{
    int height = 0;
    // Uses the row count the values report, so the height follows the values when their rows
    // change.
    for (int row = 0; row < values_->RowCount(); ++row)
        height += RowHeight(row);
    return height;
}

QSize TTwoCityGrid::sizeHint() const
{
    // The width is the whole table plus a scroll bar and both frame sides. The height fits six
    // full rows and two separators: 6 × 35 + 2 × 4 = 218.
    return {ColumnLeft(4) + verticalScrollBar()->sizeHint().width() + 2 * frameWidth(), 6 * kRowHeight + 2 * kSeparatorHeight};
}

void TTwoCityGrid::UpdateScrollBar()
{
    // A page is one viewport and a single step is one row. The range ends at the content height
    // less the viewport height, held at zero when everything fits, so at the bottom the last row
    // ends at the viewport's lower edge.
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(kRowHeight);
    verticalScrollBar()->setRange(0, std::max(0, ContentHeight() - viewport()->height()));
}

void TTwoCityGrid::Refresh()
{
    // The range is recomputed before repainting because the values may now have a different number
    // of rows.
    UpdateScrollBar();
    viewport()->update();
}

void TTwoCityGrid::resizeEvent(QResizeEvent* event)
{
    // A new viewport height changes both the page step and the scroll range.
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBar();
}

void TTwoCityGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    // Rows are laid out from the negative scroll offset. Scrolled by 40, row 0 spans -40 to -5 and
    // is skipped, while row 1 starts at -5 and is drawn in part.
    int top = -verticalScrollBar()->value();
    const QFontMetrics metrics = painter.fontMetrics();
    for (int row = 0; row < values_->RowCount(); ++row) {
        const int height = RowHeight(row);
        if (top + height >= 0 && top < viewport()->height()) {
            for (int column = 0; column < 4; ++column) {
                const QRect rect(ColumnLeft(column), top, kColumnWidths[column], height);
                const TTwoCityCell cell = values_->Cell(column, row);
                const bool separator = cell.fill == TTwoCityCell::Separator;
                // A separator cell gets a 1-pixel outline filled with its own colour, and nothing
                // more. Any other cell gets a 2-pixel outline over cream, then its own fill inside
                // a 1-pixel inset.
                painter.setPen(QPen(Qt::black, separator ? 1 : 2));
                painter.setBrush(separator ? FillColour(cell.fill) : FillColour(TTwoCityCell::Cream));
                painter.drawRect(rect.adjusted(0, 0, -1, -1));
                if (separator)
                    continue;
                const QRect text = rect.adjusted(1, 1, -1, -1);
                painter.setPen(Qt::black);
                // Label cells are drawn left-aligned, 8 pixels below the inset top, and are never
                // shortened.
                if (cell.label) {
                    painter.fillRect(text, FillColour(cell.fill));
                    painter.drawText(text.adjusted(2, 8, 0, 0), Qt::AlignLeft | Qt::AlignTop, cell.text);
                    continue;
                }
                painter.fillRect(text, FillColour(cell.fill));
                // The text is cut from its end until it fits with its margin.
                QString shown = cell.text;
                // Figures are right-aligned. Characters are chopped from the end until the text
                // plus 10 pixels fits the inset width. The text is then drawn so that it ends
                // cell.margin pixels from the right edge, with its baseline at the inset top plus
                // 8 plus the font ascent.
                while (!shown.isEmpty() && metrics.horizontalAdvance(shown) + 10 > text.width())
                    shown.chop(1);
                const int width = metrics.horizontalAdvance(shown);
                painter.drawText(QPoint(text.right() - width - cell.margin + 1, text.top() + 8 + metrics.ascent()), shown);
            }
        }
        // top advances for every row, drawn or skipped, so the rows below keep their positions.
        top += height;
    }
}
