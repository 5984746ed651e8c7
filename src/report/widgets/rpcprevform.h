#pragma once
// The print preview: one page of a report at a time as an image, zoomed
// between 20 and 200 percent, with the page shown printable on its own.
// The window knows nothing of templates: it is given how to draw a page on
// an image and how to print a page, and hands them the page shown.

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
    // Draws page Page (from 1) on Image, whose size is the page at Zoom
    // percent; the image is already white.
    using TDrawPage = std::function<void(QImage& image, int zoom, int page)>;
    // Prints page Page.
    using TPrintPage = std::function<void(int page)>;

    TRpcprevForm(const QString& title, const QSizeF& pageInches, double pageWidthHeightMult, TDrawPage drawPage,
                 TPrintPage printPage, QWidget* parent = nullptr);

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
    TPrintPage printPage_;
    double mult_ = 1.0;
    // The page shown.
    int page_ = 1;
    QImage image_;
    bool init_ = true;
    bool noZoomChange_ = false;
    bool noPageChange_ = false;
};

// Opens the preview on page 1 at 40 percent and runs it modally.
void ShowPrintPreview(const QString& title, const QSizeF& pageInches, double pageWidthHeightMult,
                      TRpcprevForm::TDrawPage drawPage, TRpcprevForm::TPrintPage printPage);
