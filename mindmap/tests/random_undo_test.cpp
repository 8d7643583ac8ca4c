/*
 * Runs long random editing sessions against the controller and checks that undoing everything
 * restores the starting document and redoing everything restores the final one. Node ids are
 * checked for duplicates after each step and again after the redo. The seeds are fixed and printed
 * on failure, so a failing session can be repeated.
 */
#include "controller_fixture.h"

#include <QRandomGenerator>

using namespace mindmap;
using mindmap::test::ControllerFixture;

namespace {

std::vector<MindNodePtr> allNodes(MindMapController &c)
{
    std::vector<MindNodePtr> out;
    c.root()->visitChildren([&](const MindNodePtr &n) { out.push_back(n); });
    return out;
}

// ASSERT leaves only this helper, not the test that called it, so the caller has to look at
// HasFatalFailure itself.
void checkUniqueUuids(MindMapController &c)
{
    QSet<QString> seen;
    for (const auto &n : allNodes(c)) {
        ASSERT_FALSE(seen.contains(n->uuid())) << "duplicate " << n->uuid().toStdString();
        seen.insert(n->uuid());
    }
}

} // namespace

TEST(MindUndoRandom, UndoAllGivesTheStartRedoAllGivesTheEnd)
{
    for (quint32 seed : {1u, 7u, 42u}) {
        ControllerFixture f;
        QRandomGenerator rng(seed);
        auto &c = *f.controller;
        const auto start = f.jsonWithoutExpand();
        // The list is rebuilt for each pick because the steps add and remove nodes. The root can
        // be picked too, so edits are also tried on it.
        auto pick = [&] {
            const auto nodes = allNodes(c);
            return nodes[rng.bounded(quint32(nodes.size()))];
        };
        for (int step = 0; step < 1000; ++step) {
            f.clock.advanceMs(rng.bounded(800));
            c.isComposing = rng.bounded(10) == 0;
            auto &sel = c.selectState();
            // The bound must equal the number of cases below, since bounded(11) gives 0 to 10.
            switch (rng.bounded(11)) {
            case 0: sel.setSelectNode(pick()); c.addChild(); break;
            case 1: sel.setSelectNode(pick()); c.addNext(); break;
            case 2: sel.setSelectNode(pick()); c.deleteSelection(); break;
            case 3:
                sel.setSelectNode(nullptr);
                // The picks may repeat or include a node together with its own ancestor, so the
                // deletion meets overlapping targets.
                sel.selectNodes = {pick(), pick(), pick()};
                c.deleteSelection();
                break;
            case 4:
                sel.setSelectNode(pick());
                sel.selectNodes = rng.bounded(2) ? std::vector<MindNodePtr>{pick(), pick()} : std::vector<MindNodePtr>{};
                c.toggleTodo();
                break;
            case 5: c.updateNodeLabel(pick(), QString("n%1").arg(step)); break;
            case 6: c.toggleExpand(pick()); break;
            case 7: {
                auto target = pick();
                // Adding 1 makes the position after the last child reachable: with 2 children the
                // index is 0, 1 or 2. The dragged nodes may include the target itself.
                c.previewPosition = PreviewPosition{target, int(rng.bounded(quint32(target->children.size() + 1)))};
                c.dragMove({pick(), pick()});
                break;
            }
            case 8:
                sel.setSelectNode(pick());
                // Tabs give the depth: p holds q and s, and q holds r.
                f.clipboard = QString("p%1\n\tq\n\t\tr\n\ts").arg(step);
                c.paste();
                break;
            case 9: sel.setSelectNode(pick()); c.addLink("t", "https://example.com"); break;
            case 10: c.setChecked(pick(), rng.bounded(2)); break;
            }
            checkUniqueUuids(c);
            if (HasFatalFailure())
                return;
        }
        const auto end = f.jsonWithoutExpand();
        int undos = 0;
        // The cap ends the loop even if canUndo never turns false. The count then limits the redos
        // to as many as there were undos.
        while (c.canUndo() && undos < 5000) {
            c.undo();
            ++undos;
        }
        EXPECT_EQ(f.jsonWithoutExpand(), start) << "seed " << seed;
        while (c.canRedo() && undos-- > 0)
            c.redo();
        EXPECT_EQ(f.jsonWithoutExpand(), end) << "seed " << seed;
        checkUniqueUuids(c);
    }
}
