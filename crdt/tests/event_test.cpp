/*
 * Checks what observers are told after a transaction: the paths and order of deep events, the
 * list, map and text changes, and when no event is sent. The tests share one pattern: build the
 * starting state, install a handler, make the edit, then compare what the handler stored. Handlers
 * go in after the starting state so that only the edit under test is reported. Paths and changes
 * are read inside the handler and copied to locals, because the assertions run once the
 * transaction has ended.
 */
#include "chain_dump.h"
#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"
#include "crdt/utils/y_doc.h"
#include "crdt/utils/y_event.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

using namespace crdt;
using crdt::test::attrs;

namespace {

// A document whose root list holds `count` maps, each with a "type" and a "text" key. The maps and
// texts are kept by index, so a test can edit a nested type directly without looking it up.
struct Blocks
{
    YDoc doc;
    // Initialised from `doc`, so it must stay declared after it.
    std::shared_ptr<YArray> root = doc.getArray();
    std::vector<std::shared_ptr<YMap>> maps;
    std::vector<std::shared_ptr<YText>> texts;

    explicit Blocks(int count)
    {
        AnyList values;
        for (int i = 0; i < count; ++i) {
            auto map = std::make_shared<YMap>();
            auto text = std::make_shared<YText>(QStringLiteral("hello"));
            map->set(QStringLiteral("type"), Any("text"));
            map->set(QStringLiteral("text"), Any(text));
            maps.push_back(map);
            texts.push_back(text);
            values.push_back(Any(map));
        }
        // One insert for all blocks, made before a test can install a handler, so the setup raises
        // no event the test would see.
        root->insert(0, values);
    }
};

} // namespace

TEST(EventTest, PathsFromTheObservingType)
{
    Blocks b(3);
    std::vector<std::vector<PathStep>> paths;
    std::vector<std::vector<PathStep>> ownPaths;
    b.root->deepEventHandler() = [&](AbstractType &, const YDeepEventArgs &args) {
        for (const auto &e : args.events)
            paths.push_back(e->path());
    };
    // Gives the text a direct observer beside its deep one, so both kinds are present for the same
    // change.
    b.texts[2]->eventHandler() = [&](AbstractType &, const YEventArgs &) {};
    b.texts[2]->deepEventHandler() = [&](AbstractType &, const YDeepEventArgs &args) {
        for (const auto &e : args.events)
            ownPaths.push_back(e->path());
    };
    b.texts[2]->insert(0, QStringLiteral("x"));
    ASSERT_EQ(paths.size(), 1u);
    // Seen from the root, the text sits under key "text" of the block at index 2. The same change
    // seen from the text itself has an empty path, since paths start at the observing type.
    EXPECT_EQ(paths[0], (std::vector<PathStep>{qint64(2), QStringLiteral("text")}));
    ASSERT_EQ(ownPaths.size(), 1u);
    EXPECT_TRUE(ownPaths[0].empty());
}

TEST(EventTest, DeepEventsSortedShallowFirst)
{
    Blocks b(2);
    std::vector<size_t> depths;
    b.root->deepEventHandler() = [&](AbstractType &, const YDeepEventArgs &args) {
        for (const auto &e : args.events)
            depths.push_back(e->path().size());
    };
    // The edits run deepest first, at path lengths 2, 1 and 0, so a result of 0, 1, 2 can only
    // come from sorting and not from the order of the edits.
    b.doc.transact([&](Transaction &) {
        b.texts[1]->insert(0, QStringLiteral("deep"));
        b.maps[0]->set(QStringLiteral("level"), Any(1));
        b.root->insert(2, {Any(3)});
    });
    EXPECT_EQ(depths, (std::vector<size_t>{0, 1, 2}));
}

TEST(EventTest, CollectChangesOfAList)
{
    YDoc doc;
    auto arr = doc.getArray();
    arr->insert(0, {Any(1), Any(2), Any(3), Any(4)});
    const ChangesCollection *seen = nullptr;
    ChangesCollection copy;
    arr->eventHandler() = [&](AbstractType &, const YEventArgs &) {};
    arr->deepEventHandler() = [&](AbstractType &, const YDeepEventArgs &args) {
        auto &event = *args.events.front();
        seen = &event.collectChanges();
        // Asking twice must return the same object: the result is computed once per event and then
        // kept.
        EXPECT_EQ(seen, &event.collectChanges());
        copy = *seen;
    };
    doc.transact([&](Transaction &) {
        arr->remove(1, 2);
        arr->insert(1, {Any("a"), Any("b")});
    });
    // The list 1, 2, 3, 4 loses 2 and 3 and gains "a" and "b" at index 1. The insert is listed
    // ahead of the delete although the removal ran first, as the new values stand before the
    // deleted ones in the chain. The untouched 4 at the end gets no retain.
    EXPECT_EQ(copy.delta, (DeltaList{Delta::makeRetain(1), Delta::makeInsert(Any(AnyList{Any("a"), Any("b")})),
                                     Delta::makeDelete(2)}));
    // These count items, not values: "a" and "b" arrived in one item, and 2 and 3 left as one.
    EXPECT_EQ(copy.added.size(), 1);
    EXPECT_EQ(copy.deleted.size(), 1);
    EXPECT_TRUE(copy.keys.isEmpty());
}

struct ListEdit
{
    // Also becomes the suffix of the test's name, so it must be unique and hold only characters
    // that GoogleTest accepts there.
    const char *name;
    std::function<void(YArray &)> edit;
};

// Found by GoogleTest through argument lookup, so a failure shows the name of the edit in place of
// the object's raw bytes.
void PrintTo(const ListEdit &edit, std::ostream *out)
{
    *out << edit.name;
}

class ChangeCountsTest : public ::testing::TestWithParam<ListEdit>
{
};

// The counts are the full delta's with each insert's values counted, for
// edits of a list of plain values and of shared types.
TEST_P(ChangeCountsTest, MatchTheFullDeltaOfTheSameEdit)
{
    YDoc doc;
    auto arr = doc.getArray();
    arr->insert(0, {Any(1), Any(2), Any(3), Any(4), Any(5), Any(6)});
    // With six plain values in front, the shared types take indexes 6 and 7 of a list of length 8.
    arr->insert(6, {Any(std::make_shared<YMap>()), Any(std::make_shared<YText>())});
    DeltaList full;
    DeltaList counts;
    arr->deepEventHandler() = [&](AbstractType &, const YDeepEventArgs &args) {
        auto &event = *args.events.front();
        // Asked before collectChanges, so the counts cannot lean on a full delta that is already
        // there.
        counts = event.changeCounts();
        full = event.collectChanges().delta;
        // Asked again after the full delta, the counts read the same.
        EXPECT_EQ(event.changeCounts(), counts);
    };
    doc.transact([&](Transaction &) { GetParam().edit(*arr); });
    // Without this, a handler that never ran would leave both lists empty and the comparison below
    // would pass.
    ASSERT_FALSE(full.empty());
    DeltaList expected;
    for (const Delta &d : full) {
        if (d.op != Delta::Op::Insert) {
            expected.push_back(d);
            continue;
        }
        // An insert of "a", "b" and "c" is expected as an insert with an empty value and a count
        // of 3; retains and deletes must match as they are.
        Delta count = Delta::makeInsert(Any());
        count.count = qint64(d.insert.list().size());
        expected.push_back(count);
    }
    EXPECT_EQ(counts, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, ChangeCountsTest,
    ::testing::Values(ListEdit{"InsertAtStart",
                               [](YArray &a) {
    a.insert(0, {Any(7), Any(8)});
                               }},
                      ListEdit{"InsertAtEnd", [](YArray &a) { a.insert(a.length, {Any(std::make_shared<YMap>())}); }},
                      ListEdit{"DeleteInside", [](YArray &a) { a.remove(2, 3); }},
                      ListEdit{"DeleteTypes", [](YArray &a) { a.remove(5, 3); }},
                      ListEdit{"ReplaceInside",
                               [](YArray &a) {
    a.remove(1, 2);
    a.insert(1, {Any("a"), Any("b"), Any("c")});
                               }},
    ListEdit{"InsertedThenDeletedInOneStep",
             [](YArray &a) {
    a.insert(3, {Any(9), Any(10)});
    // Takes out the 9 just inserted and leaves the 10, so one value comes and goes within the
    // transaction and its item is cut in two.
    a.remove(3, 1);
    a.insert(0, {Any(std::make_shared<YText>())});
             }},
    ListEdit{"ManyScattered",
             [](YArray &a) {
    // Each round puts a new value in front of an old one and removes the old one, so the length
    // stays at 8. The rounds remove 1, 3, 5 and finally the map, leaving untouched values between
    // the changes.
    for (int i = 0; i < 4; ++i) {
        a.insert(i * 2, {Any(100 + i)});
        a.remove(i * 2 + 1, 1);
    }
             }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(EventTest, CollectChangesOfMapKeys)
{
    YDoc doc;
    auto map = doc.get<YMap>(QStringLiteral("m"), [] { return std::make_shared<YMap>(); });
    map->set(QStringLiteral("kept"), Any(1));
    map->set(QStringLiteral("gone"), Any(2));
    ChangesCollection copy;
    map->deepEventHandler() = [&](AbstractType &, const YDeepEventArgs &args) {
        copy = args.events.front()->collectChanges();
    };
    doc.transact([&](Transaction &) {
        map->set(QStringLiteral("kept"), Any(10));
        map->remove(QStringLiteral("gone"));
        map->set(QStringLiteral("new"), Any(3));
        map->set(QStringLiteral("temp"), Any(4));
        map->remove(QStringLiteral("temp"));
    });
    EXPECT_TRUE(copy.delta.empty());
    // Four keys are touched but three are reported: "temp" was added and removed within the
    // transaction, so nothing changed for an observer.
    ASSERT_EQ(copy.keys.size(), 3);
    EXPECT_EQ(copy.keys.value(QStringLiteral("kept")).action, KeyChange::Action::Update);
    // The old value is the one from before the transaction, not an intermediate one.
    EXPECT_EQ(copy.keys.value(QStringLiteral("kept")).oldValue, Any(1));
    EXPECT_EQ(copy.keys.value(QStringLiteral("gone")).action, KeyChange::Action::Delete);
    EXPECT_EQ(copy.keys.value(QStringLiteral("gone")).oldValue, Any(2));
    EXPECT_EQ(copy.keys.value(QStringLiteral("new")).action, KeyChange::Action::Add);
    EXPECT_FALSE(copy.keys.contains(QStringLiteral("temp")));
}

TEST(EventTest, TextDeltaCases)
{
    struct Case
    {
        const char *name;
        std::function<void(YText &)> change;
        DeltaList expected;
    };
    const std::vector<Case> cases =
        {
            {"insert bold",
             [](YText &t) {
        t.insert(3, QStringLiteral("ab"), attrs({{"bold", Any(true)}}));
             },
             {Delta::makeRetain(3), Delta::makeInsert(Any("ab"), attrs({{"bold", Any(true)}}))}},
            {"delete", [](YText &t) { t.remove(1, 2); }, {Delta::makeRetain(1), Delta::makeDelete(2)}},
            {"format",
             [](YText &t) {
        t.format(2, 3, attrs({{"bold", Any(true)}}));
             },
             {Delta::makeRetain(2), Delta::makeRetain(3, attrs({{"bold", Any(true)}}))}},
                            };
    // Each case starts from its own document holding "hello", so positions do not depend on
    // earlier cases.
    for (const Case &c : cases) {
        YDoc doc;
        auto text = doc.get<YText>(QStringLiteral("t"), [] { return std::make_shared<YText>(); });
        text->insert(0, QStringLiteral("hello"));
        DeltaList delta;
        text->deepEventHandler() = [&](AbstractType &, const YDeepEventArgs &args) {
            auto *event = dynamic_cast<YTextEvent *>(args.events.front().get());
            // A failed assertion here leaves only the handler; `delta` then stays empty and the
            // comparison after the edit fails as well.
            ASSERT_NE(event, nullptr);
            delta = event->delta();
            EXPECT_EQ(&event->delta(), &event->delta());
        };
        c.change(*text);
        EXPECT_EQ(delta, c.expected) << c.name;
    }
}

TEST(EventTest, DeletedNestedTextGetsNoEvent)
{
    Blocks b(1);
    int textEvents = 0;
    b.texts[0]->eventHandler() = [&](AbstractType &, const YEventArgs &) { ++textEvents; };
    int rootEvents = 0;
    b.root->eventHandler() = [&](AbstractType &, const YEventArgs &) { ++rootEvents; };
    // The text is changed and then its block is removed in the same transaction. The text's change
    // is dropped because its holder is gone, while the root still reports the removal once.
    b.doc.transact([&](Transaction &) {
        b.texts[0]->insert(0, QStringLiteral("x"));
        b.root->remove(0, 1);
    });
    EXPECT_EQ(textEvents, 0);
    EXPECT_EQ(rootEvents, 1);
}
