#pragma once

#include "ScriptedPrompter.h"

#include "app/ui/MainWindow.h"
#include "app/ui/ProgramServices.h"
#include "platform/Folders.h"

#include <gtest/gtest.h>

#include <memory>

namespace bvst::test {

// The whole program's services on the shipped data, with a frame attached as
// the start-up does and every prompt scripted; the dialogs are driven
// through their roads.
class WholeProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        prompts = ScriptedPrompter::install();
        Folders::ensureUserDataFolder();
        program.state.userDataFolder = Folders::userDataFolder();
        frame = std::make_unique<MainWindow>(program.services());
        program.attachFrame(*frame);
        frame->disableProjectCommands();
        program.panes.preloadPartList();
        program.session.preloadNewProjectDialog();
        frame->resize(1200, 800);
        frame->show();
    }
    void TearDown() override
    {
        frame->closeMainWindow();
        frame.reset();
    }

    std::shared_ptr<ScriptedPrompter::Log> prompts;
    ProgramServices program;
    std::unique_ptr<MainWindow> frame;
};

} // namespace bvst::test
