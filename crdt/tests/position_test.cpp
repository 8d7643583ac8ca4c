/*
 * Checks that a relative position, made from an index into a type, finds the right index again
 * after the document has changed. The position holds the id of a neighbouring unit or, at an end
 * of the sequence, just the type, by root name or by type id. Turning it back gives an index and a
 * type, or nothing if the target is unknown or collected.
 */
#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"
#include "crdt/utils/relative_position.h"
#include "crdt/utils/y_doc.h"

#include <gtest/gtest.h>

using namespace crdt;

namespace {

class PositionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The first insertion of this document, so "a", "b" and "c" get clocks 0, 1 and 2, and the
        // tests can read a clock as an original index.
        text = doc.get<YText>(QStringLiteral("t"), [] { return std::make_shared<YText>(); });
        text->insert(0, QStringLiteral("abc"));
    }
    // Gives nothing if the position cannot be resolved, and checks on the way that the association
    // survives.
    std::optional<qint64> resolve(const RelativePosition &rpos)
    {
        auto abs = AbsolutePosition::tryCreateFromRelativePosition(rpos, doc);
        if (!abs)
            return std::nullopt;
        EXPECT_EQ(abs->association, rpos.association);
        return abs->index;
    }

    YDoc doc;
    std::shared_ptr<YText> text;
};

} // namespace

TEST_F(PositionTest, FollowsItsCharacter)
{
    const RelativePosition rpos = RelativePosition::fromTypeIndex(*text, 1);
    ASSERT_TRUE(rpos.itemId);
    EXPECT_EQ(rpos.itemId->clock, 1);
    EXPECT_EQ(rpos.typeName, QStringLiteral("t"));
    text->insert(0, QStringLiteral("x"));
    EXPECT_EQ(resolve(rpos), 2);
    text->remove(0, 1);
    EXPECT_EQ(resolve(rpos), 1);
}

TEST_F(PositionTest, EndOfARootTypeResolvesToItsLength)
{
    // Index 3 lies behind the last character, so there is no unit to name and the position follows
    // the length, from 3 to 4.
    const RelativePosition end = RelativePosition::fromTypeIndex(*text, 3);
    EXPECT_FALSE(end.itemId);
    EXPECT_EQ(resolve(end), 3);
    text->insert(3, QStringLiteral("d"));
    EXPECT_EQ(resolve(end), 4);
    // With association -1 the unit to the left is wanted, and index 0 has none.
    const RelativePosition start = RelativePosition::fromTypeIndex(*text, 0, -1);
    EXPECT_FALSE(start.itemId);
    EXPECT_EQ(resolve(start), 0);
}

TEST_F(PositionTest, LeftAssociationStaysBeforeInsertions)
{
    // Names "b" at clock 1, the unit left of index 2, and resolves to just behind it. "zz" lands
    // to its right, so the index stays 2; a position tied to "c" would move to 4.
    const RelativePosition rpos = RelativePosition::fromTypeIndex(*text, 2, -1);
    ASSERT_TRUE(rpos.itemId);
    EXPECT_EQ(rpos.itemId->clock, 1);
    EXPECT_EQ(resolve(rpos), 2);
    text->insert(2, QStringLiteral("zz"));
    EXPECT_EQ(resolve(rpos), 2);
}

TEST(PositionNestedTest, DeletedBlockThenCollected)
{
    YDocOptions opts;
    opts.gc = false;
    for (bool gc : {false, true}) {
        opts.gc = gc;
        YDoc doc(opts);
        auto root = doc.getArray();
        auto block = std::make_shared<YMap>();
        auto text = std::make_shared<YText>(QStringLiteral("hello"));
        block->set(QStringLiteral("text"), Any(text));
        root->insert(0, {Any(block)});
        const RelativePosition rpos = RelativePosition::fromTypeIndex(*text, 3);
        EXPECT_TRUE(rpos.typeId);
        EXPECT_EQ(AbsolutePosition::tryCreateFromRelativePosition(rpos, doc)->index, 3);
        // Without gc the deleted text can still be found, but has no visible units left, so index
        // 3 becomes 0. With gc its item is collected and the type id leads nowhere.
        root->remove(0, 1);
        auto abs = AbsolutePosition::tryCreateFromRelativePosition(rpos, doc);
        if (gc) {
            EXPECT_FALSE(abs.has_value());
        } else {
            ASSERT_TRUE(abs.has_value());
            EXPECT_EQ(abs->index, 0);
            EXPECT_EQ(abs->type.get(), text.get());
        }
    }
}

TEST(PositionNestedTest, UnknownClientAndMalformedPositions)
{
    YDoc doc;
    RelativePosition foreign;
    foreign.itemId = ID(123456, 0);
    EXPECT_FALSE(AbsolutePosition::tryCreateFromRelativePosition(foreign, doc).has_value());
    RelativePosition foreignType;
    foreignType.typeId = ID(123456, 0);
    EXPECT_FALSE(AbsolutePosition::tryCreateFromRelativePosition(foreignType, doc).has_value());
    // Names no item, type or root, which is an error and not merely an unresolved position.
    RelativePosition empty;
    EXPECT_THROW(AbsolutePosition::tryCreateFromRelativePosition(empty, doc), std::exception);
}

TEST(PositionNestedTest, TableCellTextEnd)
{
    YDoc doc;
    auto root = doc.getArray();
    auto table = std::make_shared<YMap>();
    auto rows = std::make_shared<YArray>();
    auto row = std::make_shared<YArray>();
    auto cell = std::make_shared<YText>(QStringLiteral("cell"));
    // The types are filled from the inside out before they join the document. The position is made
    // after root->insert, because the cell has no id until it is integrated.
    row->insert(0, {Any(cell)});
    rows->insert(0, {Any(row)});
    table->set(QStringLiteral("rows"), Any(rows));
    root->insert(0, {Any(table)});
    const RelativePosition end = RelativePosition::fromTypeIndex(*cell, 4);
    EXPECT_FALSE(end.itemId);
    ASSERT_TRUE(end.typeId);
    cell->insert(4, QStringLiteral("!"));
    auto abs = AbsolutePosition::tryCreateFromRelativePosition(end, doc);
    ASSERT_TRUE(abs.has_value());
    EXPECT_EQ(abs->index, 5);
    EXPECT_EQ(abs->type.get(), cell.get());
}
