// Plain typing grows the client's newest item in place while nothing observes
// the text; an observed text takes the general path. Both must leave the same
// structs and encode the same bytes.
#include "chain_dump.h"
#include "crdt/crdt_test_access.h"
#include "crdt/encoding/encoding_utils.h"
#include "crdt/encoding/update_encoder_v2.h"
#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"
#include "crdt/utils/delete_set.h"
#include "crdt/utils/y_doc.h"
#include "crdt/utils/y_event.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace crdt;
using crdt::test::attrs;
using crdt::test::chainDump;

namespace {

// The whole document as one update: every struct and the deleted ranges.
QByteArray encodeWhole(YDoc &doc)
{
    DeleteSet ds;
    for (const auto &entry : CrdtTestAccess::store(doc).structsByClient) {
        for (const auto *s : entry.second) {
            // Deleted structs still take up their clock range, so each adds its start clock and
            // length, and stays in the struct section too.
            if (s->deleted())
                ds.add(entry.first, s->id().clock, s->length);
        }
    }
    // Joins neighbouring ranges, so the bytes do not depend on how a deleted stretch is divided
    // into structs.
    ds.sortAndMergeDeleteSet();
    ByteArrayOutputStream rest;
    UpdateEncoderV2 encoder(rest);
    // An empty state vector stands for a receiver that has nothing, so structs are written from
    // clock 0. The deleted ranges have to come after the structs.
    EncodingUtils::writeClientsStructs(encoder, CrdtTestAccess::store(doc), StateVector());
    ds.write(encoder);
    return encoder.toArray();
}

// Lists a client's structs as clock+length with "~" for deleted ones: "0+2 2+1~" is two live units
// followed by one deleted. A client without structs gives an empty string.
QString structsOf(YDoc &doc, qint64 client)
{
    QStringList out;
    if (const StructList *list = CrdtTestAccess::store(doc).structs(client)) {
        for (const auto *s : *list)
            out << QStringLiteral("%1+%2%3").arg(s->id().clock).arg(s->length).arg(s->deleted() ? "~" : "");
    }
    return out.join(QLatin1Char(' '));
}

using Step = std::function<void(YText &)>;

// A document with one text, with or without a deep handler on it. The handler alone decides which
// path typing takes, so two replicas given the same steps differ in nothing else. The handler
// captures `this`, so an observed replica must not be copied or moved.
struct Replica
{
    explicit Replica(bool observed)
    {
        // Set before the first insert, and alike in all replicas, because the id goes into every
        // struct and into the encoded bytes.
        doc.clientId = 1;
        text = doc.get<YText>(QStringLiteral("t"), [] { return std::make_shared<YText>(); });
        if (observed)
            text->deepEventHandler() = [this](AbstractType &, const YDeepEventArgs &) { ++events; };
    }
    YDoc doc;
    std::shared_ptr<YText> text;
    int events = 0;
};

struct Script
{
    const char *name;
    // Each entry is one transaction of one or more steps.
    std::vector<std::vector<Step>> transactions;
};

// Keeps only the pointer until the step runs, so `s` must outlive the step; the string literals in
// the scripts do.
Step ins(qint64 at, const char *s)
{
    return [at, s](YText &t) { t.insert(at, QString::fromUtf8(s)); };
}
Step insBold(qint64 at, const char *s)
{
    return [at, s](YText &t) { t.insert(at, QString::fromUtf8(s), attrs({{"bold", Any(true)}})); };
}
Step del(qint64 at, qint64 n)
{
    return [at, n](YText &t) { t.remove(at, n); };
}
Step bold(qint64 at, qint64 n)
{
    return [at, n](YText &t) { t.format(at, n, attrs({{"bold", Any(true)}})); };
}

} // namespace

TEST(InPlaceAppendTest, SameStructsAndBytesAsTheObservedPath)
{
    // Each script ends with typing or formatting next to a place where growth could go wrong. In
    // the delete across the grown part, "ab" grows to "abcd" and del(1, 2) takes "b" from the
    // earlier transaction and "c" from this one, so the cut falls inside the grown item on both
    // sides and leaves "ad", then "adf".
    const std::vector<Script> scripts = {
        {"typing at the end", {{ins(0, "a")}, {ins(1, "b")}, {ins(2, "cd")}, {ins(4, "e")}}},
        {"typing then a fix before the last key", {{ins(0, "ab")}, {ins(2, "c")}, {ins(2, "x")}, {ins(4, "d")}}},
        {"two keys of one transaction, the second before the first", {{ins(0, "ab")}, {ins(2, "c"), ins(2, "d")}}},
        {"a key then its backspace", {{ins(0, "ab")}, {ins(2, "c")}, {del(2, 1)}, {ins(2, "d")}}},
        {"a key and its backspace in one transaction", {{ins(0, "ab")}, {ins(2, "c"), del(2, 1)}, {ins(2, "e")}}},
        {"a delete across the grown part", {{ins(0, "ab")}, {ins(2, "cd"), del(1, 2)}, {ins(2, "f")}}},
        {"typing in the middle", {{ins(0, "abc")}, {ins(1, "x")}, {ins(2, "y")}, {ins(3, "z")}}},
        {"typing after a bold run", {{insBold(0, "ab")}, {ins(2, "c")}, {ins(3, "d")}}},
        {"formatting the grown part", {{ins(0, "ab")}, {ins(2, "cd"), bold(1, 2)}, {ins(4, "e")}}},
        {"typing after a deleted tail", {{ins(0, "abc")}, {del(2, 1)}, {ins(2, "d")}, {ins(3, "e")}}},
    };
    for (const Script &script : scripts) {
        SCOPED_TRACE(script.name);
        Replica plain(false);
        Replica observed(true);
        // Compared after every transaction and not just at the end, since a later merge could hide
        // a difference in between.
        for (const auto &steps : script.transactions) {
            for (Replica *r : {&plain, &observed}) {
                // The outer transaction joins the steps, so cleanup and merging happen once after
                // the last step and not after each one.
                r->doc.transact([&](Transaction &) {
                    for (const Step &step : steps)
                        step(*r->text);
                });
            }
            EXPECT_EQ(chainDump(*plain.text), chainDump(*observed.text));
            EXPECT_EQ(structsOf(plain.doc, 1), structsOf(observed.doc, 1));
            EXPECT_EQ(encodeWhole(plain.doc).toHex(), encodeWhole(observed.doc).toHex());
            EXPECT_EQ(plain.text->toDelta(), observed.text->toDelta());
            EXPECT_EQ(plain.text->length, observed.text->length);
        }
        // One event per transaction shows that the observed replica really was notified
        // throughout.
        EXPECT_EQ(observed.events, int(script.transactions.size()));
        EXPECT_EQ(plain.events, 0);
    }
}

// The update a transaction sends is what the general path sends: an observer of
// updates takes that path, so the plain replica's update is rebuilt from the
// state before each transaction.
TEST(InPlaceAppendTest, UpdateOfATransactionIsUnchanged)
{
    // `plain` may grow items in place, while the update observer on `sent` puts it on the general
    // path.
    Replica plain(false);
    Replica sent(false);
    std::vector<QByteArray> updates;
    sent.doc.observeUpdateV2(&updates,
                             [&](const QByteArray &u, const Origin &, Transaction &) { updates.push_back(u); });
    // The first four entries type "hello " at the end. The ">" at the front then takes clock 6, so
    // "w" gets clock 7 while the space before it has clock 5: their clocks do not follow on, and
    // "w" cannot join that item.
    const std::vector<std::pair<qint64, const char *>> keys = {{0, "h"}, {1, "e"}, {2, "llo"},
                                                               {5, " "}, {0, ">"}, {7, "w"}};
    for (const auto &[at, s] : keys) {
        // Has to be read before the insert, as it marks where the transaction's own clocks begin.
        const StateVector before = CrdtTestAccess::store(plain.doc).getStateVector();
        plain.text->insert(at, QString::fromUtf8(s));
        sent.text->insert(at, QString::fromUtf8(s));
        ByteArrayOutputStream rest;
        UpdateEncoderV2 encoder(rest);
        // Encoding may have to start inside a struct: after "e" is typed, the plain replica can
        // hold one struct "he" from clock 0, while the update must carry only "e" from clock 1.
        EncodingUtils::writeClientsStructs(encoder, CrdtTestAccess::store(plain.doc), before);
        // The keys only insert, so the delete section is empty.
        DeleteSet().write(encoder);
        ASSERT_FALSE(updates.empty());
        EXPECT_EQ(encoder.toArray().toHex(), updates.back().toHex()) << s;
    }
    // One update per key, so none was skipped or sent twice.
    EXPECT_EQ(updates.size(), keys.size());
}

// A handler that arrives after a grown append, in the same transaction, still
// sees the typed text as an insert.
TEST(InPlaceAppendTest, HandlerAddedLaterInTheTransactionSeesTheInsert)
{
    Replica r(false);
    // Runs in its own transaction and takes clocks 0 and 1, so "c" starts at clock 2.
    r.text->insert(0, QStringLiteral("ab"));
    DeltaList seen;
    r.doc.transact([&](Transaction &) {
        r.text->insert(2, QStringLiteral("c"));
        // Grown in place: no second struct yet.
        EXPECT_EQ(structsOf(r.doc, 1), QStringLiteral("0+3"));
        r.text->deepEventHandler() = [&](AbstractType &, const YDeepEventArgs &args) {
            auto *event = dynamic_cast<YTextEvent *>(args.events.front().get());
            ASSERT_NE(event, nullptr);
            seen = event->delta();
        };
    });
    // The struct already covers all of "abc", yet the event must tell the old two units from the
    // new one: retain 2, then insert "c".
    EXPECT_EQ(seen, (DeltaList{Delta::makeRetain(2), Delta::makeInsert(Any(QStringLiteral("c")))}));
    EXPECT_EQ(chainDump(*r.text), QStringLiteral("\"abc\""));
    // Whatever the event needed, the text has to end as a single struct again.
    EXPECT_EQ(structsOf(r.doc, 1), QStringLiteral("0+3"));
}

// A text inside an observed map takes the general path too.
TEST(InPlaceAppendTest, DeepHandlerOfAHolderCountsAsObserving)
{
    YDoc doc;
    doc.clientId = 1;
    auto map = doc.get<YMap>(QStringLiteral("m"), [] { return std::make_shared<YMap>(); });
    auto text = std::make_shared<YText>();
    // From here the text has a holder, and events in the text also reach the deep handler of that
    // map.
    map->set(QStringLiteral("text"), text);
    text->insert(0, QStringLiteral("ab"));
    int calls = 0;
    DeltaList seen;
    // The handler is on the map alone; the text has none of its own, so a check of the text by
    // itself would find no observer.
    map->deepEventHandler() = [&](AbstractType &, const YDeepEventArgs &args) {
        ++calls;
        if (auto *event = dynamic_cast<YTextEvent *>(args.events.front().get()))
            seen = event->delta();
    };
    text->insert(2, QStringLiteral("c"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, (DeltaList{Delta::makeRetain(2), Delta::makeInsert(Any(QStringLiteral("c")))}));
    EXPECT_EQ(text->toString(), QStringLiteral("abc"));
}

// Typing nobody observes skips the cleanup; the transaction object is reused.
// A listener that arrives afterwards must still see clocks as the general
// path leaves them, and the text must read back as typed.
TEST(InPlaceAppendTest, ListenerAfterUnobservedTypingSeesTrueClocks)
{
    struct Kind
    {
        const char *name;
        // Brings the three ways of listening to one form, a function that receives the finished
        // transaction, so the same check can run for each.
        std::function<void(YDoc &, std::function<void(Transaction &)>)> listen;
    };
    const std::vector<Kind> kinds =
        {
            {"after transaction",
             [](YDoc &doc, std::function<void(Transaction &)> f) { doc.observeAfterTransaction(&doc, std::move(f)); }},
            {"update",
             [](YDoc &doc, std::function<void(Transaction &)> f) {
        doc.observeUpdateV2(&doc, [f](const QByteArray &, const Origin &, Transaction &tr) { f(tr); });
             }},
            {"after all transactions",
             [](YDoc &doc, std::function<void(Transaction &)> f) {
        CrdtTestAccess::afterAllTransactions(doc).set(&doc, [f](std::vector<Transaction *> &trs) {
            for (Transaction *tr : trs)
                f(*tr);
        });
             }},
                            };
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        Replica r(false);
        r.text->insert(0, QStringLiteral("a"));
        // Five more transactions of one character each; with the first "a" they must form the
        // single struct 0+6.
        for (int i = 1; i < 6; ++i)
            r.doc.transact([&](Transaction &) { r.text->insert(i, QStringLiteral("b")); });
        EXPECT_EQ(structsOf(r.doc, 1), QStringLiteral("0+6"));
        std::vector<std::pair<qint64, qint64>> clocks;
        kind.listen(r.doc, [&](Transaction &tr) {
            // The fallback -1 keeps a client missing from the state apart from one at clock 0.
            clocks.emplace_back(tr.beforeState.value(1, -1), tr.afterState.value(1, -1));
        });
        r.doc.transact([&](Transaction &) { r.text->insert(6, QStringLiteral("cd")); });
        r.text->insert(0, QStringLiteral(">"));
        // "cd" takes the clock from 6 to 8 and ">" from 8 to 9. A stale state left by the
        // unobserved typing would show up as a first pair that does not start at 6.
        EXPECT_EQ(clocks, (std::vector<std::pair<qint64, qint64>>{{6, 8}, {8, 9}}));
        EXPECT_EQ(r.text->toString(), QStringLiteral(">abbbbbcd"));
        // No transaction may be left waiting for cleanup or still open, on the quiet path as on
        // the observed one.
        EXPECT_TRUE(CrdtTestAccess::pendingCleanups(r.doc).empty());
        EXPECT_EQ(CrdtTestAccess::currentTransaction(r.doc), nullptr);
    }
}

// Typing started by an event handler while another transaction is cleaned
// up queues behind it and is cleaned up by the same pass, not skipped.
TEST(InPlaceAppendTest, TypingFromAHandlerIsCleanedUpByTheOuterPass)
{
    Replica r(false);
    auto other = r.doc.get<YText>(QStringLiteral("other"), [] { return std::make_shared<YText>(); });
    other->insert(0, QStringLiteral("x"));
    r.text->insert(0, QStringLiteral("a"));
    // The handler listens to `other` and writes to the first text, so it does not trigger itself.
    other->deepEventHandler() = [&](AbstractType &, const YDeepEventArgs &) {
        r.text->insert(r.text->length, QStringLiteral("b"));
    };
    other->insert(1, QStringLiteral("y"));
    other->insert(2, QStringLiteral("z"));
    EXPECT_EQ(r.text->toString(), QStringLiteral("abb"));
    EXPECT_EQ(other->toString(), QStringLiteral("xyz"));
    // The clocks go in turn to x, a, y, b, z and b. Neighbours in clock order always belong to
    // different texts, so nothing merges and six structs of length 1 remain.
    EXPECT_EQ(structsOf(r.doc, 1), QStringLiteral("0+1 1+1 2+1 3+1 4+1 5+1"));
    EXPECT_TRUE(CrdtTestAccess::pendingCleanups(r.doc).empty());
    EXPECT_EQ(CrdtTestAccess::currentTransaction(r.doc), nullptr);
}

// The changed-type table a listener reads lists types in the order they
// changed, and drops a text whose holder went in the same transaction, with
// the in-place append counted like any other change.
TEST(InPlaceAppendTest, ChangedTypesKeepOrderAndDropDeletedHolders)
{
    YDoc doc;
    doc.clientId = 1;
    auto root = doc.get<YMap>(QStringLiteral("m"), [] { return std::make_shared<YMap>(); });
    auto first = std::make_shared<YText>();
    auto second = std::make_shared<YText>();
    auto doomed = std::make_shared<YText>();
    root->set(QStringLiteral("first"), first);
    root->set(QStringLiteral("second"), second);
    root->set(QStringLiteral("doomed"), doomed);
    // Every text has content and its own clocks before the transaction under test, so the later
    // appends are changes to existing text.
    for (auto *t : {first.get(), second.get(), doomed.get()})
        t->insert(0, QStringLiteral("ab"));

    std::vector<const AbstractType *> changed;
    std::vector<const AbstractType *> events;
    doc.transact([&](Transaction &) {
        first->insert(2, QStringLiteral("c"));
        // Changes the text first and then removes its holder, so the text enters the change table
        // before it has to be dropped from it.
        doomed->insert(2, QStringLiteral("c"));
        root->remove(QStringLiteral("doomed"));
        // Listeners that arrive now see the whole transaction.
        first->eventHandler() = [&](AbstractType &t, const YEventArgs &) { events.push_back(&t); };
        second->eventHandler() = [&](AbstractType &t, const YEventArgs &) { events.push_back(&t); };
        // Registered while the transaction is still open, and expected to see changes made both
        // before and after this point.
        doc.observeAfterTransaction(&changed, [&](Transaction &tr) {
            for (const auto &entry : tr.changedTypes)
                changed.push_back(entry.first);
        });
        second->insert(2, QStringLiteral("c"));
    });
    // `first` comes first by its append, then `root` by the removal of the key, then `second`. The
    // doomed text changed before `root` did but is absent, since its holder was deleted.
    EXPECT_EQ(changed, (std::vector<const AbstractType *>{first.get(), root.get(), second.get()}));
    // The handler on `first` was set after its only change and is still called.
    EXPECT_EQ(events, (std::vector<const AbstractType *>{first.get(), second.get()}));
    EXPECT_EQ(first->toString(), QStringLiteral("abc"));
    EXPECT_EQ(second->toString(), QStringLiteral("abc"));
    EXPECT_FALSE(root->containsKey(QStringLiteral("doomed")));
}
