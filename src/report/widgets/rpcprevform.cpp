/*
 * Shows one report page as an image in a scroll box, with a toolbar for the page number, the zoom
 * percent, Print Page and Exit. The page is drawn by the drawPage_ callback on an image sized from
 * the page's inches at the screen's logical DPI, times the zoom and mult_. Changes to the two
 * fields go through ZoomFieldChange and PageFieldChange, and both end in DrawPage. The event
 * filter holds back typed values until Enter, and turns clicks on the image into zoom steps of 20.
 * ShowPrintPreview sizes the image first, then draws page 1, then runs the window modally.
 */
#include "report/widgets/rpcprevform.h"

#include "foundation/widgets/modalwindow.h"
#include "foundation/widgets/waitcursor.h"

#include <QApplication>
#include <QBitmap>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The field itself accepts 0 to 1000; Zoom() clamps what it holds into this range.
constexpr int kMinZoom = 20;
constexpr int kMaxZoom = 200;

int Round(double v) { return int(std::nearbyint(v)); }

// A magnifier drawn here, so that no image file is needed.
QCursor ZoomCursor()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QPointF(12, 12), 8, 8);
    p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(18, 18), QPointF(28, 28));
    p.end();
    // The hot spot (12, 12) is the centre of the lens, so the point clicked is the lens centre.
    return QCursor(pixmap, 12, 12);
}

// Whether Pos on a spin box lies on its up or down arrow.
bool OnSpinArrow(const QSpinBox* spin, const QPoint& pos)
{
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.rect = spin->rect();
    option.buttonSymbols = spin->buttonSymbols();
    // Both steps are reported as enabled, so an arrow that is greyed out at a limit of the range
    // still counts as an arrow.
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.subControls = QStyle::SC_All;
    const QStyle::SubControl hit = spin->style()->hitTestComplexControl(QStyle::CC_SpinBox, &option, pos, spin);
    return hit == QStyle::SC_SpinBoxUp || hit == QStyle::SC_SpinBoxDown;
}

} // namespace

TRpcprevForm::TRpcprevForm(const QString& title, const QSizeF& pageInches, double pageWidthHeightMult,
                           TDrawPage drawPage, TPrintPage printPage, QWidget* parent)
    : QDialog(parent), drawPage_(std::move(drawPage)), printPage_(std::move(printPage)), mult_(pageWidthHeightMult)
{
    setWindowTitle(QStringLiteral("Print Preview: ") + title);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    font.setBold(true);
    setFont(font);

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setFixedHeight(38);
    auto* bar = new QHBoxLayout(Panel1);
    Label1 = new QLabel(QStringLiteral("Page #:"), Panel1);
    PageField = new QSpinBox(Panel1);
    // 0 is accepted here but becomes page 1 in PageFieldChange.
    PageField->setRange(0, 65535);
    PageField->setValue(1);
    Label1->setBuddy(PageField);
    Label2 = new QLabel(QStringLiteral("Zoom %:"), Panel1);
    ZoomField = new QSpinBox(Panel1);
    ZoomField->setRange(0, 1000);
    ZoomField->setSingleStep(20);
    ZoomField->setValue(100);
    Label2->setBuddy(ZoomField);
    QFont buttonFont(QStringLiteral("Arial"));
    buttonFont.setPixelSize(11);
    oxButton1 = new QPushButton(QStringLiteral("&Print Page"), Panel1);
    oxButton2 = new QPushButton(QStringLiteral("&Exit"), Panel1);
    oxButton1->setFont(buttonFont);
    oxButton2->setFont(buttonFont);
    // With no auto-default button, Enter in the dialog presses neither Print Page nor Exit, and
    // the fields' filter can take it.
    oxButton1->setAutoDefault(false);
    oxButton2->setAutoDefault(false);
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(PageField), static_cast<QWidget*>(Label2),
                       static_cast<QWidget*>(ZoomField), static_cast<QWidget*>(oxButton1),
                       static_cast<QWidget*>(oxButton2)})
        bar->addWidget(w);
    bar->addStretch();

    Panel2 = new QFrame(this);
    auto* panel2Layout = new QVBoxLayout(Panel2);
    panel2Layout->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea(Panel2);
    ScrollBox1->setBackgroundRole(QPalette::Dark);
    Image1 = new QLabel;
    Image1->setCursor(ZoomCursor());
    Image1->installEventFilter(this);
    ScrollBox1->setWidget(Image1);
    panel2Layout->addWidget(ScrollBox1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(Panel2, 1);

    // The window takes the whole primary screen; the layout gives the scroll box all the height
    // the toolbar leaves.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    // The page size at 100 percent in screen pixels. For example, 8.5 by 11 inches at 96 DPI gives
    // 816 by 1056.
    const double dpiX = logicalDpiX(), dpiY = logicalDpiY();
    imageW100 = Round(pageInches.width() * dpiX);
    imageH100 = Round(pageInches.height() * dpiY);

    // Typing, the arrow keys included, holds a change back until Enter (or,
    // for the zoom, leaving the field). A click on the arrows applies at
    // once; on the page arrows also after typing.
    ZoomField->installEventFilter(this);
    PageField->installEventFilter(this);
    // A change made by typing or by the arrow keys is ignored here while it is held back; Enter or
    // focus-out applies it through the filter.
    connect(ZoomField, &QSpinBox::valueChanged, this, [this] {
        if (!noZoomChange_)
            ZoomFieldChange();
    });
    connect(PageField, &QSpinBox::valueChanged, this, [this] {
        if (!noPageChange_)
            PageFieldChange();
    });
    // Prints page_, the page drawn, not the field's value, which may hold a typed number not yet
    // applied.
    connect(oxButton1, &QPushButton::clicked, this, [this] {
        if (printPage_)
            printPage_(page_);
    });
    connect(oxButton2, &QPushButton::clicked, this, &QDialog::accept);
}

int TRpcprevForm::Zoom() const { return std::clamp(ZoomField->value(), kMinZoom, kMaxZoom); }

void TRpcprevForm::ZoomFieldChange()
{
    const int zoom = Zoom();
    // The clamped value is written back with signals blocked, so it does not call this method
    // again. For example, 350 typed becomes 200.
    if (ZoomField->value() != zoom) {
        const QSignalBlocker block(ZoomField);
        ZoomField->setValue(zoom);
    }
    // For example, zoom 40 with imageW100 816 and mult_ 1 gives 326.4, which rounds to 326.
    const int width = Round(zoom * imageW100 * mult_ / 100.0);
    const int height = Round(zoom * imageH100 * mult_ / 100.0);
    // A width or height of at least 1 keeps the image from being null when the page size rounds to
    // 0.
    image_ = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    // The first call only sizes the image; the page is drawn when PageFieldChange runs after it.
    if (!init_)
        DrawPage();
    init_ = false;
}

void TRpcprevForm::PageFieldChange()
{
    int page = PageField->value();
    // A value of 0 from the field becomes 1, and is written back without a signal so the page is
    // not drawn twice.
    if (page <= 0) {
        page = 1;
        const QSignalBlocker block(PageField);
        PageField->setValue(page);
    }
    page_ = page;
    DrawPage();
}

void TRpcprevForm::DrawPage()
{
    TWaitCursor wait;
    image_.fill(Qt::white);
    // The zoom passed is the clamped one, which matches the size the image was given in
    // ZoomFieldChange.
    if (drawPage_)
        drawPage_(image_, Zoom(), page_);
    Image1->setPixmap(QPixmap::fromImage(image_));
    // Resizing the label to the image lets the scroll box set its scroll bars to the page's size
    // at this zoom.
    Image1->resize(image_.size());
}

void TRpcprevForm::ZoomBy(int delta, const QPoint& at)
{
    const int zoom = Zoom();
    // Zooming in at 200 returns before the scroll bars move. Zooming out at 20 still moves them,
    // although the size does not change.
    if (delta > 0 && zoom >= kMaxZoom)
        return;
    // The new size reaches the scroll box at once: its scroll bars are
    // ready for the place clicked.
    ZoomField->setValue(std::clamp(zoom + delta, kMinZoom, kMaxZoom));
    // QScrollBar clamps these values to its range. For example, a click at (600, 400) asks for 400
    // down and 300 across.
    ScrollBox1->verticalScrollBar()->setValue(at.y());
    ScrollBox1->horizontalScrollBar()->setValue(at.x() / 2);
}

bool TRpcprevForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            ZoomBy(20, mouse->position().toPoint());
        else if (mouse->button() == Qt::RightButton)
            ZoomBy(-20, mouse->position().toPoint());
        // Every mouse release on the image is consumed, including from buttons that do not zoom.
        return true;
    }
    if (watched == ZoomField || watched == PageField) {
        // Each field has its own hold flag, so typing in one does not hold back the other.
        bool& holdBack = watched == ZoomField ? noZoomChange_ : noPageChange_;
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (enter) {
                holdBack = false;
                if (watched == ZoomField)
                    ZoomFieldChange();
                else
                    PageFieldChange();
                // Enter is consumed, so the spin box does not handle it too.
                return true;
            }
            // Every other key waits for Enter, the arrow keys too.
            holdBack = true;
        } else if (event->type() == QEvent::MouseButtonPress && watched == PageField &&
                   OnSpinArrow(PageField, static_cast<QMouseEvent*>(event)->position().toPoint())) {
            // A click on the page arrows acts at once, after typing too.
            noPageChange_ = false;
        } else if (event->type() == QEvent::FocusOut && watched == ZoomField && noZoomChange_) {
            noZoomChange_ = false;
            ZoomFieldChange();
        }
    }
    // Focus-out from the page field applies nothing; a typed page waits for Enter or for an arrow
    // click.
    return QDialog::eventFilter(watched, event);
}

void ShowPrintPreview(const QString& title, const QSizeF& pageInches, double pageWidthHeightMult,
                      TRpcprevForm::TDrawPage drawPage, TRpcprevForm::TPrintPage printPage)
{
    TRpcprevForm form(title, pageInches, pageWidthHeightMult, std::move(drawPage), std::move(printPage));
    {
        // Blocked so that setting 40 does not run ZoomFieldChange once before the explicit call
        // below.
        const QSignalBlocker block(form.ZoomField);
        form.ZoomField->setValue(40);
    }
    form.ZoomFieldChange();   // sizes the image without drawing
    // The page field already holds 1 from the constructor, so this draws page 1 at 40 percent.
    form.PageFieldChange();   // page 1
    RunModal(form);
}
