#pragma once
// "E-Mail Immigration Analysis": the e-mail and export form of the
// prevailing-wage screen, with its four pages and the two methodology
// documents. Which boxes are ticked is remembered for the run (the OES
// data alone at first).

#include "comms/widgets/emailform.h"

class TfrmPrevWageEmail : public TfrmBaseEmail {
    Q_OBJECT
public:
    explicit TfrmPrevWageEmail(QWidget* parent = nullptr);

    QCheckBox* CensusData = nullptr; // the job zone page, under its old name
    QCheckBox* SOCDesc = nullptr;
    QCheckBox* DOTDesc = nullptr;
    QCheckBox* ZpCertMethod = nullptr;
    QCheckBox* ZDMethodUS = nullptr;

    // The ticks of this run, by tag.
    static QList<bool>& CheckMemory();

protected:
    void done(int result) override;
};
