#include <QApplication>

#include <cstdlib>

#include <gtest/gtest.h>

// The candela selector's tests run without any of the program, so they bring
// their own main: widgets need an application object, and no display.
int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
