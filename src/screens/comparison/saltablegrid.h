#pragma once
// The comparison list's grid: two fixed rows on top (the base-city band and
// the 48-pixel heading), then one row per table slot, all drawn by the
// screen; whole-row selection, a vertical scroll bar only.
//
// Like the draw grid it stands for, it asks before the current row changes
// (SelectCell, also when a mouse press lands on the current row), and tells
// of presses on the fixed rows, clicks and double clicks.

#include <QAbstractScrollArea>
#include <array>
#include <functional>

class TSalTableGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kColumnCount = 9;
    static constexpr int kFixedRows = 2;
    static constexpr int kBandHeight = 24;
    static constexpr int kHeadingHeight = 48;
    static constexpr int kRowHeight = 24;

    TSalTableGrid(int rowCount, QWidget* parent = nullptr);

    int RowCount() const { return rowCount_; }
    int Row() const { return row_; }
    // Makes Row (a data row) current, asking SelectCell first; brings it
    // into view (to the middle of the rows shown when Centre).
    void SetRow(int row, bool centre = false);
    int TopRow() const;
    void SetTopRow(int row);
    int VisibleRowCount() const;

    // A width of 0 hides the column.
    int ColWidth(int col) const { return widths_[size_t(col)]; }
    void SetColWidths(const std::array<int, kColumnCount>& widths);
    // Widens the shown columns from column 1 on by a pixel each, in turn,
    // until they fill the client width less Margin.
    void FillWidth(int margin);
    QRect CellRect(int col, int row) const;
    // The cell at a point of the viewport; row -1 when none.
    std::pair<int, int> CellAt(const QPoint& point) const;

    // Draws one cell; Selected for the current row.
    std::function<void(QPainter& painter, int col, int row, const QRect& rect, bool selected)> drawCell;
    // The cursor over a cell.
    std::function<Qt::CursorShape(int col, int row)> cellCursor;

Q_SIGNALS:
    // Before the current row changes to NewRow (or a press lands on it).
    void SelectCell(int newRow);
    // A mouse button pressed on a fixed row.
    void FixedCellPressed(int col, int row, Qt::MouseButton button);
    void Clicked();
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int FixedHeight() const { return kBandHeight + kHeadingHeight; }
    void UpdateScrollBar();
    void MakeVisible(bool centre);

    int rowCount_;
    int row_ = kFixedRows;
    std::array<int, kColumnCount> widths_{};
    bool pressedOnData_ = false;
};
