// Zentrimo: salary and cost-of-living comparisons between areas.

#include "unitinit.h"
#include "zentrimo_version.h"

#include "foundation/singleinstance.h"
#include "foundation/widgets/apphandler.h"
#include "foundation/widgets/focusstyle.h"
#include "foundation/widgets/screenfit.h"
#include "foundation/widgets/widgetpresenters.h"
#include "screens/shell/mainform.h"

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zentrimo"));
    QApplication::setApplicationVersion(QStringLiteral(ZENTRIMO_VERSION));
    InstallFocusStyle();
    InstallScreenFit();
    // A second start hands its request to the running instance and ends.
    switch (EnforceSingleInstance()) {
    case TInstanceStart::Run:
        break;
    case TInstanceStart::Handed:
        return 0;
    case TInstanceStart::NotAnswering:
        // Nothing of the program is up: the box needs the presenter alone.
        InstallWidgetPresenters();
        ReportInstanceNotAnswering();
        RemoveWidgetPresenters();
        return 1;
    }
    const TProgramUnits units;
    TMainForm mainForm;
    mainForm.ListenToOtherInstances(InstanceGuard());
    if (!mainForm.FormCreate(QApplication::arguments()))
        return 1;
    mainForm.show();
    return QApplication::exec();
}
