// Drawing, file and clipboard tests of the engine run inside a
// QGuiApplication (fonts, image plug-ins, the offscreen platform in
// ./test.sh) without the widgets.
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "threadsettle.h"

int main(int argc, char** argv)
{
    int result = 0;
    {
        QGuiApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    WaitForEndingThreads();
    return result;
}
