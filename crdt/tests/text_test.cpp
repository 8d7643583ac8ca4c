/*
 * Checks YText at two levels: the chain of items it keeps, including format markers and deleted
 * items, and the text or delta a reader gets from it. Formatting lives in zero-length markers
 * between the text items, so an edit has to place, keep or delete markers as well as characters.
 * Later tests cover texts edited before they belong to a document, whose edits are queued and
 * replayed when they join, and the cached edit position, which is trusted only for a matching
 * epoch.
 */
#include "chain_dump.h"
#include "crdt/crdt_test_access.h"
#include "crdt/structs/item.h"
#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"
#include "crdt/utils/y_doc.h"

#include <gtest/gtest.h>

using namespace crdt;
using crdt::test::attrs;
using crdt::test::chainDump;

namespace {

class YTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        doc.clientId = 1;
        text = doc.get<YText>(QStringLiteral("t"), [] { return std::make_shared<YText>(); });
    }
    // In the dump, [key=value] is a live format marker, quoted text is a live item and ~{n} stands
    // for n deleted units.
    QString dump() const { return chainDump(*text); }

    YDoc doc;
    std::shared_ptr<YText> text;
};

Attributes bold()
{
    return attrs({{"bold", Any(true)}});
}

} // namespace

TEST_F(YTextTest, InsertWithAttributesWrapsInFormats)
{
    text->insert(0, QStringLiteral("abc"), bold());
    EXPECT_EQ(dump(), QStringLiteral("[bold=true] \"abc\" [bold=null]"));
    EXPECT_EQ(text->toDelta(), (DeltaList{Delta::makeInsert(Any("abc"), bold())}));
    // The markers take part in the chain but add nothing to the length, so indexes count content
    // alone.
    EXPECT_EQ(text->length, 3);
}

TEST_F(YTextTest, InsertPositionsAroundABoldRun)
{
    struct Case
    {
        qint64 index;
        std::optional<Attributes> attributes;
        QString chain;
    };
    // No attributes at all means the new text takes over the format at its position; an empty set
    // means explicitly plain. Inside the run, plain text therefore needs the bold closed before it
    // and opened again after it. At index 3, the end of the run, the first kind goes before the
    // closing marker and the second after it.
    const std::vector<Case> cases = {
        {1, std::nullopt, QStringLiteral("[bold=true] \"a\" \"x\" \"bc\" [bold=null]")},
        {1, Attributes(), QStringLiteral("[bold=true] \"a\" [bold=null] \"x\" [bold=true] \"bc\" [bold=null]")},
        {3, std::nullopt, QStringLiteral("[bold=true] \"abc\" \"x\" [bold=null]")},
        {3, Attributes(), QStringLiteral("[bold=true] \"abc\" [bold=null] \"x\"")},
    };
    for (const Case &c : cases) {
        YDoc d;
        d.clientId = 1;
        auto t = d.get<YText>(QStringLiteral("t"), [] { return std::make_shared<YText>(); });
        t->insert(0, QStringLiteral("abc"), bold());
        t->insert(c.index, QStringLiteral("x"), c.attributes);
        EXPECT_EQ(chainDump(*t), c.chain) << c.index;
    }
}

TEST_F(YTextTest, FormatAndUnformat)
{
    text->insert(0, QStringLiteral("abcdef"));
    text->format(0, 3, bold());
    EXPECT_EQ(dump(), QStringLiteral("[bold=true] \"abc\" [bold=null] \"def\""));
    text->format(0, 3, attrs({{"bold", Any()}}));
    // Removing bold deletes the opening marker, shown as ~{1}, and puts a [bold=true] in front of
    // the old closing one. That pair encloses no text, so the delta is a single plain run.
    EXPECT_EQ(dump(), QStringLiteral("~{1} \"abc\" [bold=true] [bold=null] \"def\""));
    EXPECT_EQ(text->toDelta(), (DeltaList{Delta::makeInsert(Any("abcdef"))}));
}

TEST_F(YTextTest, FormatPastTheEnd)
{
    text->insert(0, QStringLiteral("abc"));
    // Two units past the end: one newline carries the format.
    text->format(1, 4, bold());
    EXPECT_EQ(text->toString(), QStringLiteral("abc\n"));
    EXPECT_EQ(text->toDelta(), (DeltaList{Delta::makeInsert(Any("a")), Delta::makeInsert(Any("bc\n"), bold())}));

    YDoc d;
    auto t = d.get<YText>(QStringLiteral("t"), [] { return std::make_shared<YText>(); });
    t->insert(0, QStringLiteral("abc"));
    // Exactly one unit past the end adds no empty item.
    t->format(1, 3, bold());
    EXPECT_EQ(chainDump(*t), QStringLiteral("\"a\" [bold=true] \"bc\" [bold=null]"));
    // Splitting an item exactly at its edge could leave an empty one behind, so the chain is
    // walked to rule that out.
    for (const Item *i = t->start; i; i = i->right)
        EXPECT_GE(i->length, 1);
    // At the end there is nothing to format.
    t->format(3, 2, attrs({{"italic", Any(true)}}));
    EXPECT_EQ(t->toString(), QStringLiteral("abc"));
    // A start beyond the end is accepted and leaves the text as it was.
    t->format(9, 2, attrs({{"italic", Any(true)}}));
    EXPECT_EQ(t->toString(), QStringLiteral("abc"));
}

TEST_F(YTextTest, DeletingAWholeRunRemovesItsFormats)
{
    text->insert(0, QStringLiteral("abc"), bold());
    text->insert(3, QStringLiteral("def"), Attributes());
    text->remove(0, 3);
    // The five deleted units are the opening marker, three characters and the closing marker. Left
    // live, the markers would pile up around nothing.
    EXPECT_EQ(dump(), QStringLiteral("~{5} \"def\""));
    EXPECT_EQ(text->toDelta(), (DeltaList{Delta::makeInsert(Any("def"))}));
    // The count is cut to what is left: only "ef" follows index 1, so two units go, not ten. The
    // same holds for an empty text below.
    text->remove(1, 10);
    EXPECT_EQ(text->toString(), QStringLiteral("d"));
    YDoc d;
    auto empty = d.get<YText>(QStringLiteral("t"), [] { return std::make_shared<YText>(); });
    empty->remove(0, 3);
    EXPECT_EQ(empty->length, 0);
}

TEST_F(YTextTest, CleanupFormattingGapCountsDeletedFormats)
{
    text->insert(0, QStringLiteral("abc"), bold());
    text->insert(3, QStringLiteral("def"), Attributes());
    doc.transact([&](Transaction &tr) {
        Item *open = text->start;
        Item *run = open->right;
        Item *close = run->right;
        // Deleting the item directly, not through remove, leaves both markers live, so the cleanup
        // called next has something to find.
        run->deleteItem(tr);
        // With the run gone, bold is opened and closed around nothing. The result counts the
        // markers deleted, here both.
        EXPECT_EQ(CrdtTestAccess::cleanupFormattingGap(*text, tr, open, close, Attributes(), bold()), 2);
        EXPECT_TRUE(open->deleted());
        EXPECT_TRUE(close->deleted());
    });
}

TEST_F(YTextTest, ApplyDeltaAndJoinedToDelta)
{
    text->applyDelta({Delta::makeInsert(Any("a"), bold()), Delta::makeInsert(Any("b"))});
    EXPECT_EQ(text->toDelta(), (DeltaList{Delta::makeInsert(Any("a"), bold()), Delta::makeInsert(Any("b"))}));
    // Typed character by character: still one run per attribute set.
    text->insert(2, QStringLiteral("c"));
    text->insert(3, QStringLiteral("d"));
    // Bold text put before the bold "a" reads as one run with it, although they are separate
    // inserts: toDelta joins neighbours whose attributes are equal.
    text->insert(0, QStringLiteral("z"), bold());
    EXPECT_EQ(text->toDelta(), (DeltaList{Delta::makeInsert(Any("za"), bold()), Delta::makeInsert(Any("bcd"))}));
    // Applying a delta starts at position 0 every time.
    YDoc d;
    auto t = d.get<YText>(QStringLiteral("t"), [] { return std::make_shared<YText>(); });
    t->applyDelta({Delta::makeInsert(Any("second"))});
    t->applyDelta({Delta::makeInsert(Any("first "))});
    EXPECT_EQ(t->toString(), QStringLiteral("first second"));
    // Retain skips "first ", delete removes the six units of "second", and the empty insert adds
    // nothing.
    t->applyDelta({Delta::makeRetain(6), Delta::makeDelete(6), Delta::makeInsert(Any(""))});
    EXPECT_EQ(t->toString(), QStringLiteral("first "));
}

TEST_F(YTextTest, EmbedsCountOneAndCarryOnlyGivenAttributes)
{
    text->insert(0, QStringLiteral("ab"), bold());
    AnyMap formula;
    formula.set(QStringLiteral("itemType"), Any("formula"));
    formula.set(QStringLiteral("text"), Any("x^2"));
    // Unlike text inserted without attributes, an embed doesn't take over the bold around it. It
    // counts one in the length but is left out of toString.
    text->insertEmbed(1, Any(formula));
    EXPECT_EQ(text->length, 3);
    EXPECT_EQ(text->toString(), QStringLiteral("ab"));
    EXPECT_EQ(text->toDelta(), (DeltaList{Delta::makeInsert(Any("a"), bold()), Delta::makeInsert(Any(formula)),
                                          Delta::makeInsert(Any("b"), bold())}));
}

TEST_F(YTextTest, IndexesCountUtf16Units)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    text->insert(0, QString(QStringLiteral("中") + emoji + QStringLiteral("文")));
    // The middle character is a surrogate pair, so the units are 1 + 2 + 1 = 4, and removing it
    // takes a length of 2 from index 1.
    EXPECT_EQ(text->length, 4);
    text->remove(1, 2);
    EXPECT_EQ(text->toString(), QStringLiteral("中文"));
}

TEST(YTextDetachedTest, QueuedEditsReplayOnIntegration)
{
    YDoc doc;
    auto root = doc.getArray();
    auto block = std::make_shared<YMap>();
    auto text = std::make_shared<YText>();
    // A text outside a document has no chain to edit, so its edits are queued in order. The insert
    // and the first format are kept; the two edits of length zero are dropped at once, which
    // leaves two entries.
    text->insert(0, QStringLiteral("hi"), attrs({{"italic", Any(true)}}));
    text->format(0, 1, bold());
    text->format(0, 0, bold());
    text->remove(0, 0);
    EXPECT_EQ(CrdtTestAccess::pending(*text).size(), 2u);
    // Reading before the text joins gives nothing, because queued edits aren't applied yet.
    EXPECT_TRUE(text->toDelta().empty());
    block->set(QStringLiteral("text"), Any(text));
    // Inserting the block brings the nested text into the document too, and that replays the
    // queue: "hi" in italic first, then bold on the "h".
    root->insert(0, {Any(block)});
    EXPECT_TRUE(CrdtTestAccess::pending(*text).empty());
    EXPECT_EQ(text->toDelta(),
              (DeltaList{Delta::makeInsert(Any("h"), attrs({{"italic", Any(true)}, {"bold", Any(true)}})),
                         Delta::makeInsert(Any("i"), attrs({{"italic", Any(true)}}))}));
    YText initial(QStringLiteral("start"));
    EXPECT_EQ(CrdtTestAccess::pending(initial).size(), 1u);
}

// A text remembers the position of its last edit by the epoch it was taken
// in. The epoch is 32 bits, so the cache must be dropped when it wraps:
// else an epoch that comes round again would bring a stale index back.
TEST_F(YTextTest, PositionCacheDoesNotOutliveAnEpochWrap)
{
    // The run without a wrap is the control: the same edits must end in the same text when the
    // epoch just counts on.
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap);
        YDoc d;
        d.clientId = 1;
        auto t = d.get<YText>(QStringLiteral("t"), [] { return std::make_shared<YText>(); });
        t->insert(0, QStringLiteral("ab"));
        // Another client's item, so the two never merge.
        d.clientId = 2;
        t->insert(2, QStringLiteral("cd"));
        t->insert(4, QStringLiteral("e"));
        const quint32 cached = t->epoch();
        // "ab" goes without a position search, so the cache still says "cd" starts at 2.
        d.transact([&](Transaction &tr) { t->start->deleteItem(tr); });
        ASSERT_EQ(t->toString(), QStringLiteral("cde"));
        if (wrap) {
            // One bump from the highest value wraps the counter, which must drop the cache.
            // Setting the old epoch back then makes a surviving cache look current.
            CrdtTestAccess::setEpoch(*t, 0xFFFFFFFFu);
            t->bumpEpoch();
            // As if the counter had come all the way round.
            CrdtTestAccess::setEpoch(*t, cached);
        }
        // The text is now "cde", so index 3 is its end. A stale entry placing "cd" at 2 would put
        // the insert one unit into it and give "cXde".
        t->insert(3, QStringLiteral("X"));
        EXPECT_EQ(t->toString(), QStringLiteral("cdeX"));
    }
}

// A paste makes many texts filled before they join the document: once
// joined they keep no side record, and only a text edited in place counts
// epochs for its position cache.
TEST_F(YTextTest, TextsFilledBeforeJoiningKeepNoExtras)
{
    YDoc d;
    d.clientId = 1;
    auto list = d.get<YArray>(QStringLiteral("a"), [] { return std::make_shared<YArray>(); });
    auto filled = std::make_shared<YText>();
    filled->insert(0, QStringLiteral("abc"));
    filled->insert(1, QStringLiteral("X"), bold());
    list->insert(0, {Any(filled)});
    EXPECT_EQ(filled->toString(), QStringLiteral("aXbc"));
    // The queue is side data needed only until the text joins, so replaying it must leave none
    // behind. The first edit made in place, below, creates the record again for the cache.
    EXPECT_FALSE(CrdtTestAccess::keepsExtras(*filled));
    filled->insert(4, QStringLiteral("d"));
    EXPECT_TRUE(CrdtTestAccess::keepsExtras(*filled));
    const quint32 before = filled->epoch();
    filled->insert(5, QStringLiteral("e"));
    filled->insert(0, QStringLiteral("0"));
    // Inserting at the front shifts what follows, so positions remembered under the earlier epoch
    // must no longer match.
    EXPECT_NE(filled->epoch(), before);
    EXPECT_EQ(filled->toString(), QStringLiteral("0aXbcde"));

    // So does a map given its entries first.
    auto map = std::make_shared<YMap>();
    map->set(QStringLiteral("type"), Any(QStringLiteral("text")));
    map->set(QStringLiteral("level"), Any(qint64(2)));
    map->remove(QStringLiteral("level"));
    // Setting and then removing "level" before joining leaves just "type" waiting, so the removed
    // key never reaches the document.
    EXPECT_EQ(map->prelimSize(), 1);
    list->insert(1, {Any(map)});
    EXPECT_EQ(map->get(QStringLiteral("type")).toString(), QStringLiteral("text"));
    EXPECT_FALSE(map->containsKey(QStringLiteral("level")));
    EXPECT_EQ(map->prelimSize(), 0);
    EXPECT_FALSE(CrdtTestAccess::keepsExtras(*map));
}
