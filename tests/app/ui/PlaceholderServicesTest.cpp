#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include "app/ui/MainFrame.h"
#include "app/ui/PlaceholderOutputs.h"
#include "app/ui/PlaceholderPanes.h"
#include "app/ui/PlaceholderProjectSession.h"
#include "app/ui/PlaceholderUpdateServices.h"
#include "platform/Folders.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace bvst;

namespace {

// The program runs on the placeholders until the real subsystems are plugged
// in: a project can be started and reset, and nothing pretends to save.
TEST(PlaceholderServices, StartAProjectAndResetIt)
{
    auto log = bvst::test::ScriptedPrompter::install();
    Folders::ensureUserDataFolder();
    ProgramState state;
    state.userDataFolder = Folders::userDataFolder();
    PlaceholderProjectSession session(state);
    PlaceholderOutputs outputs;
    PlaceholderUpdateServices updates;
    PlaceholderPanes panes;
    MainFrame frame(ShellServices{&state, &session, &outputs, &updates, &panes});
    session.setShell(&frame);
    frame.disableProjectCommands();

    session.startProject(QStringLiteral("KL-7RT-3"));
    EXPECT_TRUE(frame.isProjectShown());
    EXPECT_EQ(state.panelFamily, PanelFamily::Conventional);
    EXPECT_TRUE(frame.action(QStringLiteral("mnuSaveAs"))->isEnabled());

    // The reset deletes the working database and passes over one that is missing.
    const QString working = state.userDataFolder + QStringLiteral("/temp.mdb");
    QFile file(working);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    frame.closeMainWindow();
    EXPECT_FALSE(QFile::exists(working));
    frame.closeMainWindow();
    EXPECT_FALSE(frame.isProjectShown());

    session.startProject(QStringLiteral("RN4460SS"));
    frame.flow().save(); // no file yet: Save As, which is not available
    ASSERT_EQ(log->messages.size(), 1);
    EXPECT_EQ(log->messages.first().text, QStringLiteral("This feature not implemented yet."));
    EXPECT_EQ(log->messages.first().title, QStringLiteral("Message"));
}

} // namespace
