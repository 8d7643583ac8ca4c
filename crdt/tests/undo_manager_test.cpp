/*
 * Drives an UndoManager over a small document: a root array holding a map, which in turn holds a
 * text. The clock stands still until a test advances it, so each test decides whether two edits
 * fall into one undo step or into separate ones. Edits reach the manager through the document's
 * transactions, and their origin decides whether they are captured. Listeners count the steps
 * added and popped, which lets tests check notifications apart from content.
 */
#include "base/clock.h"
#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"
#include "crdt/utils/undo_manager.h"
#include "crdt/utils/y_doc.h"

#include <gtest/gtest.h>

using namespace crdt;

namespace {

class UndoManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clock.setMs(1'700'000'000'000);
        root = doc.getArray();
        block = std::make_shared<YMap>();
        text = std::make_shared<YText>();
        block->set(QStringLiteral("text"), Any(text));
        root->insert(0, {Any(block)});
        // Created after the block is inserted, so the setup itself cannot be undone and the tests
        // start with an empty stack.
        undo = UndoManager::create(root.get(), &clock);
        undo->addedListeners.add([this](const StackEventArgs &) { ++added; });
        undo->poppedListeners.add([this](const StackEventArgs &) { ++popped; });
    }

    // Members are destroyed in reverse order of declaration. The manager stays below the clock and
    // the document it works with, so that it goes first.
    base::FixedClock clock;
    YDoc doc;
    std::shared_ptr<YArray> root;
    std::shared_ptr<YMap> block;
    std::shared_ptr<YText> text;
    std::unique_ptr<UndoManager> undo;
    int added = 0;
    int popped = 0;
};

} // namespace

TEST_F(UndoManagerTest, CaptureWindowOf500Ms)
{
    struct Case
    {
        qint64 gapMs;
        bool stop;
        int stackItems;
    };
    // The window is half open: a gap of 499 ms still joins the previous step, and 500 ms starts a
    // new one. stopCapturing forces a new step even after 100 ms.
    const std::vector<Case> cases = {
        {100, false, 1}, {499, false, 1}, {500, false, 2}, {600, false, 2}, {100, true, 2}};
    for (const Case &c : cases) {
        YDoc d;
        auto r = d.getArray();
        // The constructor gets a thousand times the value that SetUp passes to setMs, so the two
        // arguments are not interchangeable.
        base::FixedClock fixed(qint64(1'700'000'000'000) * 1000);
        auto um = UndoManager::create(r.get(), &fixed);
        r->insert(0, {Any(1)});
        fixed.advanceMs(c.gapMs);
        if (c.stop)
            um->stopCapturing();
        r->insert(1, {Any(2)});
        int items = 0;
        // The stack size is measured by undoing until nothing is left, which also lets the length
        // check below confirm that both insertions were reverted.
        while (um->canUndo()) {
            um->undo();
            ++items;
        }
        EXPECT_EQ(items, c.stackItems) << c.gapMs << (c.stop ? " stop" : "");
        EXPECT_EQ(r->length, 0);
    }
}

TEST_F(UndoManagerTest, UndoRedoRestoresAndNewEditClearsRedo)
{
    text->insert(0, QStringLiteral("abc"));
    // Moves past the capture window so that the removal becomes a step of its own; otherwise one
    // undo would take back the insertion too.
    clock.advanceMs(1000);
    text->remove(1, 1);
    EXPECT_EQ(text->toString(), QStringLiteral("ac"));
    EXPECT_NE(undo->undo(), nullptr);
    EXPECT_EQ(text->toString(), QStringLiteral("abc"));
    EXPECT_TRUE(undo->canRedo());
    undo->redo();
    EXPECT_EQ(text->toString(), QStringLiteral("ac"));
    undo->undo();
    EXPECT_EQ(text->toString(), QStringLiteral("abc"));
    clock.advanceMs(1000);
    text->insert(0, QStringLiteral("z"));
    EXPECT_FALSE(undo->canRedo());
    // Two undos and one redo each notify the popped listeners once.
    EXPECT_EQ(popped, 3);
}

TEST_F(UndoManagerTest, UntrackedOriginAndEmptyStack)
{
    // Undo on an empty stack returns null and notifies nobody.
    EXPECT_EQ(undo->undo(), nullptr);
    EXPECT_EQ(popped, 0);
    doc.transact([&](Transaction &) { text->insert(0, QStringLiteral("remote")); },
                 Origin::text(QStringLiteral("sync")));
    EXPECT_FALSE(undo->canUndo());
    EXPECT_EQ(added, 0);
    // A class in the tracked set accepts every object of it.
    struct Peer
    {
        virtual ~Peer() = default;
    } peer;
    // This manager tracks only origins of class Peer, and its filter lets all items be undone.
    UndoManager byClass(
        {root.get()}, [](Item *) { return true; }, {Origin::ofClass<Peer>()}, &clock);
    doc.transact([&](Transaction &) { text->insert(0, QStringLiteral("p")); }, Origin::object(&peer));
    EXPECT_TRUE(byClass.canUndo());
}

TEST_F(UndoManagerTest, SkipsItemsAlreadyDeletedByOthers)
{
    text->insert(0, QStringLiteral("one"));
    clock.advanceMs(1000);
    text->insert(3, QStringLiteral("two"));
    // Someone else deletes the second insertion.
    doc.transact([&](Transaction &) { text->remove(3, 3); }, Origin::text(QStringLiteral("remote")));
    // The newest step inserted "two", which is already deleted, so undoing it would change
    // nothing. The same call goes on to the step below and removes "one", which empties the stack
    // while reporting a single pop.
    undo->undo();
    EXPECT_EQ(text->toString(), QString());
    EXPECT_EQ(popped, 1);
    EXPECT_FALSE(undo->canUndo());
}

TEST_F(UndoManagerTest, DeletedBlockComesBackAsANewMap)
{
    text->insert(0, QStringLiteral("keep me"));
    block->set(QStringLiteral("type"), Any("quote"));
    clock.advanceMs(1000);
    root->remove(0, 1);
    EXPECT_EQ(root->length, 0);
    undo->undo();
    ASSERT_EQ(root->length, 1);
    auto restored = root->get(0).as<YMap>();
    ASSERT_TRUE(restored);
    // The deleted map object is not revived. Undo puts a new one in its place, so pointers to the
    // old block or text are stale and must be fetched again from the array.
    EXPECT_NE(restored.get(), block.get());
    EXPECT_EQ(restored->get(QStringLiteral("type")), Any("quote"));
    auto restoredText = restored->get(QStringLiteral("text")).as<YText>();
    ASSERT_TRUE(restoredText);
    EXPECT_EQ(restoredText->toString(), QStringLiteral("keep me"));
}

TEST_F(UndoManagerTest, OverwrittenMapValueStays)
{
    block->set(QStringLiteral("level"), Any(1));
    clock.advanceMs(1000);
    block->remove(QStringLiteral("level"));
    doc.transact([&](Transaction &) { block->set(QStringLiteral("level"), Any(2)); },
                 Origin::text(QStringLiteral("remote")));
    // Undoing the removal would bring back 1, but another origin has since written 2 to the key.
    // The newer value wins.
    undo->undo();
    EXPECT_EQ(block->get(QStringLiteral("level")), Any(2));
}

TEST_F(UndoManagerTest, CaptureRunsBeforeDeepHandlers)
{
    bool stackGrewBeforeDeepHandler = false;
    root->deepEventHandler() = [&](AbstractType &, const YDeepEventArgs &) {
        // Asked from inside the deep handler, so a true result proves that the step was already on
        // the stack at that moment.
        stackGrewBeforeDeepHandler = undo->canUndo();
    };
    text->insert(0, QStringLiteral("x"));
    EXPECT_TRUE(stackGrewBeforeDeepHandler);
    // Reading a delta does not land on the stack.
    text->toDelta();
    int items = 0;
    while (undo->canUndo()) {
        undo->undo();
        ++items;
    }
    EXPECT_EQ(items, 1);
}

TEST_F(UndoManagerTest, SecondManagerReplacesTheFirstCapture)
{
    auto second = UndoManager::create(root.get(), &clock);
    text->insert(0, QStringLiteral("x"));
    // After a second manager is created on the same root, new edits reach only that one. The first
    // manager's stack stays empty.
    EXPECT_FALSE(undo->canUndo());
    EXPECT_TRUE(second->canUndo());
}
