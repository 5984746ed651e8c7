/*
 * Implements a scroll-area grid that paints nothing itself: each cell goes to the drawCell
 * callback, row 0 as one band across the viewport, row 1 as the heading, then the data rows from
 * TopRow on. The scroll bar's value counts the data rows scrolled past, so TopRow is always
 * kFixedRows plus that value. row_ is the current data row; SetRow clamps it, emits SelectCell
 * while Row() still returns the old row, then scrolls it into view. A left press on a data row
 * makes it current and its release emits Clicked; a press on a fixed row only emits
 * FixedCellPressed.
 */
#include "saltablegrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

TSalTableGrid::TSalTableGrid(int rowCount, QWidget* parent) : QAbstractScrollArea(parent), rowCount_(rowCount)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(true);
    QPalette colours = viewport()->palette();
    colours.setColor(QPalette::Base, Qt::white);
    viewport()->setPalette(colours);
    verticalScrollBar()->setSingleStep(1);
    // Computed again on every resize, since the viewport's height at this point need not be its
    // final one.
    UpdateScrollBar();
}

int TSalTableGrid::VisibleRowCount() const
{
    // Whole rows below the two fixed rows, never fewer than 1; e.g. a viewport 312 high gives (312
    // - 72) / 24 = 10.
    return std::max(1, (viewport()->height() - FixedHeight()) / kRowHeight);
}

int TSalTableGrid::TopRow() const
{
    return kFixedRows + verticalScrollBar()->value();
}

void TSalTableGrid::SetTopRow(int row)
{
    verticalScrollBar()->setValue(row - kFixedRows);
}

void TSalTableGrid::UpdateScrollBar()
{
    const int dataRows = rowCount_ - kFixedRows;
    const int visible = VisibleRowCount();
    verticalScrollBar()->setPageStep(visible);
    // The last data row can reach the bottom: 102 rows (100 data rows) with 10 visible give a
    // range of 0..90, and the value 90 shows rows 92 to 101.
    verticalScrollBar()->setRange(0, std::max(0, dataRows - visible));
}

void TSalTableGrid::SetColWidths(const std::array<int, kColumnCount>& widths)
{
    widths_ = widths;
    viewport()->update();
}

void TSalTableGrid::FillWidth(int margin)
{
    int total = 0;
    for (int width : widths_)
        total += width;
    const int target = viewport()->width() - margin;
    // The flag ends the loop when no column from 1 on is shown, which would otherwise run forever;
    // e.g. total 590, target 600, columns 1-8 shown: one pass adds 8 pixels, the next adds 2 to
    // columns 1 and 2.
    bool widened = true;
    while (total < target && widened) {
        widened = false;
        for (int col = 1; col < kColumnCount && total < target; ++col) {
            if (widths_[size_t(col)] == 0)
                continue;
            ++widths_[size_t(col)];
            ++total;
            widened = true;
        }
    }
    viewport()->update();
}

QRect TSalTableGrid::CellRect(int col, int row) const
{
    int left = 0;
    for (int c = 0; c < col; ++c)
        left += widths_[size_t(c)];
    const int width = widths_[size_t(col)];
    if (row == 0)
        return {left, 0, width, kBandHeight};
    if (row == 1)
        return {left, kBandHeight, width, kHeadingHeight};
    // Data rows scrolled above TopRow get a negative top.
    return {left, FixedHeight() + (row - TopRow()) * kRowHeight, width, kRowHeight};
}

std::pair<int, int> TSalTableGrid::CellAt(const QPoint& point) const
{
    int row = -1;
    if (point.y() < kBandHeight)
        row = 0;
    else if (point.y() < FixedHeight())
        row = 1;
    else
        row = TopRow() + (point.y() - FixedHeight()) / kRowHeight;
    // Below the last row there is no cell; to the right of the last column col stays -1.
    if (row >= rowCount_)
        row = -1;
    int col = -1;
    for (int c = 0, left = 0; c < kColumnCount; ++c) {
        left += widths_[size_t(c)];
        if (point.x() < left) {
            col = c;
            break;
        }
    }
    return {col, row};
}

void TSalTableGrid::SetRow(int row, bool centre)
{
    // Because of the clamp, Up on the first data row still emits SelectCell for that same row.
    row = std::clamp(row, int(kFixedRows), rowCount_ - 1);
    Q_EMIT SelectCell(row);
    row_ = row;
    MakeVisible(centre);
    viewport()->update();
}

void TSalTableGrid::MakeVisible(bool centre)
{
    const int visible = VisibleRowCount();
    if (row_ >= TopRow() && row_ < TopRow() + visible)
        return;
    // E.g. 10 rows visible from row 2 and row_ 15: centred, the top becomes 10; otherwise it
    // becomes 6, leaving 15 as the bottom row. The scroll bar clamps values outside its range.
    if (centre)
        SetTopRow(row_ - visible / 2);
    else if (row_ < TopRow())
        SetTopRow(row_);
    else
        SetTopRow(row_ - visible + 1);
}

void TSalTableGrid::paintEvent(QPaintEvent*)
{
    if (!drawCell)
        return;
    QPainter painter(viewport());
    painter.save();
    // The band spans the whole viewport as col -1; the save and restore calls keep each callback's
    // painter changes from reaching the next cell.
    drawCell(painter, -1, 0, QRect(0, 0, viewport()->width(), kBandHeight), false);
    painter.restore();
    // One row past the visible count, for the partly shown row at the bottom, but never past the
    // last row.
    const int lastShown = std::min(rowCount_ - 1, TopRow() + VisibleRowCount());
    for (int row = 1; row <= lastShown; ++row) {
        // After the heading, jumps straight to the first data row scrolled into view.
        if (row == kFixedRows)
            row = TopRow();
        for (int col = 0; col < kColumnCount; ++col) {
            if (widths_[size_t(col)] == 0)
                continue;
            painter.save();
            drawCell(painter, col, row, CellRect(col, row), row == row_);
            painter.restore();
        }
    }
}

void TSalTableGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBar();
}

void TSalTableGrid::scrollContentsBy(int, int)
{
    // Cells are placed from TopRow each time they are painted, so a repaint is all a scroll needs.
    viewport()->update();
}

void TSalTableGrid::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up: SetRow(row_ - 1); break;
    case Qt::Key_Down: SetRow(row_ + 1); break;
    case Qt::Key_PageUp: SetRow(row_ - VisibleRowCount()); break;
    case Qt::Key_PageDown: SetRow(row_ + VisibleRowCount()); break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

void TSalTableGrid::mousePressEvent(QMouseEvent* event)
{
    const auto [col, row] = CellAt(event->position().toPoint());
    // Cleared on every press, so the release of a press elsewhere emits no Clicked.
    pressedOnData_ = false;
    if (row < 0 || col < 0)
        return;
    if (row < kFixedRows) {
        // Fixed rows neither take focus nor change the current row.
        Q_EMIT FixedCellPressed(col, row, event->button());
        return;
    }
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) {
        pressedOnData_ = true;
        SetRow(row);
    }
}

void TSalTableGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (pressedOnData_ && event->button() == Qt::LeftButton) {
        pressedOnData_ = false;
        Q_EMIT Clicked();
    }
}

void TSalTableGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const auto [col, row] = CellAt(event->position().toPoint());
    if (row >= kFixedRows && col >= 0 && event->button() == Qt::LeftButton)
        Q_EMIT DoubleClicked();
}

void TSalTableGrid::mouseMoveEvent(QMouseEvent* event)
{
    const auto [col, row] = CellAt(event->position().toPoint());
    viewport()->setCursor(cellCursor && row >= 0 && col >= 0 ? cellCursor(col, row) : Qt::ArrowCursor);
    QAbstractScrollArea::mouseMoveEvent(event);
}
