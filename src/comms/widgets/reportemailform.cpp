/*
 * Builds the report screen's e-mail form from a TReportEmailSetup. The constructor captions the
 * attachment boxes and restores their ticks from the setup's shared list, and done() writes the
 * ticks back. ReportEmailFormClass wraps construction in a factory for the base form.
 */
#include "reportemailform.h"

#include <QCheckBox>

TReportEmailForm::TReportEmailForm(const TReportEmailSetup& setup, QWidget* parent)
    : TfrmBaseEmail(parent), checks_(setup.checks)
{
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(11);
    setFont(arial);
    for (qsizetype tag = 0; tag < setup.boxes.size(); ++tag) {
        const TAttachmentBoxSetup& box = setup.boxes[tag];
        if (tag == 0)
            cbAttachment1->setText(box.caption);
        else
            AddAttachmentBox(box.name, box.caption);
    }
    if (checks_)
        InitAttachmentCheckboxes(*checks_);
    setWindowTitle(setup.caption);
}

void TReportEmailForm::done(int result)
{
    if (checks_)
        StoreCheckBoxChecks(*checks_);
    TfrmBaseEmail::done(result);
}

TEmailFormClass ReportEmailFormClass(const TReportEmailSetup& setup)
{
    // The lambda copies the setup, but its checks pointer still points at the caller's list.
    return [setup](QWidget* parent) -> TfrmBaseEmail* { return new TReportEmailForm(setup, parent); };
}
