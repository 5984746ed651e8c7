#pragma once
// The two-city grid: four columns of labels, base, destination and
// destination as a percentage of base, drawn from the screen's values.

#include <QAbstractScrollArea>

class TTwoCityValues;

class TTwoCityGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TTwoCityGrid(const TTwoCityValues* values, QWidget* parent = nullptr);

    static constexpr int kColumnWidths[4] = {151, 176, 176, 85};
    static constexpr int kRowHeight = 35;
    static constexpr int kSeparatorHeight = 4;

    int RowHeight(int row) const;
    int ColumnLeft(int column) const;
    // Called when the values change.
    void Refresh();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateScrollBar();
    int ContentHeight() const;
    const TTwoCityValues* values_;
};
