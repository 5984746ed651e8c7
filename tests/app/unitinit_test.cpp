#include "areas/settingshub.h"
#include "comms/ombrantactivityrecorder.h"
#include "comms/proxysettings.h"
#include "support/qtprinters.h"
#include "support/testfolder.h"
#include "unitinit.h"

#include <gtest/gtest.h>

namespace {

// True when every entry of Part appears in Whole, in Whole's order.
bool InOrderWithin(const QStringList& part, const QStringList& whole)
{
    qsizetype from = 0;
    for (const QString& unit : part) {
        from = whole.indexOf(unit, from);
        if (from < 0)
            return false;
        ++from;
    }
    return true;
}

TEST(UnitInit, RegistersTheSettingsProceduresInTheProgramsOrder)
{
    TestFolder folder;
    InitializeUnits();
    const QStringList loads = SettingsLoadOrder();
    const QStringList saves = SettingsSaveOrder();
    EXPECT_TRUE(InOrderWithin(loads, {QStringLiteral("personal report header"), QStringLiteral("two-city screen"),
                                      QStringLiteral("main window")}))
        << loads.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(InOrderWithin(saves, {QStringLiteral("personal report header"), QStringLiteral("prevailing wage screen"),
                                      QStringLiteral("two-city screen"), QStringLiteral("comparison list"),
                                      QStringLiteral("main window")}))
        << saves.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(loads.value(loads.size() - 1), QStringLiteral("main window"));
    EXPECT_EQ(saves.value(saves.size() - 1), QStringLiteral("main window"));
    EXPECT_EQ(SettingsLoadProcCount(), loads.size());
    EXPECT_EQ(SettingsSaveFuncCount(), saves.size());
    EXPECT_TRUE(SaveSettings()) << "the main window's save function agrees";
    FinalizeUnits();
    EXPECT_EQ(SettingsLoadProcCount(), 0);
}

TEST(UnitInit, TheProxyUnitStartsEmpty)
{
    ProxySettings.address = QStringLiteral("left over");
    InitializeUnits();
    EXPECT_TRUE(ProxySettings.address.isEmpty());
    FinalizeUnits();
}

TEST(UnitInit, TheAreaUnitMakesThePostingRecorder)
{
    TestFolder folder;
    InitializeUnits();
    EXPECT_NE(dynamic_cast<TOmbrantActivityRecorder*>(ActivityRecorder), nullptr);
    FinalizeUnits();
    EXPECT_EQ(ActivityRecorder, nullptr);
    // Outside the program's start-up the silent stand-in is made again.
    EXPECT_EQ(dynamic_cast<TOmbrantActivityRecorder*>(MakeActivityRecorder().get()), nullptr);
}

} // namespace
