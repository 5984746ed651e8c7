#include "splashform.h"

#include "model/clipboardtext.h"
#include "model/datadate.h"
#include "mainform.h"

#include "foundation/widgets/modalwindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadialGradient>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace {

std::unique_ptr<TSplashForm> startupSplash;
QPointer<TSplashForm> aboutBox;

constexpr int kSplashMinimumMs = 5000;

// A globe with two marked places: the program compares places.
void PaintGlobe(QPainter& painter, int size)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF globe(4, 4, size - 8, size - 8);
    QRadialGradient sea(globe.center() - QPointF(size / 6.0, size / 6.0), size * 0.7);
    sea.setColorAt(0, QColor(120, 170, 230));
    sea.setColorAt(1, QColor(20, 60, 140));
    painter.setBrush(sea);
    painter.setPen(QPen(QColor(10, 30, 80), 2));
    painter.drawEllipse(globe);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 150), 1));
    for (int i = 1; i <= 3; ++i) {
        const double w = globe.width() * i / 4.0;
        painter.drawEllipse(QRectF(globe.center().x() - w / 2, globe.top(), w, globe.height()));
        const double y = globe.top() + globe.height() * i / 4.0;
        const double half = std::sqrt(std::max(0.0, std::pow(globe.height() / 2, 2) - std::pow(y - globe.center().y(), 2)));
        painter.drawLine(QPointF(globe.center().x() - half, y), QPointF(globe.center().x() + half, y));
    }
    const auto pin = [&](QPointF at, QColor colour) {
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(colour);
        painter.drawEllipse(at, size / 16.0, size / 16.0);
    };
    const QPointF a = globe.center() + QPointF(-size / 5.0, -size / 8.0);
    const QPointF b = globe.center() + QPointF(size / 6.0, size / 7.0);
    painter.setPen(QPen(QColor(255, 255, 193), 2, Qt::DashLine));
    QPainterPath arc(a);
    arc.quadTo(globe.center() + QPointF(size / 8.0, -size / 4.0), b);
    painter.drawPath(arc);
    pin(a, Qt::red);
    pin(b, QColor(0, 90, 255));
}

// The globe, drawn when the splash is painted: drawing it before the splash
// is shown would hold up the main window's start.
class GlobeWidget : public QWidget {
public:
    GlobeWidget(int size, QWidget* parent) : QWidget(parent), size_(size) { setFixedSize(size, size); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        PaintGlobe(painter, size_);
    }

private:
    int size_;
};

QLabel* Label(const QString& text, QWidget* parent, const QFont& font, const QColor& colour)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QFont FontOf(const QString& family, int points, bool bold)
{
    QFont font(family);
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

void FillSplash(TSplashForm& form)
{
    form.WaitLabel->setText(QStringLiteral("Loading over 9,600 geographic areas. Please wait."));
    form.DataDateLabel->setText(LongDateTextNoPad(DataDate()));
}

// While the About box shows, the rest of the program takes no input: a left
// click anywhere closes the box, and the keyboard belongs to the box.
class AboutCloser : public QObject {
public:
    AboutCloser(TSplashForm& box, QEventLoop& loop) : box_(box), loop_(loop) {}
    // A key or click can arrive while the box is still being shown, before
    // its loop runs: a quit then would be lost, so it is remembered.
    bool Closed() const { return closed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                Close();
            return true;
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
            return true;
        case QEvent::KeyPress:
            box_.KeyDownEvent = true;
            return true;
        case QEvent::KeyRelease:
            // A key already down when the box opened does not close it.
            if (box_.KeyDownEvent && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
                Close();
            return true;
        case QEvent::Close:
            // Windows behind the box stay open while it shows.
            if (watched != &box_ && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
                event->ignore();
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    void Close()
    {
        closed_ = true;
        loop_.quit();
    }

    TSplashForm& box_;
    QEventLoop& loop_;
    bool closed_ = false;
};

} // namespace

TSplashForm::TSplashForm() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(592, 329);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(palette);

    const QString times = QStringLiteral("Times New Roman");
    const QString arial = QStringLiteral("Arial");
    TitleLabel = Label(QStringLiteral("Zentrimo"), this, FontOf(times, 28, true), Qt::red);
    auto* registered = Label(QStringLiteral("\u00AE"), this, FontOf(times, 14, true), Qt::red);
    registered->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* maker = Label(QStringLiteral("Qel Brenmoor"), this, FontOf(times, 16, true), QColor(96, 96, 96));
    auto* emboss = new QGraphicsDropShadowEffect(maker);
    emboss->setColor(Qt::white);
    emboss->setOffset(1, 1);
    emboss->setBlurRadius(0);
    maker->setGraphicsEffect(emboss);
    auto* picture = new GlobeWidget(150, this);
    NoticeLabel = Label(MakerNoticeLine(), this, FontOf(arial, 8, false), Qt::black);
    Label1 = Label(QStringLiteral("Data as of:"), this, FontOf(arial, 9, true), Qt::black);
    DataDateLabel = Label(QString(), this, FontOf(arial, 9, false), Qt::black);
    WaitLabel = Label(QString(), this, FontOf(times, 12, true), Qt::black);
    WaitLabel->setAlignment(Qt::AlignCenter);

    auto* title = new QHBoxLayout;
    title->setSpacing(0);
    title->addWidget(TitleLabel);
    title->addWidget(registered, 0, Qt::AlignTop);
    title->addStretch();
    auto* right = new QVBoxLayout;
    right->addStretch();
    right->addLayout(title);
    right->addWidget(maker);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addSpacing(24);
    top->addLayout(right, 1);
    auto* date = new QHBoxLayout;
    date->addWidget(Label1);
    date->addWidget(DataDateLabel);
    date->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 20, 28, 14);
    layout->addLayout(top);
    layout->addStretch();
    layout->addWidget(WaitLabel);
    layout->addStretch();
    layout->addLayout(date);
    layout->addWidget(NoticeLabel);

    Timer1 = new QTimer(this);
    Timer1->setInterval(kSplashMinimumMs);
    connect(Timer1, &QTimer::timeout, this, &TSplashForm::Timer1Timer);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TSplashForm::Timer1Timer()
{
    Timer1->stop();
    ReleaseSplash();
}

TSplashForm* CreateSplash(bool show)
{
    startupSplash = std::make_unique<TSplashForm>();
    FillSplash(*startupSplash);
    if (show)
        startupSplash->show();
    return startupSplash.get();
}

void ShowSplash()
{
    CreateSplash(true);
    startupSplash->show();
    // Painted once the event loop runs: the start-up that follows takes a
    // fraction of a second and the splash stays five.
    startupSplash->raise();
    startupSplash->OkToFreeSplashScreen = false;
    startupSplash->Timer1->start();
}

void ReleaseSplash()
{
    if (!startupSplash)
        return;
    if (!startupSplash->OkToFreeSplashScreen) {
        startupSplash->OkToFreeSplashScreen = true;
        return;
    }
    startupSplash->hide();
    // The release may come from the splash's own timer: free it once the
    // timer's call has returned.
    startupSplash.release()->deleteLater();
    if (MainForm)
        MainForm->AllowTabControlChange = true;
}

TSplashForm* CurrentSplash()
{
    return startupSplash.get();
}

void DiscardSplash()
{
    startupSplash.reset();
}

void ShowAbout()
{
    if (aboutBox)
        return;
    TSplashForm box;
    aboutBox = &box;
    FillSplash(box);
    box.WaitLabel->setText(QStringLiteral("(Data Updated Quarterly)"));
    box.KeyDownEvent = false;
    // A modal window of its own, counted and left as every other, and
    // raised with them when a second start brings the program forward.
    const TModalWindowScope modal(&box);
    QEventLoop loop;
    AboutCloser closer(box, loop);
    qApp->installEventFilter(&closer);
    box.show();
    box.raise();
    box.activateWindow();
    if (!closer.Closed())
        loop.exec();
    qApp->removeEventFilter(&closer);
    box.hide();
}

TSplashForm* AboutBox()
{
    return aboutBox.data();
}
