// Widget tests run inside a QApplication (the offscreen platform in ./test.sh)
// with the program's style.
#include <QApplication>
#include <gtest/gtest.h>

#include "foundation/widgets/focusstyle.h"

#include "threadsettle.h"

int main(int argc, char** argv)
{
    int result = 0;
    {
        QApplication app(argc, argv);
        InstallFocusStyle();
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    WaitForEndingThreads();
    return result;
}
