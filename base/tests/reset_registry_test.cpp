#include "base/reset_registry.h"

#include "base/instance_map.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

QStringList &calls()
{
    static QStringList list;
    return list;
}

void resetFirst()
{
    calls() << QStringLiteral("first");
}

void resetSecond()
{
    calls() << QStringLiteral("second");
}

struct Counted
{
    int value = 0;
};

} // namespace

TEST(ResetRegistry, RunsEachResetOnceLatestFirst)
{
    EXPECT_TRUE(base::registerReset(&resetFirst));
    EXPECT_TRUE(base::registerReset(&resetSecond));
    EXPECT_TRUE(base::registerReset(&resetFirst));
    calls().clear();
    base::resetAllForTesting();
    EXPECT_EQ(calls(), QStringList({QStringLiteral("second"), QStringLiteral("first")}));
}

TEST(ResetRegistry, InstanceMapsJoinOnFirstInstance)
{
    base::InstanceMap<Counted>::get(QStringLiteral("a"), [] { return new Counted{1}; });
    base::InstanceMap<Counted>::get(QStringLiteral("b"), [] { return new Counted{2}; });
    ASSERT_EQ(base::InstanceMap<Counted>::size(), 2u);
    base::resetAllForTesting();
    EXPECT_EQ(base::InstanceMap<Counted>::size(), 0u);
}
