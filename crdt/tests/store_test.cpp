/*
 * Exercises struct ids, the per-client struct store and transaction handling by editing small
 * documents and then looking at what the store holds. An edit made through YText or YArray becomes
 * structs filed under the document's clientId, each covering a run of consecutive clocks, and
 * CrdtTestAccess opens the store, the listener tables and the pending cleanups to the checks.
 * Tests that name exact ids set clientId before the first edit, because a fresh document picks its
 * own. Calls that split structs need a Transaction, so their checks run inside transact; once it
 * ends, cleanup may merge the pieces again.
 */
#include "crdt/crdt_test_access.h"
#include "crdt/structs/item.h"
#include "crdt/types/y_array.h"
#include "crdt/types/y_text.h"
#include "crdt/utils/y_doc.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace crdt;

namespace {

// Turns a failure into text so that a test can compare the exact message. The closing marker
// differs from the messages the tests expect, so a call that wrongly succeeds fails the comparison
// too. Only exceptions derived from std::exception are caught.
std::string errorOf(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const std::exception &e) {
        return e.what();
    }
    return "<no error>";
}

} // namespace

TEST(IdTest, TextEqualityAndHash)
{
    EXPECT_EQ(ID(5, 12).toString(), QStringLiteral("{client:5,clock:12}"));
    EXPECT_EQ(ID::create(1, 2), ID(1, 2));
    EXPECT_NE(ID(1, 2), ID(2, 1));
    // Client 0 with clock 0 is a real id, so an absent id must be kept apart from it and can't be
    // encoded as zeros.
    EXPECT_NE(OptID(ID(0, 0)), OptID());
    EXPECT_EQ(qHash(ID(3, 4)), qHash(ID(3, 4)));
}

TEST(YDocTest, FreshDocumentDefaults)
{
    YDoc a;
    YDoc b;
    EXPECT_GE(a.clientId, 0);
    EXPECT_LT(a.clientId, 2147483647LL);
    EXPECT_TRUE(a.docOptions.gc);
    EXPECT_FALSE(a.docOptions.autoLoad);
    const QUuid guid(a.docOptions.guid);
    EXPECT_FALSE(guid.isNull());
    EXPECT_EQ(guid.version(), QUuid::Random);
    EXPECT_NE(a.docOptions.guid, b.docOptions.guid);
    EXPECT_TRUE(a.meta().isNull());
}

TEST(YDocTest, GetArrayReturnsTheSameBoundArray)
{
    YDoc doc;
    auto a1 = doc.getArray();
    auto a2 = doc.getArray();
    EXPECT_EQ(a1.get(), a2.get());
    EXPECT_EQ(a1->length, 0);
    EXPECT_EQ(a1->doc, &doc);
    // The root key is found from the array's identity, so an array the document doesn't hold has
    // no key and the lookup throws, as the detached one below shows.
    EXPECT_EQ(doc.findRootTypeKey(a1.get()), QStringLiteral("blocks"));
    YArray detached;
    EXPECT_THROW(doc.findRootTypeKey(&detached), std::exception);
}

TEST(YDocTest, TypedGetTakesOverPlaceholder)
{
    YDoc doc;
    auto placeholder = doc.get<AbstractType>(QStringLiteral("x"), [] { return std::make_shared<AbstractType>(); });
    // Fill the placeholder through the list and key operations of the base.
    doc.transact([&](Transaction &tr) {
        placeholder->typeMapSet(tr, QStringLiteral("k"), Any(1));
        // The list item must start at the client's next free clock, which getState returns. The
        // map entry set just before has already moved that clock on, so a fixed 0 would collide
        // with it.
        auto item = Item::create(ID(doc.clientId, CrdtTestAccess::store(doc).getState(doc.clientId)), nullptr,
                                 std::nullopt, nullptr, std::nullopt, placeholder.get(), std::nullopt,
                                 ContentAny(AnyList{Any(7), Any(8)}));
        Item::integrate(tr, std::move(item));
    });
    auto arr = doc.get<YArray>(QStringLiteral("x"), [] { return std::make_shared<YArray>(); });
    // Asking for the same key with a concrete type makes a new object that replaces the
    // placeholder in the root table. Code still holding the old pointer would no longer see the
    // document's type.
    ASSERT_NE(static_cast<AbstractType *>(arr.get()), placeholder.get());
    EXPECT_EQ(CrdtTestAccess::rootTypes(doc).value(QStringLiteral("x")).get(), arr.get());
    EXPECT_EQ(arr->length, 2);
    EXPECT_EQ(arr->toJsonList(), (AnyList{Any(7), Any(8)}));
    EXPECT_EQ(arr->tryTypeMapGet(QStringLiteral("k")), Any(1));
    // The items are moved, not copied, so their parent pointers have to be redirected, both along
    // the list and in the key map. One left behind would still point at the placeholder.
    EXPECT_EQ(arr->start->parent, arr.get());
    EXPECT_EQ(arr->map.value(QStringLiteral("k"))->parent, arr.get());
    EXPECT_EQ(arr->doc, &doc);
}

TEST(StructStoreTest, StateAndStateVector)
{
    YDoc doc;
    doc.clientId = 7;
    EXPECT_EQ(CrdtTestAccess::store(doc).getState(7), 0);
    auto text = doc.get<YText>(QStringLiteral("t"), [] { return std::make_shared<YText>(); });
    text->insert(0, QStringLiteral("hello"));
    // Five characters take clocks 0 to 4, and the state is the next free clock: 5. A client with
    // no structs reports 0, as checked above.
    EXPECT_EQ(CrdtTestAccess::store(doc).getState(7), 5);
    StateVector sv = CrdtTestAccess::store(doc).getStateVector();
    EXPECT_EQ(sv.size(), 1);
    EXPECT_EQ(sv.value(7), 5);
}

TEST(StructStoreTest, LookupFailures)
{
    YDoc doc;
    doc.clientId = 3;
    auto text = doc.get<YText>(QStringLiteral("t"), [] { return std::make_shared<YText>(); });
    text->insert(0, QStringLiteral("abcdefgh"));
    // Both lookups fail, but differently: client 3 exists with clocks 0 to 7, so clock 10 lies
    // past its end, while client 9 has no struct list at all.
    EXPECT_EQ(errorOf([&] { CrdtTestAccess::store(doc).getItem(ID(3, 10)); }), "Unexpected");
    EXPECT_EQ(errorOf([&] { CrdtTestAccess::store(doc).getItem(ID(9, 0)); }), "No structs for client: 9");
    // The next struct of client 3 must begin at clock 8. One starting at 12 would leave 8 to 11
    // uncovered, and a search by clock relies on a list without gaps.
    auto extra = std::make_unique<GC>(ID(3, 12), 1);
    EXPECT_EQ(errorOf([&] { CrdtTestAccess::store(doc).addStruct(std::move(extra)); }), "Unexpected");
}

TEST(StructStoreTest, FindIndexOverManyStructs)
{
    StructList list;
    qint64 clock = 0;
    // The lengths put the structs at clocks 0, 1, 4, 6, 11 and 12. Clock 10 therefore falls in
    // index 3, which covers 6 to 10, and 16 is the first clock past the end.
    for (qint64 len : {1, 3, 2, 5, 1, 4}) {
        list.push_back(std::make_unique<GC>(ID(1, clock), len));
        clock += len;
    }
    // clock → index
    const std::vector<std::pair<qint64, qsizetype>> cases = {{0, 0}, {1, 1},  {3, 1},  {4, 2},  {5, 2},
                                                             {6, 3}, {10, 3}, {11, 4}, {12, 5}, {15, 5}};
    for (const auto &[c, index] : cases)
        EXPECT_EQ(StructStore::findIndexSS(list, c), index) << "clock " << c;
    EXPECT_THROW(StructStore::findIndexSS(list, 16), std::runtime_error);
    StructList single;
    single.push_back(std::make_unique<GC>(ID(1, 0), 1));
    EXPECT_EQ(StructStore::findIndexSS(single, 0), 0);
    EXPECT_THROW(StructStore::findIndexSS(single, 5), std::runtime_error);
}

TEST(StructStoreTest, CleanStartSplitsAnItem)
{
    YDoc doc;
    doc.clientId = 1;
    auto text = doc.get<YText>(QStringLiteral("t"), [] { return std::make_shared<YText>(); });
    text->insert(0, QStringLiteral("0123456789"));
    ASSERT_EQ(CrdtTestAccess::store(doc).structs(1)->size(), 1u);
    doc.transact([&](Transaction &tr) {
        // Cutting at clock 3 leaves clocks 0 to 2 on the left and 3 to 9 on the right, hence
        // lengths 3 and 7. The returned struct is the right half, linked both ways with its
        // neighbour.
        AbstractStruct *right = CrdtTestAccess::store(doc).getItemCleanStart(tr, ID(1, 3));
        EXPECT_EQ(right->id(), ID(1, 3));
        EXPECT_EQ(right->length, 7);
        const StructList &list = *CrdtTestAccess::store(doc).structs(1);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0]->length, 3);
        EXPECT_EQ(static_cast<Item *>(list[0])->right, right);
        EXPECT_EQ(static_cast<Item *>(right)->left, list[0]);
        // The right half names the last unit of the left half as its origin, here clock 2, as if
        // it had been typed straight after it.
        EXPECT_EQ(static_cast<Item *>(right)->origin(), OptID(ID(1, 2)));
    });
    // The cleanup merges the untouched halves back into one item.
    EXPECT_EQ(CrdtTestAccess::store(doc).structs(1)->size(), 1u);
    EXPECT_EQ(text->toString(), QStringLiteral("0123456789"));
}

TEST(StructStoreTest, IterateStructsSplitsAtBothEnds)
{
    YDoc doc;
    doc.clientId = 1;
    auto text = doc.get<YText>(QStringLiteral("t"), [] { return std::make_shared<YText>(); });
    text->insert(0, QStringLiteral("0123456789"));
    doc.transact([&](Transaction &tr) {
        std::vector<std::pair<qint64, qint64>> seen;
        // Start 2 with length 5 covers clocks 2 to 6. The item is cut at 2 and at 7, giving three
        // structs, and the callback sees just the middle one.
        CrdtTestAccess::store(doc).iterateStructs(tr, *CrdtTestAccess::store(doc).structs(1), 2, 5,
                                                  [&](AbstractStruct *s) {
            seen.emplace_back(s->id().clock, s->length);
        });
        EXPECT_EQ(seen, (std::vector<std::pair<qint64, qint64>>{{2, 5}}));
        EXPECT_EQ(CrdtTestAccess::store(doc).structs(1)->size(), 3u);
        seen.clear();
        // A length of zero visits nothing, even though a struct begins at the given clock.
        CrdtTestAccess::store(doc).iterateStructs(tr, *CrdtTestAccess::store(doc).structs(1), 0, 0,
                                                  [&](AbstractStruct *s) {
            seen.emplace_back(s->id().clock, s->length);
        });
        EXPECT_TRUE(seen.empty());
    });
}

TEST(YDocTest, NestedTransactJoinsAndErrorsStillCleanUp)
{
    YDoc doc;
    auto arr = doc.getArray();
    int before = 0;
    // The address of the counter serves as the owner key under which the callback is registered.
    CrdtTestAccess::onBeforeTransaction(doc).set(&before, [&](Transaction &) { ++before; });
    doc.transact([&](Transaction &outer) {
        // A nested call gets the outer transaction itself, so the origin it passes has no
        // transaction of its own to go to.
        doc.transact([&](Transaction &inner) { EXPECT_EQ(&outer, &inner); }, Origin::text(QStringLiteral("ignored")));
        arr->insert(0, {Any(1)});
    });
    EXPECT_EQ(before, 1);
    // Throwing ends the transaction but doesn't roll it back: the 2 inserted before the throw
    // stays in front of the earlier 1. Cleanup must still run, or the document would keep a
    // current transaction that later edits would join.
    EXPECT_THROW(doc.transact([&](Transaction &) {
        arr->insert(0, {Any(2)});
        throw std::runtime_error("boom");
    }),
                 std::runtime_error);
    EXPECT_TRUE(CrdtTestAccess::pendingCleanups(doc).empty());
    EXPECT_EQ(CrdtTestAccess::currentTransaction(doc), nullptr);
    EXPECT_EQ(arr->toJsonList(), (AnyList{Any(2), Any(1)}));
}

TEST(YDocTest, ListenerTableRejectsChangesWhileCalling)
{
    YDoc doc;
    int owner1 = 0;
    int owner2 = 0;
    // The callback registers a second owner while the table is being called. The resulting
    // exception travels out of the edit that triggered the call, here the insert.
    CrdtTestAccess::onAfterTransaction(doc).set(
        &owner1, [&](Transaction &) { CrdtTestAccess::onAfterTransaction(doc).set(&owner2, [](Transaction &) {}); });
    auto arr = doc.getArray();
    EXPECT_THROW(arr->insert(0, {Any(1)}), std::runtime_error);
    // Replacing an owner's callback is not such a change.
    YDoc other;
    int calls = 0;
    // The first insert runs this callback, which counts 1 and puts a plain counter in its place;
    // the second insert runs that one, making 2.
    CrdtTestAccess::onAfterTransaction(other).set(&owner1, [&](Transaction &) {
        ++calls;
        CrdtTestAccess::onAfterTransaction(other).set(&owner1, [&](Transaction &) { ++calls; });
    });
    other.getArray()->insert(0, {Any(1)});
    other.getArray()->insert(0, {Any(1)});
    EXPECT_EQ(calls, 2);
}
