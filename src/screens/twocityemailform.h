#pragma once
// "E-Mail Two City Comparison": the e-mail and export form of the two-city
// screen, with its three reports and the methodology. Which boxes are
// ticked is remembered for the run (the table alone at first).

#include "comms/widgets/emailform.h"

class TfrmTwoCityEmail : public TfrmBaseEmail {
    Q_OBJECT
public:
    explicit TfrmTwoCityEmail(QWidget* parent = nullptr);

    QCheckBox* GraphComp = nullptr;
    QCheckBox* ZDUserDef = nullptr;
    QCheckBox* ZDMethodUS = nullptr;

    // The ticks of this run, by tag.
    static QList<bool>& CheckMemory();

protected:
    void done(int result) override;
};
