#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include "platform/ui/DesktopOpener.h"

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
    // Nothing is handed to the desktop while tests run; a test that needs an
    // opener puts in its own.
    bvst::DesktopOpener::setLauncher([](const QUrl &, const bvst::DesktopOpener::Failure &) {});
    return RUN_ALL_TESTS();
}
