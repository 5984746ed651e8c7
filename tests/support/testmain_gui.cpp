// Drawing, file and clipboard tests of the engine run inside a
// QGuiApplication (fonts, image plug-ins, the offscreen platform in
// ./test.sh) without the widgets.
#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
