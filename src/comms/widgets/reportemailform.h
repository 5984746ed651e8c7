#pragma once
// The e-mail and export form of a report screen: one form for every screen,
// set up from the screen's list of reports. Its attachment boxes and its
// caption are the screen's; which boxes are ticked is kept in the screen's
// memory from one form to the next within a run, however the form closes.

#include "emailform.h"

#include <QList>
#include <QString>

// One attachment box: its object name and caption.
struct TAttachmentBoxSetup {
    QString name;
    QString caption;
};

struct TReportEmailSetup {
    QString caption;
    // In tag order. The first is the base form's cbAttachment1, which
    // keeps its object name and takes the caption.
    QList<TAttachmentBoxSetup> boxes;
    // The ticks by tag, read when the form opens and written when it closes.
    QList<bool>* checks = nullptr;
};

class TReportEmailForm : public TfrmBaseEmail {
    Q_OBJECT
public:
    explicit TReportEmailForm(const TReportEmailSetup& setup, QWidget* parent = nullptr);

protected:
    void done(int result) override;

private:
    QList<bool>* checks_;
};

// The form class that makes a form of Setup; Setup's memory must outlive it.
TEmailFormClass ReportEmailFormClass(const TReportEmailSetup& setup);
