#include "agent/src/persistence/store_merge_util.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

constexpr qint64 t0955 = 9 * 3600'000 + 55 * 60'000;
constexpr qint64 t1000 = 10 * 3600'000;
constexpr qint64 t1005 = t1000 + 5 * 60'000;

struct MergeCase
{
    const char *name;
    std::optional<qint64> localDeleteTime;
    int localDeleted;
    qint64 localUpdate;
    std::optional<qint64> incomingDeleteTime;
    int incomingDeleted;
    qint64 incomingUpdate;
    MergeDeleteResult expected;
};

class MergeDeleteStateTest : public ::testing::TestWithParam<MergeCase>
{
};

TEST_P(MergeDeleteStateTest, FirstMatchingRuleDecides)
{
    const MergeCase &c = GetParam();
    const MergeDeleteResult r = StoreMergeUtil::mergeDeleteState(c.localDeleteTime, c.localDeleted, c.localUpdate,
                                                                 c.incomingDeleteTime, c.incomingDeleted, c.incomingUpdate);
    EXPECT_EQ(r.deleted, c.expected.deleted) << c.name;
    EXPECT_EQ(r.deleteTime, c.expected.deleteTime) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, MergeDeleteStateTest,
    ::testing::Values(
        MergeCase{"r1 flag without time on both", std::nullopt, 1, t1000, std::nullopt, 1, t1000, {0, std::nullopt}},
        MergeCase{"r2 live copy edited later revives", t1000, 1, t1000, std::nullopt, 0, t1005, {0, std::nullopt}},
        MergeCase{"r5 older live copy loses", t1000, 1, t1000, std::nullopt, 0, t0955, {1, t1000}},
        MergeCase{"r3 local edited later revives", std::nullopt, 0, t1005, t1000, 1, t1000, {0, std::nullopt}},
        MergeCase{"r4 incoming deletion stands", std::nullopt, 0, t0955, t1000, 1, t1000, {1, t1000}},
        MergeCase{"r4 local flag without time", std::nullopt, 1, t1000, t1000, 1, t0955, {1, t1000}},
        MergeCase{"r6 later local deletion", t1005, 1, t1005, t1000, 1, t1000, {1, t1005}},
        MergeCase{"r7 tie goes to incoming", t1000, 1, t0955, t1000, 1, t1005, {1, t1000}},
        MergeCase{"r7 later incoming deletion", t1000, 1, t1000, t1005, 1, t1005, {1, t1005}}),
    [](const auto &info) {
        std::string n = info.param.name;
        for (char &ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

} // namespace
} // namespace agent
