/*
 * Checks that BlockTextMark behaves like an optional TextPosition: it starts empty, takes a plain
 * or an optional position, hands both parts back and can be emptied again.
 */
#include "editor/block/block_text_mark.h"

#include <gtest/gtest.h>

#include <limits>

namespace editor {
namespace {

TEST(BlockTextMark, KeepsOffsetAndAffinityUntilReset)
{
    // Zero and negative offsets must still count as set, so neither may stand for the empty state.
    // The last row is 2^61 - 1, so large offsets must come back unshortened too.
    const TextPosition rows[] = {
        {0, TextAffinity::downstream},        {0, TextAffinity::upstream},
        {7, TextAffinity::upstream},          {-1, TextAffinity::downstream},
        {-123456789, TextAffinity::upstream}, {std::numeric_limits<qint64>::max() >> 2, TextAffinity::upstream},
    };
    for (const TextPosition &row : rows) {
        SCOPED_TRACE(row.offset);
        BlockTextMark mark;
        EXPECT_FALSE(mark);
        mark = row;
        ASSERT_TRUE(mark);
        EXPECT_EQ((*mark).offset, row.offset);
        EXPECT_EQ(mark->affinity, row.affinity);
        const std::optional<TextPosition> back = mark;
        ASSERT_TRUE(back);
        EXPECT_EQ(back->offset, row.offset);
        mark = std::optional<TextPosition>();
        EXPECT_FALSE(mark);
        mark = std::optional<TextPosition>(row);
        EXPECT_EQ(mark->offset, row.offset);
        mark.reset();
        EXPECT_FALSE(mark);
        EXPECT_FALSE(std::optional<TextPosition>(mark));
    }
}

} // namespace
} // namespace editor
