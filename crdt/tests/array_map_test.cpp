/*
 * Exercises the shared array and map types through a document, checking both the values they
 * return and the item chains beneath. The cases cover how values are grouped into items, range
 * errors, and nested types that are filled while detached and take effect once inserted. A seeded
 * random run then compares the array with a plain list.
 */
#include "crdt/structs/item.h"
#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"
#include "crdt/utils/y_doc.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace crdt;

namespace {

// Deleted items count too, so this measures how the values are stored, not the array's length.
int itemCount(const AbstractType &type)
{
    int n = 0;
    for (Item *i = type.start; i; i = i->right)
        ++n;
    return n;
}

} // namespace

TEST(YArrayTest, PlainValuesShareItemsTypesGetTheirOwn)
{
    YDoc doc;
    auto arr = doc.getArray();
    auto nested = std::make_shared<YMap>();
    nested->set(QStringLiteral("k"), Any("v"));
    arr->insert(0, {Any(1), Any(2), Any(nested), Any(3)});
    // The items are [1, 2], the nested map and [3], while length counts the four values.
    EXPECT_EQ(itemCount(*arr), 3);
    EXPECT_EQ(arr->length, 4);
    EXPECT_EQ(arr->get(2).type().get(), nested.get());
    AnyMap plain;
    plain.set(QStringLiteral("k"), Any("v"));
    EXPECT_EQ(arr->toJsonList(), (AnyList{Any(1), Any(2), Any(plain), Any(3)}));
    EXPECT_TRUE(arr->get(4).isNull());
}

TEST(YArrayTest, InsertInsideAnItemSplitsIt)
{
    YDoc doc;
    auto arr = doc.getArray();
    arr->insert(0, {Any("a"), Any("b"), Any("c")});
    arr->insert(2, {Any("x")});
    EXPECT_EQ(arr->enumerateList(), (AnyList{Any("a"), Any("b"), Any("x"), Any("c")}));
    // Index 2 falls inside the single item, leaving [a, b], [x] and [c].
    EXPECT_EQ(itemCount(*arr), 3);
}

TEST(YArrayTest, InsertPastTheEndIsARangeError)
{
    YDoc doc;
    auto arr = doc.getArray();
    arr->insert(0, {Any(1), Any(2)});
    // With two values, index 2 still appends, as shown below, and 3 is the first one out of range.
    // A refused insert must leave the list as it was.
    EXPECT_THROW(arr->insert(3, {Any(9)}), std::out_of_range);
    EXPECT_THROW(arr->insert(-1, {Any(9)}), std::out_of_range);
    EXPECT_EQ(arr->enumerateList(), (AnyList{Any(1), Any(2)}));
    arr->insert(2, {Any(3)});
    EXPECT_EQ(arr->enumerateList(), (AnyList{Any(1), Any(2), Any(3)}));
    // A detached array checks the index at once, not when it is integrated.
    YArray detached;
    EXPECT_THROW(detached.insert(1, {Any(1)}), std::out_of_range);
}

TEST(YArrayTest, DeletePastTheEndDeletesThenFails)
{
    YDoc doc;
    auto arr = doc.getArray();
    arr->insert(0, {Any(1), Any(2), Any(3)});
    try {
        // Only two values follow index 1. Both are deleted before the error is thrown, and they
        // stay deleted.
        arr->remove(1, 5);
        FAIL();
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Array length exceeded");
    }
    EXPECT_EQ(arr->enumerateList(), (AnyList{Any(1)}));
    // Removing nothing is accepted even at an index past the end.
    arr->remove(7, 0);
    EXPECT_EQ(arr->length, 1);
}

TEST(YArrayTest, DetachedArrayReplaysOnIntegration)
{
    YDoc doc;
    auto root = doc.getArray();
    auto row = std::make_shared<YArray>();
    row->insert(0, {Any("a"), Any("c")});
    row->insert(1, {Any("b")});
    // The pending edits build a, b, c and then drop a, but reads stay empty until the row is
    // inserted into the root.
    row->remove(0);
    EXPECT_TRUE(row->enumerateList().empty());
    root->insert(0, {Any(row)});
    EXPECT_EQ(row->enumerateList(), (AnyList{Any("b"), Any("c")}));
    EXPECT_EQ(row->doc, &doc);
}

TEST(YMapTest, DetachedMapKeepsPrelimUntilInserted)
{
    YDoc doc;
    auto root = doc.getArray();
    auto block = std::make_shared<YMap>();
    auto text = std::make_shared<YText>();
    block->set(QStringLiteral("type"), Any("text"));
    block->set(QStringLiteral("text"), Any(text));
    // Before insertion the ordinary reads find nothing; the pending value shows only through
    // getPrelim.
    EXPECT_TRUE(block->get(QStringLiteral("type")).isNull());
    EXPECT_FALSE(block->containsKey(QStringLiteral("type")));
    EXPECT_EQ(block->getPrelim(QStringLiteral("type")), Any("text"));
    root->insert(0, {Any(block)});
    AnyMap values = block->typeMapEnumerateValues();
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values.at(0).first, QStringLiteral("type"));
    EXPECT_EQ(values.at(1).first, QStringLiteral("text"));
    // Integration moves the pending values into items, so the prelim store no longer has them, and
    // the nested text gets the document as well.
    EXPECT_TRUE(block->getPrelim(QStringLiteral("type")).isNull());
    EXPECT_EQ(block->get(QStringLiteral("text")).type().get(), text.get());
    EXPECT_EQ(text->doc, &doc);
}

TEST(YMapTest, SetTwiceLeavesOneLiveItem)
{
    YDoc doc;
    auto map = doc.get<YMap>(QStringLiteral("m"), [] { return std::make_shared<YMap>(); });
    doc.transact([&](Transaction &) {
        map->set(QStringLiteral("k"), Any(1));
        map->set(QStringLiteral("k"), Any(2));
    });
    int live = 0;
    // The map entry is the newest item, so older values are reached by walking left. The first
    // set's item is deleted when the second is linked after it.
    for (Item *i = map->map.value(QStringLiteral("k")); i; i = i->left)
        live += i->deleted() ? 0 : 1;
    EXPECT_EQ(live, 1);
    EXPECT_EQ(map->get(QStringLiteral("k")), Any(2));
    AnyMap json = map->toJsonMap();
    EXPECT_EQ(json.value(QStringLiteral("k")), Any(2));
}

TEST(YArrayTest, RandomEditsMatchAPlainList)
{
    // Fixed seeds make a failing run repeatable.
    for (quint32 seed : {1u, 7u, 42u}) {
        QRandomGenerator rng(seed);
        YDoc doc;
        auto arr = doc.getArray();
        AnyList model;
        qint64 next = 0;
        for (int step = 0; step < 1500; ++step) {
            const int len = int(model.size());
            // About two steps in three insert, so the list tends to grow; an empty list forces an
            // insert.
            if (len == 0 || rng.bounded(3) != 0) {
                const int at = int(rng.bounded(len + 1));
                AnyList values;
                // The upper bound is exclusive, so one to three values go in, each a new number so
                // that a misplaced one shows up.
                for (int k = int(rng.bounded(1, 4)); k > 0; --k)
                    values.push_back(Any(next++));
                arr->insert(at, values);
                model.insert(model.begin() + at, values.begin(), values.end());
            } else {
                const int at = int(rng.bounded(len));
                // The + 1 makes the limit inclusive: with 10 values and at = 8, n is 1 or 2, which
                // never runs past the end.
                const int n = int(rng.bounded(1, std::min(len - at, 4) + 1));
                arr->remove(at, n);
                model.erase(model.begin() + at, model.begin() + at + n);
            }
            // Length is compared after each step to pin down the first bad edit; the full contents
            // are compared once per seed.
            ASSERT_EQ(arr->length, qint64(model.size())) << "seed " << seed << " step " << step;
        }
        EXPECT_EQ(arr->enumerateList(), model) << "seed " << seed;
    }
}
