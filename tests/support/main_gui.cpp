#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include <QApplication>

#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    bvst::test::prepareTestEnvironment();
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    bvst::test::ScriptedPrompter::install();
    return RUN_ALL_TESTS();
}
