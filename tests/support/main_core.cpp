/*
 * Runs the tests under a QCoreApplication, with the environment set up before that object is made.
 */
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    bvst::test::prepareTestEnvironment();
    QCoreApplication app(argc, argv);
    bvst::test::ScriptedPrompter::install();
    return RUN_ALL_TESTS();
}
