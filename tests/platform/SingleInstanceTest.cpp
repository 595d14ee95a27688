/*
 * Checks that one lock path admits one SingleInstance at a time: a second is refused while the
 * first lives, and a third succeeds once it is destroyed.
 */
#include "platform/SingleInstance.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

using namespace bvst;

namespace {

TEST(SingleInstance, SecondHolderOfTheSameLockIsRefusedUntilTheFirstEnds)
{
    const QString path = test::temporaryRoot() + QStringLiteral("/BVST.lock");
    auto first = std::make_unique<SingleInstance>(path);
    EXPECT_TRUE(first->acquired());
    {
        SingleInstance second(path);
        EXPECT_FALSE(second.acquired());
    }
    first.reset();
    SingleInstance third(path);
    EXPECT_TRUE(third.acquired());
}

} // namespace
