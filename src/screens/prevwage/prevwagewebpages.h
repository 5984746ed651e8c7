#pragma once
// The two web pages of the Immigration Analysis screen: "Census Data", the
// maker's census report for the destination and the position, with its
// wait label and progress bar; and "Survey Comparison", the maker's
// salary-survey page. Each page's request runs beside the event loop; the
// views show the pages' HTML as rich text, fetch nothing themselves and
// open the pages' links in the user's browser.

#include "model/webpages.h"

#include <QTextBrowser>
#include <QWidget>

class QLabel;
class QProgressBar;
class THyperlinkLabel;

// A page view: the page or notice shown, its links opened outside.
class TWebPageBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit TWebPageBrowser(QWidget* parent = nullptr);
    // Shows a page (its links relative to its address) or a notice.
    void Show(const TWebPageView& view);
    // Whether anything was loaded into the view yet.
    bool HoldsDocument() const { return holdsDocument_; }
    // The address of the page shown; empty for a notice.
    QUrl PageUrl() const { return pageUrl_; }

    // A page's resources (images, style sheets) are not fetched: the view
    // makes no requests of its own.
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void OpenLink(const QUrl& link);

    bool holdsDocument_ = false;
    QUrl pageUrl_;
};

class TCensusDataPage : public QWidget {
    Q_OBJECT
public:
    explicit TCensusDataPage(QWidget* parent = nullptr);

    // Fills the view for a destination in StateCode (its own state) and the
    // query: the territories' notice without asking, else the census
    // service's page or the notice of its failure.
    void LoadCensusDataPage(int stateCode, const TCensusQuery& query);
    bool Loading() const { return fetch_->Running(); }

    // The view's download events.
    void CensusWebBrowserDownloadBegin();
    void CensusWebBrowserProgressChange(qint64 Progress, qint64 ProgressMax);
    void CensusWebBrowserDownloadComplete();

    QLabel* CensusWaitLbl;
    TWebPageBrowser* CensusWebBrowser;
    QProgressBar* CensusProgressbar;

Q_SIGNALS:
    // The page or a notice is shown.
    void Shown();

private:
    void Finished(const TWebPageView& view);
    void ShowNotice(const QString& html);

    TWebPageFetch* fetch_;
};

class TSurveyComparisonPage : public QWidget {
    Q_OBJECT
public:
    explicit TSurveyComparisonPage(QWidget* parent = nullptr);

    // Loads the survey page when the view holds none yet (a notice of a
    // failure is not kept: the next visit asks again).
    void Navigate();
    // Opens the survey page in the user's browser.
    void Label1Click();

    THyperlinkLabel* Label1;
    TWebPageBrowser* SRBrowser;

Q_SIGNALS:
    void Shown();

private:
    TWebPageFetch* fetch_;
};
