/*
 * Checks how items and their contents behave when they are integrated, split, merged, deleted and
 * collected. The ordering tests describe items of other clients by hand, pass them through
 * integrateRemote into the root text of a fresh YDoc and compare the resulting string. Other tests
 * edit through the shared types and then look at the item chain or at the struct store, which they
 * reach through CrdtTestAccess. The rest work on contents, items and GC structs that belong to no
 * document, so links and deleted marks are set by hand there.
 */
#include "chain_dump.h"
#include "crdt/crdt_test_access.h"
#include "crdt/structs/item.h"
#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"
#include "crdt/utils/y_doc.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace crdt;
using crdt::test::chainDump;

namespace {

// An item as another replica created it: its id, origins and content.
struct RemoteItem
{
    // Id of the first unit; the text takes one clock per UTF-16 unit from here on, so "abc" at
    // clock 0 covers clocks 0 to 2.
    ID id;
    // Unit directly to the left when the text was typed, or nothing at the start of the sequence;
    // rightOrigin is the same for the right side.
    OptID origin;
    OptID rightOrigin;
    QString text;
};

// Integrates a remote item the way an update reader would: neighbours
// taken from the origins, then the conflict scan decides.
void integrateRemote(YDoc &doc, YText &text, const RemoteItem &r)
{
    doc.transact([&](Transaction &tr) {
        Item *left = nullptr;
        Item *right = nullptr;
        if (r.origin) {
            // The origin must end an item: split right after it.
            left = static_cast<Item *>(CrdtTestAccess::store(doc).getItem(*r.origin));
            // getItem finds the item that contains the id, which may go on past it. With "abc" at
            // clocks 0 to 2 and an origin at clock 1, lastId is clock 2, so asking for a clean
            // start at clock 2 cuts the item into "ab" and "c". The second lookup then yields the
            // part that ends at the origin. The origin must already be in the store, as the result
            // is used at once.
            if (left->lastId() != *r.origin) {
                CrdtTestAccess::store(doc).getItemCleanStart(tr, ID(r.origin->client, r.origin->clock + 1));
                left = static_cast<Item *>(CrdtTestAccess::store(doc).getItem(*r.origin));
            }
        }
        // The right neighbour has to begin at its origin, so one clean start is enough and no
        // second lookup follows.
        if (r.rightOrigin)
            right = static_cast<Item *>(CrdtTestAccess::store(doc).getItemCleanStart(tr, *r.rightOrigin));
        // The origins go in beside the neighbours because the neighbours only say where the scan
        // starts, while the origins are what every replica compares.
        auto item = Item::create(r.id, left, r.origin, right, r.rightOrigin, &text, std::nullopt,
                                 ContentString(r.text));
        Item::integrate(tr, std::move(item));
    });
}

std::shared_ptr<YText> rootText(YDoc &doc)
{
    return doc.get<YText>(QStringLiteral("t"), [] { return std::make_shared<YText>(); });
}

} // namespace

// Items with equal origins are ordered by client, so 3, 5 and 9 give "c", "e", "i" in whichever
// order they arrive. "C" names "c" as its origin and must stay directly behind it, ahead of the
// other clients' text, which makes "cCei".
TEST(ItemTest, ConcurrentInsertsConvergeWithLowerClientLeft)
{
    // Three clients type at the same place; then one types after its own text.
    const std::vector<RemoteItem> items = {
        {ID(5, 0), std::nullopt, std::nullopt, QStringLiteral("e")},
        {ID(3, 0), std::nullopt, std::nullopt, QStringLiteral("c")},
        {ID(9, 0), std::nullopt, std::nullopt, QStringLiteral("i")},
        {ID(3, 1), ID(3, 0), std::nullopt, QStringLiteral("C")},
    };
    // Has to start sorted: next_permutation returns false once it wraps round to ascending order,
    // so any other start would skip permutations.
    std::vector<size_t> order = {0, 1, 2, 3};
    QString expected;
    int permutations = 0;
    // The continue below jumps to the loop condition, so a skipped order still advances to the
    // next one. Of the 24 orders, half have index 3 before index 1, which leaves the 12 counted at
    // the end.
    do {
        // Causality: client 3's second item needs its first.
        if (std::find(order.begin(), order.end(), 3) < std::find(order.begin(), order.end(), 1))
            continue;
        YDoc doc;
        // Differs from the clients 3, 5 and 9 whose items arrive.
        doc.clientId = 100;
        auto text = rootText(doc);
        for (size_t i : order)
            integrateRemote(doc, *text, items[i]);
        // The first order tried supplies the reference for the others; the literal after the loop
        // then pins down which text they agreed on.
        if (expected.isEmpty())
            expected = text->toString();
        EXPECT_EQ(text->toString(), expected);
        ++permutations;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(expected, QStringLiteral("cCei"));
    EXPECT_EQ(permutations, 12);
}

// Both remote items sit between "a" (clock 0) and "b" (clock 1). Whichever comes first splits the
// "ab" item, and the second finds the gap already occupied, so the conflict scan must place client
// 2 left of client 4 either way.
TEST(ItemTest, SameOriginsInsertBetweenExistingText)
{
    for (bool lowFirst : {true, false}) {
        YDoc doc;
        doc.clientId = 1;
        auto text = rootText(doc);
        text->insert(0, QStringLiteral("ab"));
        const RemoteItem low{ID(2, 0), ID(1, 0), ID(1, 1), QStringLiteral("x")};
        const RemoteItem high{ID(4, 0), ID(1, 0), ID(1, 1), QStringLiteral("y")};
        integrateRemote(doc, *text, lowFirst ? low : high);
        integrateRemote(doc, *text, lowFirst ? high : low);
        EXPECT_EQ(text->toString(), QStringLiteral("axyb"));
    }
}

TEST(ItemTest, SplitStringNeverLeavesHalfASurrogatePair)
{
    // The four UTF-8 bytes become one surrogate pair, so the string has 4 units and offset 3 falls
    // inside the pair. Each half is replaced by U+FFFD, which keeps the lengths at 3 and 1;
    // dropping a half instead would shift the clocks of what follows.
    ContentString content(QString(QStringLiteral("ab") + QString::fromUtf8("\xF0\x9F\x98\x80")));
    auto right = content.splice(3);
    EXPECT_EQ(content.text, QString(QStringLiteral("ab") + QChar(0xFFFD)));
    EXPECT_EQ(std::get<ContentString>(right).text, QString(QChar(0xFFFD)));

    ContentAny any({Any(1), Any(2), Any(3), Any(4), Any(5)});
    auto rest = any.splice(2);
    EXPECT_EQ(any.values, (AnyList{Any(1), Any(2)}));
    EXPECT_EQ(std::get<ContentAny>(rest).values, (AnyList{Any(3), Any(4), Any(5)}));
    // Only a count is stored, so the split is arithmetic: 5 becomes 2 and 3.
    ContentDeleted del(5);
    auto delRight = del.splice(2);
    EXPECT_EQ(del.count, 2);
    EXPECT_EQ(ContentRef(delRight).length(), 3);
    // An embed is a single unit with no inner offset to split at.
    ContentEmbed embed(Any(1));
    EXPECT_THROW(embed.splice(1), std::logic_error);
}

TEST(ItemTest, LastIdAndFlags)
{
    // Four units from clock 10 end at 10 + 4 - 1 = 13. A format mark also takes up a clock, but it
    // is not countable and so adds nothing to the visible length.
    const auto item = Item::create(ID(3, 10), nullptr, std::nullopt, nullptr, std::nullopt, nullptr, std::nullopt,
                                   ContentString(QStringLiteral("abcd")));
    EXPECT_EQ(item->lastId(), ID(3, 13));
    EXPECT_TRUE(item->countable());
    const auto format = Item::create(ID(3, 20), nullptr, std::nullopt, nullptr, std::nullopt, nullptr, std::nullopt,
                                     ContentFormat(QStringLiteral("bold"), Any(true)));
    EXPECT_FALSE(format->countable());
    EXPECT_EQ(format->lastId(), ID(3, 20));
}

TEST(ItemTest, IdsAndOriginsOfEveryWidthReadBack)
{
    // Both values need more than 32 bits, one as a client and one as a clock.
    const qint64 wideClient = qint64(1) << 40;
    const qint64 wideClock = qint64(1) << 33;
    struct Case
    {
        ID id;
        OptID origin;
        OptID rightOrigin;
        // Expected flag: true as soon as one origin names another client or has a clock above 32
        // bits. The width of the item's own client does not matter.
        bool wideOrigins;
    };
    // For example, a wide client whose origins are its own at clocks 4 and 9 stays narrow, while
    // client 3 with an origin at clock 2^33 - 1 is wide although the client matches. In the third
    // case the origin still fits, yet the three units run past 32 bits, so lastId must not wrap.
    const Case cases[] = {
        {ID(3, 10), ID(3, 9), ID(3, 20), false},
        {ID(3, 10), std::nullopt, std::nullopt, false},
        {ID(0xFFFFFFFF, 0xFFFFFFFF), ID(0xFFFFFFFF, 0xFFFFFFFE), std::nullopt, false},
        {ID(3, 10), ID(4, 9), std::nullopt, true},
        {ID(3, 10), std::nullopt, ID(4, 0), true},
        {ID(wideClient, 5), ID(wideClient, 4), ID(wideClient, 9), false},
        {ID(3, wideClock), ID(3, wideClock - 1), std::nullopt, true},
        {ID(wideClient, wideClock), ID(7, 1), ID(wideClient, wideClock + 8), true},
    };
    for (const Case &c : cases) {
        const auto item = Item::create(c.id, nullptr, c.origin, nullptr, c.rightOrigin, nullptr, std::nullopt,
                                       ContentString(QStringLiteral("abc")));
        const std::string name = c.id.toString().toStdString();
        EXPECT_EQ(item->id(), c.id) << name;
        EXPECT_EQ(item->origin(), c.origin) << name;
        EXPECT_EQ(item->rightOrigin(), c.rightOrigin) << name;
        EXPECT_EQ(item->lastId(), ID(c.id.client, c.id.clock + 2)) << name;
        EXPECT_EQ(bool(item->info & Item::WideOrigins), c.wideOrigins) << name;
    }

    // An item of a wide client splits where another client's item follows
    // into it, and its parts merge again with what it types next.
    YDoc doc;
    doc.clientId = 1;
    auto text = rootText(doc);
    // "abc" covers clocks 0 to 2. The "x" after clock 1 cuts it into "ab" and "c", and "d" at
    // clock 3 continues "c", so the lookup of clock 2 below finds "cd" with length 2. Its origin
    // is clock 1, the last unit of the left part, set by the split.
    integrateRemote(doc, *text, {ID(wideClient, 0), std::nullopt, std::nullopt, QStringLiteral("abc")});
    integrateRemote(doc, *text, {ID(7, 0), ID(wideClient, 1), std::nullopt, QStringLiteral("x")});
    integrateRemote(doc, *text, {ID(wideClient, 3), ID(wideClient, 2), std::nullopt, QStringLiteral("d")});
    EXPECT_EQ(text->toString(), QStringLiteral("abxcd"));
    const auto *right = CrdtTestAccess::store(doc).getItem(ID(wideClient, 2));
    ASSERT_TRUE(right && right->isItem());
    EXPECT_EQ(right->id(), ID(wideClient, 2));
    EXPECT_EQ(right->length, 2u);
    EXPECT_EQ(static_cast<const Item *>(right)->origin(), ID(wideClient, 1));
}

TEST(ItemTest, TypingMergesAndDeletedNeverMergesWithLive)
{
    YDoc doc;
    doc.clientId = 1;
    auto text = rootText(doc);
    // Three separate insertions have consecutive clocks and each follows the one before, so they
    // end as one struct.
    text->insert(0, QStringLiteral("a"));
    text->insert(1, QStringLiteral("b"));
    text->insert(2, QStringLiteral("c"));
    EXPECT_EQ(chainDump(*text), QStringLiteral("\"abc\""));
    EXPECT_EQ(CrdtTestAccess::store(doc).structs(1)->size(), 1u);
    // Removing the middle unit splits the run in three, and the deleted part can join neither live
    // neighbour.
    text->remove(1, 1);
    EXPECT_EQ(chainDump(*text), QStringLiteral("\"a\" ~{1} \"c\""));
    EXPECT_EQ(CrdtTestAccess::store(doc).structs(1)->size(), 3u);
}

TEST(ItemTest, KeyedItemsReplaceAndDeleteFormerValue)
{
    YDoc doc;
    doc.clientId = 10;
    auto map = doc.get<YMap>(QStringLiteral("m"), [] { return std::make_shared<YMap>(); });
    map->set(QStringLiteral("k"), Any(1));
    Item *first = map->map.value(QStringLiteral("k"));
    map->set(QStringLiteral("k"), Any(2));
    Item *second = map->map.value(QStringLiteral("k"));
    EXPECT_NE(first, second);
    EXPECT_EQ(map->get(QStringLiteral("k")), Any(2));
    // An item integrated left of the current value (a concurrent older write
    // from a lower client) loses at once.
    doc.transact([&](Transaction &tr) {
        // With no origins on either side it competes with client 10's first value, and the lower
        // client goes left. The rightmost item of a key is the current value, so this one is
        // deleted while it is being integrated. The check is made before the transaction ends, so
        // later cleanup cannot be what marked it.
        auto item = Item::create(ID(2, 0), nullptr, std::nullopt, nullptr, std::nullopt, map.get(), QStringLiteral("k"),
                                 ContentAny(AnyList{Any(99)}));
        Item *placed = Item::integrate(tr, std::move(item));
        EXPECT_TRUE(placed->deleted());
    });
    EXPECT_EQ(map->get(QStringLiteral("k")), Any(2));
}

TEST(ItemTest, IntegratingIntoDeletedTypeDeletesAtOnce)
{
    YDoc doc;
    auto arr = doc.getArray();
    auto inner = std::make_shared<YArray>();
    arr->insert(0, {Any(inner)});
    // Removal and insertion share one transaction, so the insertion meets a parent that is already
    // deleted. The new item still joins the chain, but must not count towards the length.
    doc.transact([&](Transaction &tr) {
        arr->remove(0, 1);
        inner->insertGenerics(tr, 0, {Any(1)});
        EXPECT_TRUE(inner->start->deleted());
        EXPECT_EQ(inner->length, 0);
    });
}

TEST(ItemTest, DeletingTwiceRecordsOnce)
{
    YDoc doc;
    auto arr = doc.getArray();
    arr->insert(0, {Any(1)});
    doc.transact([&](Transaction &tr) {
        // The second call must change nothing: one client with one range is recorded, and the
        // length drops from 1 to 0 and not to -1.
        arr->start->deleteItem(tr);
        arr->start->deleteItem(tr);
        EXPECT_EQ(tr.deleteSet.clients.size(), 1);
        EXPECT_EQ(tr.deleteSet.clients.begin()->second.size(), 1u);
    });
    EXPECT_EQ(arr->length, 0);
}

TEST(ItemTest, CollectingALiveItemFails)
{
    YDoc doc;
    auto arr = doc.getArray();
    arr->insert(0, {Any(1)});
    try {
        arr->start->gc(CrdtTestAccess::store(doc), false);
        // Reached only if gc does not throw. Only a deleted item may be collected.
        FAIL();
    } catch (const std::logic_error &e) {
        EXPECT_STREQ(e.what(), "invalid operation.");
    }
}

// Any-content keeps one value inline and longer runs in a list; a split at
// every offset and the merge back give the same values.
TEST(ItemTest, AnyContentSplitsAndMergesBackAtEveryOffset)
{
    const std::vector<AnyList> runs = {
        {Any(1), Any(2)},
        {Any(QStringLiteral("a")), Any(), Any(3)},
        {Any(true), Any(2.5), Any(QStringLiteral("x")), Any(AnyList{Any(1)})},
        // Lists and maps as values, at either end of a run.
        {Any(AnyList{Any(1), Any(2)}), Any(AnyList{}), Any(AnyList{Any(3)})},
        {Any(AnyMap()), Any(AnyList{Any(AnyList{Any(4)})}), Any(QStringLiteral("y"))},
    };
    for (const AnyList &run : runs) {
        // Offsets run from 1 to size - 1, so neither part is empty. At the first and last offset
        // one part is a single value; if that value is a list, as in the fourth run, it must not
        // be read back as a run of its elements.
        for (size_t at = 1; at < run.size(); ++at) {
            SCOPED_TRACE(at);
            ContentAny left(run);
            auto right = left.splice(qint64(at));
            EXPECT_EQ(left.values, AnyList(run.begin(), run.begin() + qsizetype(at)));
            EXPECT_EQ(left.length(), qint64(at));
            EXPECT_EQ(std::get<ContentAny>(right).values, AnyList(run.begin() + qsizetype(at), run.end()));
            EXPECT_EQ(left.getContent().size(), at);
            ASSERT_TRUE(left.mergeWith(std::get<ContentAny>(right)));
            EXPECT_EQ(left.values, run);
            EXPECT_EQ(left.getContent(), run);
            EXPECT_EQ(ContentRef(left.copy()).getContent(), run);
        }
    }
    // A single value that is itself a list is one value, not a run of its elements.
    const Any pair(AnyList{Any(1), Any(2)});
    ContentAny list(pair);
    EXPECT_EQ(list.length(), 1);
    EXPECT_EQ(list.getContent(), (AnyList{pair}));
    // Merging turns the single value into a run of two, the pair and 3. Splitting at 1 must give
    // back the pair whole, not its first element.
    ASSERT_TRUE(list.mergeWith(ContentAny(Any(3))));
    EXPECT_EQ(list.getContent(), (AnyList{pair, Any(3)}));
    const auto rest = list.splice(1);
    EXPECT_EQ(list.getContent(), (AnyList{pair}));
    EXPECT_EQ(std::get<ContentAny>(rest).getContent(), (AnyList{Any(3)}));
    EXPECT_EQ(ContentAny(AnyList{pair}).getContent(), (AnyList{pair}));
    EXPECT_EQ(ContentAny(AnyList{}).length(), 0);
    ContentAny one({Any(7)});
    EXPECT_EQ(one.length(), 1);
    ASSERT_TRUE(one.mergeWith(ContentAny(AnyList{Any(8)})));
    EXPECT_EQ(one.values, (AnyList{Any(7), Any(8)}));
}

// A struct's run is at most AbstractStruct::kMaxLength units: neighbours
// whose sum would pass it stay two structs, and a longer run is refused.
TEST(ItemTest, RunsStopAtTheLongestLength)
{
    constexpr qint64 kMax = AbstractStruct::kMaxLength;
    struct Case
    {
        qint64 left;
        qint64 right;
        bool merges;
    };
    // The sums are kMax, kMax + 1, kMax + 1 and 7, so the limit itself is still allowed and one
    // unit more is not.
    for (const Case &c : {Case{kMax - 1, 1, true}, Case{kMax - 1, 2, false}, Case{kMax, 1, false}, Case{3, 4, true}}) {
        SCOPED_TRACE(QStringLiteral("%1 + %2").arg(c.left).arg(c.right).toStdString());
        GC leftGc(ID(1, 0), c.left);
        // Starts at the clock where the left struct ends, so nothing but the length can prevent
        // the merge.
        GC rightGc(ID(1, c.left), c.right);
        EXPECT_EQ(leftGc.mergeWith(&rightGc), c.merges);
        EXPECT_EQ(qint64(leftGc.length), c.merges ? c.left + c.right : c.left);

        // Deleted content holds just a count, so a run of kMax units needs no memory for its
        // values.
        auto left = Item::create(ID(1, 0), nullptr, std::nullopt, nullptr, std::nullopt, nullptr, std::nullopt,
                                 ContentDeleted(c.left));
        auto right = Item::create(ID(1, c.left), left.get(), left->lastId(), nullptr, std::nullopt, nullptr,
                                  std::nullopt, ContentDeleted(c.right));
        // These items were never integrated, so the test sets up what a merge looks for: the same
        // deleted state, a right link, and an origin equal to the left item's last id.
        left->markDeleted();
        right->markDeleted();
        left->right = right.get();
        EXPECT_EQ(left->mergeWith(right.get()), c.merges);
        EXPECT_EQ(qint64(left->length), c.merges ? c.left + c.right : c.left);
        // The item and its content each keep a length, and the two must agree whether or not the
        // merge took place.
        EXPECT_EQ(left->content()->length(), left->length);
    }
    EXPECT_THROW(GC(ID(1, 0), kMax + 1), std::length_error);
    EXPECT_THROW(Item::create(ID(1, 0), nullptr, std::nullopt, nullptr, std::nullopt, nullptr, std::nullopt,
                              ContentDeleted(kMax + 1)),
                 std::length_error);
}
