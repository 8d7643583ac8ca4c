/*
 * Exercises delete sets alone (sorting, merging, lookup, encoding) and then whole transactions on
 * a YDoc: callback order during cleanup, collection of deleted content, update writing and what a
 * finished transaction leaves behind. The transaction tests build a document, register observers,
 * run edits and compare what the observers recorded. Observers capture locals by reference, and
 * the address of a local serves as the key they are registered under. An edit made outside
 * transact runs in a transaction of its own, so setup edits come before the registration whenever
 * they must stay out of the recording.
 */
#include "chain_dump.h"
#include "crdt/crdt_test_access.h"
#include "crdt/encoding/update_encoder_v2.h"
#include "crdt/structs/item.h"
#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"
#include "crdt/utils/y_doc.h"
#include "crdt/utils/y_event.h"

#include <gtest/gtest.h>

using namespace crdt;
using crdt::test::chainDump;

namespace {

// Copies the ranges out, so the result outlives the transaction that owned the set. A client
// without an entry gives an empty vector, which lets callers compare without a separate null
// check.
std::vector<DeleteItem> rangesOf(const DeleteSet &ds, qint64 client)
{
    const auto *r = ds.clients.find(client);
    return r ? *r : std::vector<DeleteItem>();
}

} // namespace

TEST(DeleteSetTest, SortAndMergeTable)
{
    struct Case
    {
        std::vector<DeleteItem> in;
        std::vector<DeleteItem> out;
    };
    // Ranges are {clock, length}. {5,3} covers clocks 5 to 7 and {8,2} covers 8 and 9, so they
    // touch and become {5,5}. {3,2} lies inside {1,10}, so the result keeps the larger end instead
    // of adding lengths. In the last row 1, 2-3 and 4-5 join to {1,5}, while 9 stays apart because
    // 6 to 8 are missing.
    const std::vector<Case> cases = {
        {{{5, 3}, {8, 2}}, {{5, 5}}},
        {{{10, 2}, {1, 3}}, {{1, 3}, {10, 2}}},
        {{{1, 10}, {3, 2}}, {{1, 10}}},
        {{{4, 2}, {1, 1}, {2, 2}, {9, 1}}, {{1, 5}, {9, 1}}},
    };
    for (const Case &c : cases) {
        DeleteSet ds;
        for (const DeleteItem &d : c.in)
            ds.add(1, d.clock, d.length);
        ds.sortAndMergeDeleteSet();
        EXPECT_EQ(rangesOf(ds, 1), c.out);
    }
    EXPECT_EQ((DeleteItem{5, 3}).toString(), QStringLiteral("{\"clock\":5,\"length\":3}"));
}

TEST(DeleteSetTest, MembershipAndMerge)
{
    DeleteSet a;
    a.add(1, 5, 3);
    a.add(2, 0, 1);
    a.sortAndMergeDeleteSet();
    // The end of a range is exclusive: {5,3} contains 5 and 7 but not 8. Client 3 has no ranges in
    // this set, and that reads as not deleted.
    EXPECT_TRUE(a.isDeleted(ID(1, 5)));
    EXPECT_TRUE(a.isDeleted(ID(1, 7)));
    EXPECT_FALSE(a.isDeleted(ID(1, 8)));
    EXPECT_FALSE(a.isDeleted(ID(3, 0)));
    DeleteSet b;
    b.add(1, 8, 2);
    b.add(3, 4, 1);
    // For client 1, {5,3} from the first set and {8,2} from the second meet at clock 8 and come
    // out as {5,5}, with no extra sort call on the result. Clients present in just one input are
    // carried over, hence three clients.
    DeleteSet merged = DeleteSet::merge({&a, &b});
    EXPECT_EQ(rangesOf(merged, 1), (std::vector<DeleteItem>{{5, 5}}));
    EXPECT_EQ(rangesOf(merged, 3), (std::vector<DeleteItem>{{4, 1}}));
    EXPECT_EQ(merged.clients.size(), 3);
}

TEST(DeleteSetTest, EncodingVectors)
{
    DeleteSet ds;
    ds.add(7, 3, 2);
    ds.add(7, 10, 1);
    ds.add(300, 0, 4);
    // A later range is written as its distance from the end of the previous one, so ranges have to
    // be in ascending clock order before write is called.
    ds.sortAndMergeDeleteSet();
    ByteArrayOutputStream rest;
    DSEncoderV2 encoder(rest);
    ds.write(encoder);
    // 2 clients; client 7: 2 ranges (3,len 2) (10,len 1 → clock diff 10-5=5);
    // client 300 (0xAC 0x02): 1 range (0, len 4).
    // clang-format off
    EXPECT_EQ(rest.toByteArray(),
              QByteArray::fromHex("02" "07" "02" "03" "01" "05" "00" "ac02" "01" "00" "03"));
    // clang-format on
    DeleteSet bad;
    // Lengths are written minus one (2 becomes 01, 4 becomes 03), which leaves no way to express a
    // length of zero. The encoder throws for it.
    bad.add(1, 0, 0);
    ByteArrayOutputStream rest2;
    DSEncoderV2 encoder2(rest2);
    EXPECT_THROW(bad.write(encoder2), std::invalid_argument);
}

TEST(TransactionTest, DeletingAdjacentRangesLeavesOneRange)
{
    YDoc doc;
    // The client id is fixed because the observer asks for the ranges of client 1 by number.
    doc.clientId = 1;
    auto text = doc.get<YText>(QStringLiteral("t"), [] { return std::make_shared<YText>(); });
    text->insert(0, QStringLiteral("0123456789"));
    std::vector<DeleteItem> recorded;
    CrdtTestAccess::onAfterTransaction(doc).set(&recorded,
                                                [&](Transaction &tr) { recorded = rangesOf(tr.deleteSet, 1); });
    doc.transact([&](Transaction &) {
        // The second index counts what is left after the first removal. The first call deletes the
        // characters with clocks 5 to 7, and index 5 then holds the one with clock 8, so the
        // second deletes 8 and 9. The two ranges are already joined when the after-transaction
        // observer reads them.
        text->remove(5, 3);
        text->remove(5, 2);
    });
    EXPECT_EQ(recorded, (std::vector<DeleteItem>{{5, 5}}));
    EXPECT_EQ(text->toString(), QStringLiteral("01234"));
}

TEST(TransactionTest, CleanupOrderOfCallbacks)
{
    YDoc doc;
    auto arr = doc.getArray();
    auto map = std::make_shared<YMap>();
    // Inserted before the observers are registered, so this transaction adds nothing to the
    // recorded calls.
    arr->insert(0, {Any(map)});
    std::vector<std::string> calls;
    CrdtTestAccess::onBeforeObserverCalls(doc).set(&calls, [&](Transaction &) { calls.push_back("beforeObservers"); });
    CrdtTestAccess::onAfterTransaction(doc).set(&calls, [&](Transaction &) { calls.push_back("afterTransaction"); });
    CrdtTestAccess::afterAllTransactions(doc).set(&calls,
                                                  [&](std::vector<Transaction *> &) { calls.push_back("afterAll"); });
    CrdtTestAccess::beforeAllTransactions(doc).set(&calls, [&] { calls.push_back("beforeAll"); });
    arr->eventHandler() = [&](AbstractType &, const YEventArgs &) { calls.push_back("array"); };
    map->eventHandler() = [&](AbstractType &, const YEventArgs &) { calls.push_back("map"); };
    // The number of events goes into the recorded string. It is 2 here because the array's deep
    // handler gets the nested map's event as well as its own.
    arr->deepEventHandler() = [&](AbstractType &, const YDeepEventArgs &args) {
        calls.push_back("arrayDeep:" + std::to_string(args.events.size()));
    };
    map->deepEventHandler() = [&](AbstractType &, const YDeepEventArgs &) { calls.push_back("mapDeep"); };
    doc.transact([&](Transaction &) {
        map->set(QStringLiteral("a"), Any(1));
        arr->insert(1, {Any(2)});
    });
    // Plain handlers run before the after-transaction callback and deep handlers after it. The
    // callback for the whole batch comes last.
    EXPECT_EQ(calls, (std::vector<std::string>{"beforeAll", "beforeObservers", "map", "array", "afterTransaction",
                                               "mapDeep", "arrayDeep:2", "afterAll"}));
}

TEST(TransactionTest, HandlerTransactionIsCleanedUpAfterwards)
{
    YDoc doc;
    auto arr = doc.getArray();
    std::vector<std::string> calls;
    int events = 0;
    arr->eventHandler() = [&](AbstractType &, const YEventArgs &) {
        ++events;
        // The insertion inside the handler raises another event on the same array. Without this
        // guard each call would open a further transaction and the chain would not end.
        if (events == 1) {
            doc.transact([&](Transaction &tr) {
                // An empty origin shows that the inner transact opened a transaction of its own
                // and did not join the one named "first".
                calls.push_back(tr.origin.isNone() ? "second" : "?");
                arr->insert(0, {Any(0)});
            });
            calls.push_back("handler returns");
        }
    };
    CrdtTestAccess::onAfterTransaction(doc).set(&calls, [&](Transaction &tr) {
        calls.push_back(tr.origin == Origin::text(QStringLiteral("first")) ? "after first" : "after second");
    });
    doc.transact([&](Transaction &) { arr->insert(0, {Any(1)}); }, Origin::text(QStringLiteral("first")));
    // The inner body runs at once, inside the handler, but its cleanup is queued: the after
    // callback of the first transaction still precedes that of the second.
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "handler returns", "after first", "after second"}));
    EXPECT_EQ(events, 2);
    // Both insertions go to index 0, so the later value 0 ends up in front of 1.
    EXPECT_EQ(arr->toJsonList(), (AnyList{Any(0), Any(1)}));
    EXPECT_TRUE(CrdtTestAccess::pendingCleanups(doc).empty());
}

TEST(TransactionTest, HandlerErrorReachesCallerAfterCleanup)
{
    YDoc doc;
    doc.clientId = 1;
    auto text = doc.get<YText>(QStringLiteral("t"), [] { return std::make_shared<YText>(); });
    // Written before the throwing handler is set, so only the removal below triggers it.
    text->insert(0, QStringLiteral("abc"));
    text->eventHandler() = [](AbstractType &, const YEventArgs &) { throw std::runtime_error("handler"); };
    bool afterAll = false;
    CrdtTestAccess::afterAllTransactions(doc).set(&afterAll, [&](std::vector<Transaction *> &) { afterAll = true; });
    // The handler's exception is held until cleanup has finished and then reaches the caller of
    // remove. The checks below show that the final callback ran and that no transaction stayed
    // queued.
    EXPECT_THROW(text->remove(0, 3), std::runtime_error);
    EXPECT_TRUE(afterAll);
    EXPECT_TRUE(CrdtTestAccess::pendingCleanups(doc).empty());
    // Collection still ran: the deleted run lost its text.
    EXPECT_EQ(chainDump(*text), QStringLiteral("~{3}"));
}

TEST(TransactionTest, CollectionRespectsGcOptionAndKeep)
{
    for (bool gc : {true, false}) {
        YDocOptions opts;
        opts.gc = gc;
        YDoc doc(opts);
        auto text = doc.get<YText>(QStringLiteral("t"), [] { return std::make_shared<YText>(); });
        text->insert(0, QStringLiteral("abc"));
        text->remove(0, 3);
        // With collection on, the deleted run shrinks to a placeholder that still counts 3 clocks.
        // With it off, the item is marked deleted but keeps its text.
        EXPECT_EQ(chainDump(*text), gc ? QStringLiteral("~{3}") : QStringLiteral("~\"abc\""));
    }
    YDoc doc;
    auto text = doc.get<YText>(QStringLiteral("t"), [] { return std::make_shared<YText>(); });
    text->insert(0, QStringLiteral("abc"));
    // The flag has to be set before the removal, because collection happens in the cleanup of that
    // same transaction. This document uses default options, under which an unflagged item would
    // lose its text.
    text->start->setKeep(true);
    text->remove(0, 3);
    EXPECT_EQ(chainDump(*text), QStringLiteral("~\"abc\""));
}

TEST(TransactionTest, NestedTypeCreatedInTransactionIsNotRecorded)
{
    YDoc doc;
    auto arr = doc.getArray();
    std::vector<AbstractType *> changed;
    CrdtTestAccess::onAfterTransaction(doc).set(&changed, [&](Transaction &tr) {
        changed.clear();
        for (auto &e : tr.changedTypes)
            changed.push_back(e.first);
    });
    doc.transact([&](Transaction &) {
        // The map is created, inserted and written within one transaction. Only the array is
        // reported as changed, since the map itself is new and its content arrives with the
        // insertion.
        auto map = std::make_shared<YMap>();
        arr->insert(0, {Any(map)});
        map->set(QStringLiteral("x"), Any(1));
    });
    EXPECT_EQ(changed, (std::vector<AbstractType *>{arr.get()}));
}

TEST(TransactionTest, ReadOnlyTransactionWritesNoUpdate)
{
    YDoc doc;
    auto arr = doc.getArray();
    int updates = 0;
    CrdtTestAccess::updateV2(doc).set(&updates, [&](const QByteArray &, const Origin &, Transaction &) { ++updates; });
    // Starts as true so that the false checked below must come from the call.
    bool wrote = true;
    doc.transact([&](Transaction &tr) {
        ByteArrayOutputStream rest;
        UpdateEncoderV2 encoder(rest);
        // The transaction is still open here, so its after state is filled in by hand from the
        // store before an update is requested.
        tr.afterState = CrdtTestAccess::store(doc).getStateVector();
        wrote = Transaction::writeUpdateMessageFromTransaction(tr, encoder);
    });
    EXPECT_FALSE(wrote);
    EXPECT_EQ(updates, 0);
    arr->insert(0, {Any(1)});
    EXPECT_EQ(updates, 1);
}

TEST(TransactionTest, GcOfDeletedNestedTypeDropsItsItems)
{
    YDoc doc;
    doc.clientId = 1;
    auto arr = doc.getArray();
    auto block = std::make_shared<YMap>();
    auto text = std::make_shared<YText>();
    text->insert(0, QStringLiteral("hello"));
    // The tree is built from the inside out while detached. The single insertion into the array
    // brings the map and the text into the document with it.
    block->set(QStringLiteral("text"), Any(text));
    arr->insert(0, {Any(block)});
    ASSERT_EQ(text->toString(), QStringLiteral("hello"));
    arr->remove(0, 1);
    // The holding items are gone; the types the caller still holds stay safe to read.
    EXPECT_TRUE(block->collected);
    // Collecting the array's item also clears the links of the types nested in it, so reads
    // through the pointers held here find an empty type and not freed items.
    EXPECT_EQ(block->item, nullptr);
    EXPECT_EQ(text->start, nullptr);
    EXPECT_EQ(text->toString(), QString());
    EXPECT_TRUE(block->typeMapEnumerateValues().isEmpty());
    // Client 1 made all the edits in this document, so its list holds all the structs there are.
    for (const auto &s : *CrdtTestAccess::store(doc).structs(1))
        EXPECT_TRUE(s->deleted());
    arr->insert(0, {Any(1)});
    EXPECT_EQ(arr->toJsonList(), (AnyList{Any(1)}));
}

TEST(TransactionTest, TypesOutliveTheirDocumentSafely)
{
    auto text = std::make_shared<YText>(QStringLiteral("scratch"));
    auto map = std::make_shared<YMap>();
    {
        YDoc scratch;
        // The outer scope keeps shared ownership of both types while the document dies at the end
        // of the inner block. Their document and item pointers must be cleared by then, or the
        // reads below would follow dangling pointers.
        map->set(QStringLiteral("text"), Any(text));
        scratch.getArray()->insert(0, {Any(map)});
        EXPECT_EQ(text->toString(), QStringLiteral("scratch"));
    }
    EXPECT_EQ(text->doc, nullptr);
    EXPECT_EQ(text->start, nullptr);
    EXPECT_EQ(text->toString(), QString());
    EXPECT_TRUE(map->get(QStringLiteral("text")).isNull());
}

// A document reuses finished transactions; each must start with nothing of the last.
TEST(TransactionTest, NextTransactionStartsWithoutTheLastOnesChanges)
{
    YDoc doc;
    doc.clientId = 1;
    auto text = doc.get<YText>(QStringLiteral("t"), [] { return std::make_shared<YText>(); });
    auto map = doc.get<YMap>(QStringLiteral("m"), [] { return std::make_shared<YMap>(); });
    // Uses clocks 0 to 2 of client 1 and runs before the observer is registered, so the recorded
    // clocks start at 3 and this edit is not in the list.
    text->insert(0, QStringLiteral("abc"));
    struct Seen
    {
        bool deleted = false;
        qsizetype changedTypes = 0;
        qsizetype parentTypes = 0;
        qint64 before = 0;
        qint64 after = 0;
        bool hasOrigin = false;
    };
    std::vector<Seen> seen;
    doc.observeAfterTransaction(&seen, [&](Transaction &tr) {
        seen.push_back({!tr.deleteSet.isEmpty(), tr.changedTypes.size(), tr.changedParentTypes.size(),
                        tr.beforeClock(1), tr.afterState.value(1), !tr.origin.isNone()});
    });
    doc.transact([&](Transaction &) { text->remove(0, 2); }, Origin::text(QStringLiteral("first")));
    doc.transact([&](Transaction &) { map->set(QStringLiteral("k"), Any(1)); });
    // An empty transaction still reaches the observer, and its counts must be zero although the
    // one before it changed a map.
    doc.transact([&](Transaction &) {});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].deleted);
    EXPECT_TRUE(seen[0].hasOrigin);
    EXPECT_EQ(seen[0].changedTypes, 1);
    EXPECT_FALSE(seen[1].deleted);
    EXPECT_FALSE(seen[1].hasOrigin);
    EXPECT_EQ(seen[1].changedTypes, 1);
    // The map is a root type with no item, so the walk up the parents records the map alone.
    EXPECT_EQ(seen[1].parentTypes, 1);
    // Deleting uses up no clock: after the removal the client still stands at 3. The map write
    // takes clock 3 and moves it to 4.
    EXPECT_EQ(seen[1].before, 3);
    EXPECT_EQ(seen[1].after, 4);
    EXPECT_EQ(seen[2].changedTypes, 0);
    EXPECT_EQ(seen[2].parentTypes, 0);
    EXPECT_EQ(seen[2].before, 4);
    EXPECT_EQ(seen[2].after, 4);
    EXPECT_TRUE(doc.unobserveAfterTransaction(&seen));
    // The key is already gone, so a second removal reports false and changes nothing.
    EXPECT_FALSE(doc.unobserveAfterTransaction(&seen));
    text->insert(0, QStringLiteral("x"));
    EXPECT_EQ(seen.size(), 3u);
}

TEST(TransactionTest, UpdateObserverCanBeRemoved)
{
    YDoc doc;
    auto arr = doc.getArray();
    int updates = 0;
    doc.observeUpdateV2(&updates, [&](const QByteArray &, const Origin &, Transaction &) { ++updates; });
    arr->insert(0, {Any(1)});
    EXPECT_TRUE(doc.unobserveUpdateV2(&updates));
    arr->insert(0, {Any(2)});
    EXPECT_EQ(updates, 1);
}
