/*
 * Tests the behaviour that the map, array and text types share: key writes and deletes, event
 * propagation, attachments, value comparison, handlers that change during a call, the key table at
 * different sizes and the sharing of short strings. Most tests write through the public calls and
 * then look at the items behind them, where each write to a key adds an item to the right of the
 * previous one. A map taken from the document is integrated at once, while one made with
 * make_shared holds its entries until it is inserted somewhere. Several tests depend on that
 * difference.
 */
#include "crdt/crdt_test_access.h"
#include "crdt/structs/item.h"
#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"
#include "crdt/utils/y_doc.h"
#include "crdt/utils/y_event.h"

#include <gtest/gtest.h>

using namespace crdt;

namespace {

std::shared_ptr<YMap> rootMap(YDoc &doc)
{
    return doc.get<YMap>(QStringLiteral("m"), [] { return std::make_shared<YMap>(); });
}

// Keeps the iteration order of the map, so comparing the result checks the order of the keys as
// well as their presence.
QStringList keysOf(const AnyMap &m)
{
    QStringList keys;
    for (const auto &e : m)
        keys << e.first;
    return keys;
}

} // namespace

TEST(TypeBaseTest, WritingAKeyTwiceInOneTransaction)
{
    YDoc doc;
    auto map = rootMap(doc);
    doc.transact([&](Transaction &tr) {
        map->typeMapSet(tr, QStringLiteral("k"), Any(1));
        map->typeMapSet(tr, QStringLiteral("k"), Any(2));
    });
    // The key table points at the newest item. The value it replaced is still linked on its left
    // and was deleted by the second write, although both happened in one transaction.
    Item *current = map->map.value(QStringLiteral("k"));
    EXPECT_FALSE(current->deleted());
    ASSERT_NE(current->left, nullptr);
    EXPECT_TRUE(current->left->deleted());
    EXPECT_EQ(map->tryTypeMapGet(QStringLiteral("k")), Any(2));
}

TEST(TypeBaseTest, DeletedKeyKeepsItsPlace)
{
    YDoc doc;
    auto map = rootMap(doc);
    map->set(QStringLiteral("a"), Any(1));
    map->set(QStringLiteral("b"), Any(2));
    // Removal marks the item as deleted but leaves the key in the table. Writing "a" again
    // therefore gives the order a, b and not b, a.
    map->remove(QStringLiteral("a"));
    EXPECT_TRUE(map->tryTypeMapGet(QStringLiteral("a")).isNull());
    EXPECT_EQ(keysOf(map->typeMapEnumerateValues()), QStringList{QStringLiteral("b")});
    // Removing a key that was never written finds no item and must leave the table unchanged.
    map->remove(QStringLiteral("never"));
    map->set(QStringLiteral("a"), Any(3));
    EXPECT_EQ(keysOf(map->typeMapEnumerateValues()), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(TypeBaseTest, NullValueIsStoredAndLive)
{
    YDoc doc;
    auto map = rootMap(doc);
    map->set(QStringLiteral("n"), Any());
    // tryTypeMapGet returns null both for a missing key and for a stored null. Only containsKey or
    // the enumeration tells the two apart.
    EXPECT_TRUE(map->containsKey(QStringLiteral("n")));
    EXPECT_TRUE(map->tryTypeMapGet(QStringLiteral("n")).isNull());
    AnyMap values = map->typeMapEnumerateValues();
    ASSERT_TRUE(values.contains(QStringLiteral("n")));
    EXPECT_TRUE(values.value(QStringLiteral("n")).isNull());
}

TEST(TypeBaseTest, ContentToJsonValueKeepsBareTypes)
{
    // A plain AbstractType is none of the map, text or array kinds, so the conversion runs through
    // all its casts and hands back the same value. The number returns at the first check.
    auto bare = std::make_shared<AbstractType>();
    const Any value(bare);
    EXPECT_EQ(AbstractType::contentToJsonValue(value), value);
    EXPECT_EQ(AbstractType::contentToJsonValue(Any(5)), Any(5));
}

TEST(TypeBaseTest, EventsReachEveryAncestor)
{
    YDoc doc;
    auto root = doc.getArray();
    auto level1 = std::make_shared<YMap>();
    auto level2 = std::make_shared<YArray>();
    auto level3 = std::make_shared<YMap>();
    // Nested from the inside out, so the last insertion integrates all levels in one transaction,
    // before the observer is registered.
    level2->insert(0, {Any(level3)});
    level1->set(QStringLiteral("rows"), Any(level2));
    root->insert(0, {Any(level1)});
    std::shared_ptr<YEvent> recorded;
    std::vector<AbstractType *> reached;
    CrdtTestAccess::onAfterTransaction(doc).set(&reached, [&](Transaction &tr) {
        for (auto &e : tr.changedParentTypes) {
            reached.push_back(e.first);
            EXPECT_EQ(e.second.size(), 1u);
            // The first type visited supplies the reference. The comparison after it proves that
            // the ancestors share one event object and do not get copies.
            if (!recorded)
                recorded = e.second.front();
            EXPECT_EQ(e.second.front(), recorded);
        }
    });
    level3->set(QStringLiteral("x"), Any(1));
    // The order runs from the changed map outwards to the root, the way the parent links are
    // walked.
    EXPECT_EQ(reached, (std::vector<AbstractType *>{level3.get(), level2.get(), level1.get(), root.get()}));
}

TEST(TypeBaseTest, AttachmentTableByOwner)
{
    YMap map;
    // Owners are told apart by address alone; the values of these integers are never read.
    int ownerA = 0;
    int ownerB = 0;
    EXPECT_EQ(map.attachment(&ownerA), nullptr);
    map.setAttachment(&ownerA, std::make_shared<QString>(QStringLiteral("block")));
    // The first owner takes the inline slot and this one goes into the linked list behind it, so
    // both storage places are covered.
    map.setAttachment(&ownerB, 42);
    ASSERT_NE(map.attachment(&ownerA), nullptr);
    // The cast must name the exact stored type; std::any_cast on a value throws std::bad_any_cast
    // for a different one.
    EXPECT_EQ(*std::any_cast<std::shared_ptr<QString>>(*map.attachment(&ownerA)), QStringLiteral("block"));
    EXPECT_EQ(std::any_cast<int>(*map.attachment(&ownerB)), 42);
    map.setAttachment(&ownerB, 7);
    EXPECT_EQ(std::any_cast<int>(*map.attachment(&ownerB)), 7);
    // Removing the owner in the slot moves the next node into it, so ownerB must still be found
    // with its value 7.
    EXPECT_TRUE(map.removeAttachment(&ownerA));
    EXPECT_EQ(map.attachment(&ownerA), nullptr);
    EXPECT_FALSE(map.removeAttachment(&ownerA));
    ASSERT_NE(map.attachment(&ownerB), nullptr);
    EXPECT_EQ(std::any_cast<int>(*map.attachment(&ownerB)), 7);
    // Either end of the owners' list goes, and a type can be attached to again.
    int ownerC = 0;
    // ownerB now sits in the slot. ownerC goes into the list and ownerA is put in front of it, so
    // removing ownerC takes the tail, removing ownerA takes the only node left, and removing
    // ownerB empties the slot.
    map.setAttachment(&ownerC, 3);
    map.setAttachment(&ownerA, 1);
    EXPECT_TRUE(map.removeAttachment(&ownerC));
    EXPECT_EQ(std::any_cast<int>(*map.attachment(&ownerA)), 1);
    EXPECT_EQ(std::any_cast<int>(*map.attachment(&ownerB)), 7);
    EXPECT_TRUE(map.removeAttachment(&ownerA));
    EXPECT_TRUE(map.removeAttachment(&ownerB));
    EXPECT_EQ(map.attachment(&ownerB), nullptr);
}

TEST(TypeBaseTest, AnyCompareByValueAndTypesByIdentity)
{
    AnyMap a;
    a.set(QStringLiteral("itemType"), Any("formula"));
    a.set(QStringLiteral("text"), Any("x^2"));
    AnyMap b = a;
    EXPECT_EQ(Any(a), Any(b));
    // Changing the copy must not show through in the original, which the comparison below relies
    // on.
    b.set(QStringLiteral("text"), Any("y"));
    EXPECT_NE(Any(a), Any(b));
    // Maps are held shared: a copy is equal, reads the same entries, and a
    // map compares with other kinds by kind.
    const Any held(a);
    const Any copy = held;
    EXPECT_EQ(copy, held);
    EXPECT_EQ(copy.map().value(QStringLiteral("text")), Any("x^2"));
    EXPECT_NE(Any(AnyMap()), Any());
    EXPECT_NE(Any(AnyMap()), Any(AnyList{}));
    EXPECT_EQ(Any(AnyMap()), Any(AnyMap()));
    // Integer and floating-point values are different kinds, so 1 and 1.0 are unequal here, unlike
    // in plain C++.
    EXPECT_NE(Any(1), Any(1.0));
    EXPECT_EQ(Any(AnyList{Any(1), Any("x")}), Any(AnyList{Any(1), Any("x")}));
    auto m1 = std::make_shared<YMap>();
    auto m2 = std::make_shared<YMap>();
    // Shared types compare by object: two empty maps are different values.
    EXPECT_EQ(Any(m1), Any(m1));
    EXPECT_NE(Any(m1), Any(m2));
}

// A handler may clear or replace itself while it runs: the running call
// finishes, and the next change reaches whatever is set then.
TEST(TypeBaseTest, HandlerReplacingItselfWhileRunning)
{
    YDoc doc;
    auto map = rootMap(doc);
    QStringList calls;
    map->eventHandler() = [&](AbstractType &t, const YEventArgs &) {
        calls << QStringLiteral("first");
        // Overwrites the handler that is running. The lines after this still execute because
        // invokeEventHandlers calls through a local taken before the call.
        t.eventHandler() = [&](AbstractType &self, const YEventArgs &) {
            calls << QStringLiteral("second");
            self.eventHandler() = nullptr;
            calls << QStringLiteral("second done");
        };
        calls << QStringLiteral("first done");
    };
    for (int i = 0; i < 3; ++i)
        map->set(QStringLiteral("k"), Any(i));
    // The first write runs the original handler, which installs the second. The next write runs
    // that one, which clears itself, and the third write reaches nobody.
    EXPECT_EQ(calls, (QStringList{"first", "first done", "second", "second done"}));
    EXPECT_FALSE(map->hasEventHandler());
    EXPECT_FALSE(map->observed());
}

// A map's key table is searched linearly while small and through an index
// past that; both must find the newest item of each key and keep the keys in
// the order they first appeared, across rewrites and deletes.
TEST(TypeBaseTest, KeyTableAcrossItsIndexThreshold)
{
    // Counts at the table's growth steps, each written into an integrated
    // map and into one filled before it joined the document.
    for (const bool prelim : {false, true})
        for (int count : {1, 3, 4, 5, 8, 9, 16, 17, 40}) {
            SCOPED_TRACE(QStringLiteral("%1 keys%2").arg(count).arg(prelim ? ", filled before" : "").toStdString());
            YDoc doc;
            std::shared_ptr<YMap> map = prelim ? std::make_shared<YMap>() : rootMap(doc);
            QStringList expectedKeys;
            for (int i = 0; i < count; ++i) {
                const QString key = QStringLiteral("key-%1").arg(i);
                map->set(key, Any(qint64(i)));
                expectedKeys << key;
            }
            // Until this insertion the entries exist only in the detached map; here they become
            // items, in one transaction.
            if (prelim)
                doc.getArray()->insert(0, {Any(map)});
            // Rewrite every other key, twice in one transaction, and delete every third.
            doc.transact([&](Transaction &) {
                // Each even key gets two new items, so its chain holds three, and the table must
                // end at the last of them.
                for (int i = 0; i < count; i += 2) {
                    map->set(QStringLiteral("key-%1").arg(i), Any(qint64(-i)));
                    map->set(QStringLiteral("key-%1").arg(i), Any(qint64(1000 + i)));
                }
            });
            for (int i = 0; i < count; i += 3)
                map->remove(QStringLiteral("key-%1").arg(i));
            // Deleted keys still count, since deletion leaves their entries in the table.
            EXPECT_EQ(map->map.size(), count);
            QStringList liveKeys;
            for (int i = 0; i < count; ++i) {
                const QString key = QStringLiteral("key-%1").arg(i);
                Item *item = map->map.value(key);
                ASSERT_NE(item, nullptr);
                EXPECT_EQ(*item->parentSub, key);
                // The newest item is the right end of its key's chain, even when it has been
                // deleted.
                EXPECT_EQ(item->right, nullptr);
                if (i % 3 == 0) {
                    EXPECT_FALSE(map->containsKey(key));
                    continue;
                }
                liveKeys << key;
                // Odd keys keep their first value and even ones hold the second rewrite: key-1
                // reads 1 and key-2 reads 1002. key-6 was rewritten too, but then deleted as a
                // multiple of three.
                EXPECT_EQ(map->get(key), Any(qint64(i % 2 == 0 ? 1000 + i : i)));
            }
            EXPECT_EQ(keysOf(map->toJsonMap()), liveKeys);
            EXPECT_EQ(map->map.value(QStringLiteral("missing")), nullptr);
            QStringList order;
            for (const auto entry : map->map)
                order << entry.first;
            // Unlike the JSON map above, the table itself lists deleted keys too, each at the
            // place where it first appeared.
            EXPECT_EQ(order, expectedKeys);
            // A copy of the table (a root type taken again as another kind) finds the same items.
            const ItemsByKey copy = map->map;
            QStringList copiedOrder;
            for (const auto entry : copy) {
                copiedOrder << entry.first;
                EXPECT_EQ(copy.value(entry.first), map->map.value(entry.first));
            }
            EXPECT_EQ(copiedOrder, expectedKeys);
        }
}

// Short string values of map keys share one copy of their characters per
// thread, up to a bound; longer ones and those past the bound keep their own.
// Every value reads back as written either way.
TEST(TypeBaseTest, MapStringValuesReadBackSharedOrNot)
{
    YDoc doc;
    auto root = doc.getArray();
    const QString longValue(40, QLatin1Char('x'));
    std::vector<std::shared_ptr<YMap>> maps;
    // 700 distinct values exceed the 512 entries that the table of shared strings holds, so later
    // maps store unshared ones. The value "text" enters with the first map, before the table is
    // full.
    for (int i = 0; i < 700; ++i) {
        auto map = std::make_shared<YMap>();
        // A fresh buffer each time, as a parser's strings are.
        map->set(QStringLiteral("type"), Any(QString::fromUtf8("text")));
        map->set(QStringLiteral("distinct"), Any(QStringLiteral("value-%1").arg(i)));
        // 40 characters are over the length limit for sharing, and building from raw characters
        // gives each map a buffer of its own.
        map->set(QStringLiteral("long"), Any(QString(longValue.constData(), longValue.size())));
        maps.push_back(map);
    }
    for (const auto &map : maps)
        root->insert(root->length, {Any(map)});
    // Kept only as an address to compare with; equal addresses prove that the characters are
    // shared and not merely equal.
    const QChar *sharedType = maps.front()->get(QStringLiteral("type")).stringRef().constData();
    for (int i = 0; i < int(maps.size()); ++i) {
        SCOPED_TRACE(i);
        const auto &map = maps[size_t(i)];
        EXPECT_EQ(map->get(QStringLiteral("type")), Any("text"));
        EXPECT_EQ(map->get(QStringLiteral("type")).stringRef().constData(), sharedType);
        EXPECT_EQ(map->get(QStringLiteral("distinct")), Any(QStringLiteral("value-%1").arg(i)));
        EXPECT_EQ(map->get(QStringLiteral("long")), Any(longValue));
        // The first map is skipped because it would be compared with itself.
        if (i > 0)
            EXPECT_NE(map->get(QStringLiteral("long")).stringRef().constData(),
                      maps.front()->get(QStringLiteral("long")).stringRef().constData());
    }
}
