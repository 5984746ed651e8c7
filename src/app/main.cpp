// Zentrimo: salary and cost-of-living comparisons between areas.

#include "programscreens.h"
#include "unitinit.h"
#include "zentrimo_version.h"

#include "foundation/singleinstance.h"
#include "foundation/widgets/apphandler.h"
#include "foundation/widgets/widgetpresenters.h"
#include "screens/mainform.h"

int main(int argc, char* argv[])
{
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zentrimo"));
    QApplication::setApplicationVersion(QStringLiteral(ZENTRIMO_VERSION));
    // A second start hands its request to the running instance and ends.
    if (!EnforceSingleInstance())
        return 0;
    InitializeUnits();
    RegisterProgramScreens();
    InstallWidgetPresenters();
    int result = 1;
    {
        TMainForm mainForm;
        mainForm.ListenToOtherInstances(InstanceGuard());
        if (mainForm.FormCreate(QApplication::arguments())) {
            mainForm.show();
            result = QApplication::exec();
        }
    }
    RemoveWidgetPresenters();
    FinalizeUnits();
    ReleaseSingleInstance();
    return result;
}
