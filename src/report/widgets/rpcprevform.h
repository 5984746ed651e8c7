#pragma once
// The print preview: one page of a report at a time as an image, zoomed
// between 20 and 200 percent, with the page shown printable on its own.
// The window knows nothing of templates: it is given how to draw a page on
// an image and how to print, and sets the print range to the page shown.

#include "report/reportvariable.h"

#include <QDialog>
#include <QImage>
#include <QSizeF>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;

class TRpcprevForm : public QDialog {
    Q_OBJECT
public:
    // Draws the current print range's page on Image, whose size is the
    // page at Zoom percent; the image is already white.
    using TDrawPage = std::function<void(QImage& image, int zoom)>;

    TRpcprevForm(const QString& title, const QSizeF& pageInches, double pageWidthHeightMult, TDrawPage drawPage,
                 std::function<void()> printPage, QWidget* parent = nullptr);
    ~TRpcprevForm() override;

    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QSpinBox* PageField = nullptr;
    QLabel* Label2 = nullptr;
    QSpinBox* ZoomField = nullptr;
    QPushButton* oxButton1 = nullptr;
    QPushButton* oxButton2 = nullptr;
    QFrame* Panel2 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QLabel* Image1 = nullptr;

    int imageW100 = 0;
    int imageH100 = 0;

    // Applies the zoom field (clamped to 20..200) and redraws.
    void ZoomFieldChange();
    // Shows the page field's page (at least 1).
    void PageFieldChange();
    const QImage& PageImage() const { return image_; }
    int Zoom() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DrawPage();
    void ZoomBy(int delta, const QPoint& at);

    TDrawPage drawPage_;
    std::function<void()> printPage_;
    double mult_ = 1.0;
    QImage image_;
    bool init_ = true;
    bool noZoomChange_ = false;
    bool noPageChange_ = false;
    // The print range before the preview: a later print must not be cut
    // to the page last previewed.
    TPrintPageRange savedRange_;
};

// Opens the preview on page 1 at 40 percent and runs it modally.
void ShowPrintPreview(const QString& title, const QSizeF& pageInches, double pageWidthHeightMult,
                      TRpcprevForm::TDrawPage drawPage, std::function<void()> printPage);
