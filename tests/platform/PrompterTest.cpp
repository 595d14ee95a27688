#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

using namespace bvst;

TEST(Prompter, RecordsEveryPromptExactly)
{
    auto log = test::ScriptedPrompter::install();
    showMessage(QStringLiteral("Save changes?"), PromptIcon::Question, QString(), PromptButtons::YesNoCancel, 2);
    ASSERT_EQ(log->messages.size(), 1);
    const MessagePrompt &asked = log->messages.first();
    EXPECT_EQ(asked.text, QStringLiteral("Save changes?"));
    EXPECT_EQ(asked.icon, PromptIcon::Question);
    EXPECT_EQ(asked.buttons, PromptButtons::YesNoCancel);
    EXPECT_EQ(asked.defaultButton, 2);
    // The prompt was given an empty title, for which the program's name is shown.
    EXPECT_EQ(effectiveTitle(asked), QStringLiteral("BVST"));
}

TEST(Prompter, ScriptedAnswersDriveEachBranch)
{
    auto log = test::ScriptedPrompter::install();
    log->answers = {PromptAnswer::Yes, PromptAnswer::No, PromptAnswer::Cancel};
    QStringList taken;
    for (int i = 0; i < 3; ++i) {
        switch (showMessage(QStringLiteral("Q"), PromptIcon::Question, QString(), PromptButtons::YesNoCancel)) {
        case PromptAnswer::Yes:
            taken << QStringLiteral("save");
            break;
        case PromptAnswer::No:
            taken << QStringLiteral("discard");
            break;
        // Cancel has no case of its own and lands here.
        default:
            taken << QStringLiteral("stay");
            break;
        }
    }
    EXPECT_EQ(taken, (QStringList{QStringLiteral("save"), QStringLiteral("discard"), QStringLiteral("stay")}));
    // With the queue empty, the default button answers.
    EXPECT_EQ(showMessage(QStringLiteral("Q"), PromptIcon::Question, QString(), PromptButtons::YesNo, 1),
              PromptAnswer::No);
    log->paths.append(QStringLiteral("/tmp/a.bvs"));
    EXPECT_EQ(prompter().file(FilePrompt{}), QStringLiteral("/tmp/a.bvs"));
    // The one path was used up above, so this prompt gets an empty one, like a cancelled dialog.
    EXPECT_TRUE(prompter().file(FilePrompt{}).isEmpty());
}
