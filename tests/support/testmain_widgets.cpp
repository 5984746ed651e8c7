// Widget tests run inside a QApplication (the offscreen platform in ./test.sh)
// with the program's style, windows fitted to the screen as the program's are.
#include <QApplication>
#include <gtest/gtest.h>

#include "foundation/widgets/focusstyle.h"
#include "foundation/widgets/screenfit.h"

#include "threadsettle.h"

int main(int argc, char** argv)
{
    int result = 0;
    {
        QApplication app(argc, argv);
        InstallFocusStyle();
        InstallScreenFit();
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    WaitForEndingThreads();
    return result;
}
