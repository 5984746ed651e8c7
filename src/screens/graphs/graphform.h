#pragma once
// The "Graphs" screen of tab 1: how the salaries and costs of living of the
// base city, the destination and the base country's national average
// relate across six salary levels, as lines or vertical bars, in six
// graphs; on line graphs the salary dots of the occupational wage data,
// with a hint for each dot and the reliability statistics of the dots.
// It prints with "ZdGraph.prt", exports and e-mails the graph as a PDF
// file, and copies a picture of itself.

#include "screens/shell/baseform.h"
#include "model/graphmodel.h"

#include <QPoint>
#include <QSize>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;

// The chart: it draws the screen's picture and reports the mouse.
class TGraphChart : public QWidget {
    Q_OBJECT
public:
    explicit TGraphChart(const TGraphPicture& picture, QWidget* parent = nullptr);
    TGraphLayout Layout() const;
    // The pixels at the bottom left a control over the chart covers, from
    // the chart's bottom left corner.
    void SetCoveredBottomLeft(const QSize& covered);

Q_SIGNALS:
    void MouseMoved(const QPoint& pos);
    void MousePressed(const QPoint& pos);
    void Resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TGraphStyle Style() const;

    const TGraphPicture& picture_;
    QSize coveredBottomLeft_;
};

class TGraphForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TGraphForm(QWidget* parent = nullptr);
    ~TGraphForm() override;

    TGraphModel model;

    QStackedWidget* TitleStack = nullptr;
    QComboBox* TitleCB = nullptr;
    QLabel* TitleLabel = nullptr;
    TGraphChart* Chart1 = nullptr;
    QGroupBox* GraphTypeRG = nullptr;
    QRadioButton* LineItem = nullptr;
    QRadioButton* VerticalBarItem = nullptr;
    QPushButton* OesButton = nullptr;
    QTimer* GraphHintTimer = nullptr;
    // The hint of the dot under the mouse; none while no hint is shown.
    QLabel* HintWindow = nullptr;
    // Where the mouse was, on the screen, when the hint opened.
    int LastMouseX = 0;
    int LastMouseY = 0;

    // Who asks for the dots to be switched: the button, the screen itself
    // (without a sender) or its first showing (the start mark).
    enum class TDotsCaller { Button, None, Start };
    void OESButtonClick(TDotsCaller caller);
    void SetOESButtonCaption();
    void DrawGraph();
    void FillTitleCB();
    void TitleCBChange(int index);
    void GraphTypeRGClick();
    void EditCity(bool IsBaseCity, bool LastCityType, QChar key);
    void FormKeyPress(QChar& key);
    void ReliabilityStatistics();
    void CopyToClipboardClick();
    // The dot series off: the data for the dots are gone.
    void DeactivateDots();
    bool IsLineGraph() const;

    // The hint of the dot at Pos of the chart, and the timer's check that
    // closes it once the mouse has moved away, wherever it went.
    void ChartMouseMove(const QPoint& pos);
    void GraphHintTimerTimer();
    // A click in the legend's top part picks the city its entry names.
    void ChartMouseDown(const QPoint& pos);
    void FormResize();

    // The graph and the methodology, printed as the print dialog asks,
    // e-mailed and exported (the hint goes first).
    TScreenReports Reports() override;
    void SendEmail(bool ExportToPDFOnly) override;
    void InitPrintForm(QDialog* dialog) override;
    QString ReportProcVariable(const TVariable& v) override;
    void ReportProcCustom(int id, const QRect& bounds, const QString& customText, TReportCanvas& canvas) override;
    // The framed legend the report prints beside the chart.
    void ReportProcPostPrint(TReportCanvas& canvas);

    // After the average editor: the cities as they are now.
    void UpdateScreen(const TCityDataRec& dataRec) override;
    void FormClose() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void HideHint();
    void PlaceChartControls();
    // The name of legend entry Entry, no wider than Room on Canvas.
    QString PrintedLegendName(int entry, int room, const TReportCanvas& canvas);
    bool shown_ = false;
    // What the screen keeps for the run.
    TGraphState& state_ = GraphState();
};

// Run when the main window returns to the last tab: without wage data the
// dots are switched off, on the graph screen too when it is the one Shown.
void ResetSalaryDots(TChildForm* shown);
