/*
 * Provides the web-backed pages of the prevailing-wage screen and the text view they show pages
 * in. TWebPageBrowser shows a fetched TWebPageView as HTML without loading anything the page
 * refers to, and sends clicked http and https links to the system browser. TCensusDataPage and
 * TSurveyComparisonPage each own a TWebPageFetch: a request sets a wait state, and the fetch's
 * Finished signal puts the result into the page's browser, ends the wait and emits Shown. The
 * census page also shows download progress, and for states the census service does not serve it
 * shows a notice instead of sending a request.
 */
#include "prevwagewebpages.h"
#include "model/prevwagedata.h"

#include "foundation/widgets/hyperlinklabel.h"

#include "foundation/datafiles.h"
#include "foundation/shellexec.h"
#include "platform/fonttwins.h"
#include "platform/regularfile.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// The wait text the census page shows from the start of a download until it completes.
const QString kPleaseWait = QStringLiteral("Please be patient. Depending on the speed of your Internet connection, "
                                           "this web site may take several minutes to load.");

// The empty page a view starts from: the program folder's "blank.html",
// or an empty document when it is missing.
QString BlankPage()
{
    QFile blank;
    return OpenRegularFile(blank, DataPath(QStringLiteral("blank.html"))).Opened() ? QString::fromUtf8(blank.readAll())
                                                                                   : QString();
}

} // namespace

// ------------------------------------------------------------ the view

TWebPageBrowser::TWebPageBrowser(QWidget* parent) : QTextBrowser(parent)
{
    // The view never follows a link itself; OpenLink decides what each click does.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &TWebPageBrowser::OpenLink);
}

void TWebPageBrowser::Show(const TWebPageView& view)
{
    // The first Show loads the blank page once before any content; holdsDocument_ then stays true,
    // and HoldsDocument reports it to Navigate.
    if (!holdsDocument_) {
        setHtml(BlankPage());
        holdsDocument_ = true;
    }
    // The page's address is kept so that OpenLink can resolve relative links against it.
    pageUrl_ = view.url;
    document()->setBaseUrl(view.url);
    setHtml(view.html);
}

// Every resource the HTML refers to, such as an image or a style sheet, comes back empty, so a
// shown page loads nothing beyond its own HTML.
QVariant TWebPageBrowser::loadResource(int, const QUrl&)
{
    return {};
}

void TWebPageBrowser::OpenLink(const QUrl& link)
{
    // Only web addresses leave the program; a link within the page
    // ("#part") or to anything else does nothing.
    const QUrl target = pageUrl_.resolved(link);
    if (target.scheme() == QLatin1String("https") || target.scheme() == QLatin1String("http"))
        OpenURL(target.toString(QUrl::FullyEncoded));
}

// ----------------------------------------------------- the census page

TCensusDataPage::TCensusDataPage(QWidget* parent) : QWidget(parent), fetch_(new TWebPageFetch(this))
{
    CensusWaitLbl = new QLabel(QStringLiteral("Please be patient.  Depending on the speed of your Internet connection, "
                                              "this web site may take several minutes to load. "),
                               this);
    QFont arial(TwinFontFamily(QStringLiteral("Arial")));
    arial.setPixelSize(13);
    CensusWaitLbl->setFont(arial);
    CensusWaitLbl->setStyleSheet(QStringLiteral("color: maroon;"));
    CensusWaitLbl->setWordWrap(true);
    CensusWaitLbl->hide();
    CensusWebBrowser = new TWebPageBrowser(this);
    CensusProgressbar = new QProgressBar(this);
    CensusProgressbar->setTextVisible(false);
    CensusProgressbar->setRange(0, 100);
    CensusProgressbar->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(CensusWaitLbl);
    layout->addWidget(CensusWebBrowser, 1);
    layout->addWidget(CensusProgressbar);

    connect(fetch_, &TWebPageFetch::Progress, this, &TCensusDataPage::CensusWebBrowserProgressChange);
    connect(fetch_, &TWebPageFetch::Finished, this, &TCensusDataPage::Finished);
}

void TCensusDataPage::LoadCensusDataPage(int stateCode, const TCensusQuery& query)
{
    CensusWebBrowser->setFocus();
    // Any fetch still running is cancelled before anything else, including when the state then
    // gets only the notice.
    fetch_->Cancel();
    // A state the census service does not serve gets the territories notice and no request.
    if (!CensusServesState(stateCode)) {
        ShowNotice(CensusNotice::Territories);
        return;
    }
    CensusWebBrowserDownloadBegin();
    fetch_->Start(WebPageRequest(CensusReportUrl(CensusServiceBase(), query), PrevWageSession().WebPageTimeout),
                  CensusPageView);
}

void TCensusDataPage::Finished(const TWebPageView& view)
{
    // A notice view goes through ShowNotice, which also ends the wait, rather than being shown as
    // a page.
    if (view.IsNotice()) {
        ShowNotice(view.html);
        return;
    }
    CensusWebBrowser->Show(view);
    CensusWebBrowserDownloadComplete();
    Q_EMIT Shown();
}

void TCensusDataPage::ShowNotice(const QString& html)
{
    // Whatever was under way has ended, the wait with it.
    CensusWaitLbl->hide();
    CensusProgressbar->hide();
    unsetCursor();
    // The notice is shown with an empty address, so a link inside it resolves against nothing.
    CensusWebBrowser->Show({html, {}});
    Q_EMIT Shown();
}

void TCensusDataPage::CensusWebBrowserDownloadBegin()
{
    setCursor(Qt::BusyCursor);
    CensusWaitLbl->setText(kPleaseWait);
    CensusWaitLbl->show();
    // The range is set again on each download, so the bar always starts from 0 of 100.
    CensusProgressbar->setRange(0, 100);
    CensusProgressbar->setValue(0);
    CensusProgressbar->show();
}

void TCensusDataPage::CensusWebBrowserProgressChange(qint64 Progress, qint64 ProgressMax)
{
    // The bar moves only when DownloadPosition gives a position; otherwise it keeps its last
    // value.
    if (const std::optional<int> position = DownloadPosition(Progress, ProgressMax))
        CensusProgressbar->setValue(*position);
}

void TCensusDataPage::CensusWebBrowserDownloadComplete()
{
    CensusWaitLbl->clear();
    CensusProgressbar->setValue(100);
    CensusWaitLbl->hide();
    CensusProgressbar->hide();
    unsetCursor();
}

// ----------------------------------------------------- the survey page

TSurveyComparisonPage::TSurveyComparisonPage(QWidget* parent) : QWidget(parent), fetch_(new TWebPageFetch(this))
{
    Label1 = new THyperlinkLabel(QStringLiteral("Click here to open this webpage in an external browser."),
                                 [this] { Label1Click(); }, this);
    SRBrowser = new TWebPageBrowser(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Label1);
    layout->addWidget(SRBrowser, 1);
    connect(fetch_, &TWebPageFetch::Finished, this, [this](const TWebPageView& view) {
        SRBrowser->Show(view);
        unsetCursor();
        Q_EMIT Shown();
    });
}

void TSurveyComparisonPage::Navigate()
{
    // Nothing happens while a fetch runs or once a document with an address is shown; a document
    // shown without an address lets the next call fetch again.
    if (fetch_->Running() || (SRBrowser->HoldsDocument() && !SRBrowser->PageUrl().isEmpty()))
        return;
    setCursor(Qt::BusyCursor);
    fetch_->Start(WebPageRequest(SurveyPageUrl(SurveyServiceBase()), PrevWageSession().WebPageTimeout), SurveyPageView);
}

void TSurveyComparisonPage::Label1Click()
{
    // The link opens the same address in the external browser whether or not the fetch into
    // SRBrowser succeeded.
    OpenURL(SurveyPageUrl(SurveyServiceBase()).toString(QUrl::FullyEncoded));
}
