/*
 * Puts a folder page, with its tree and its open document, into the shared mobile window and gives
 * tests ways to reach its parts. SetUp() seeds one repository with two folders, and a test then
 * calls open(), which routes to a folder and waits until loaded() holds. page(), controller() and
 * tree() look the current page up afresh on each call, so they follow the router when it swaps
 * pages and give null when no folder page is current.
 */
#pragma once

#include "app/tests/view/mobile/doc/mobile_doc_tab_fixture.h"
#include "app/view/mobile/doc/folder/mobile_doc_group_controller.h"
#include "app/view/mobile/doc/folder/mobile_doc_group_view.h"
#include "app/view/mobile/doc/tree/mobile_doc_group_root_tile.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_icon_action.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_node_widget.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_view.h"

#include <QLineEdit>
#include <QMouseEvent>

namespace tavrio::test {

// The folder page in the routed 390 × 844 window over one repository with two folders.
class MobileDocFolderTest : public MobileDocTabTest
{
protected:
    using MobileDocTabTest::row;
    using MobileDocTabTest::rowTitles;

    // The remembered tree width is static and outlives a page, so it is cleared before and after
    // each test; otherwise a width set in one test would decide how wide the tree opens in the
    // next.
    void SetUp() override
    {
        MobileDocTabTest::SetUp();
        MobileDocGroupController::rememberedTreeWidth().reset();
        repo = addRepo(QStringLiteral("产品手册"));
        first = addGroup(repo, QStringLiteral("设计文档"), 0);
        second = addGroup(repo, QStringLiteral("会议纪要"), 1);
    }
    void TearDown() override
    {
        MobileDocGroupController::rememberedTreeWidth().reset();
        MobileDocTabTest::TearDown();
    }

    // The router's current widget may be the folder page itself or a widget around it, so the
    // lookup falls back to its children.
    MobileDocGroupView *page() const
    {
        QWidget *p = Routes::webRouter().view()->currentWidget();
        if (auto *view = qobject_cast<MobileDocGroupView *>(p))
            return view;
        return p ? p->findChild<MobileDocGroupView *>() : nullptr;
    }
    MobileDocGroupController *controller() const { return page() ? page()->controller() : nullptr; }
    MobileDocTreeView *tree() const { return page() ? page()->treeView() : nullptr; }
    void open(const QString &group, const QVariant &extra = {})
    {
        Routes::webRouter().goTo(QStringLiteral("/mobile/doc/group/") + group, extra);
        window->show();
        [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(window.get(), 5000);
        settleUi();
        // A failed ASSERT leaves only open(), so the calling test goes on running after it.
        ASSERT_TRUE(waitUntil([&] { return loaded(); }, 20000));
    }
    bool loaded() const
    {
        auto *c = controller();
        return c && c->tabController() && c->tabController()->loaded() && c->treeController()->tree
               && !c->groups().isEmpty();
    }
    // A rebuild can replace the rows, so ask for the row again after a change instead of keeping
    // the pointer.
    MobileDocTreeNodeWidget *row(const QString &uuid) const
    {
        if (!tree())
            return nullptr;
        tree()->flush();
        settleUi();
        return tree()->nodeRow(uuid);
    }
    // The folder rows once a pending rebuild has run (old and new rows never mix).
    QList<MobileDocGroupRootTile *> folderRows() const
    {
        if (!tree())
            return {};
        tree()->flush();
        settleUi();
        return tree()->groupRows();
    }
    QStringList rowTitles() const
    {
        QStringList out;
        tree()->flush();
        settleUi();
        for (auto *r : tree()->nodeRows())
            out << r->node()->docNode->title.value_or(QString());
        return out;
    }
    // The split and its slide settle before pictures and geometry are read.
    void settleSplit()
    {
        QTest::qWait(250);
        settleUi();
    }
    // Taps `button` once no other sheet is on show and waits for its sheet.
    BottomSheetHost *openSheet(QWidget *button)
    {
        if (!waitUntil([&] { return shownSheet() == nullptr; }))
            return nullptr;
        tap(button);
        return waitUntil([&] { return shownSheet() != nullptr; }) ? shownSheet() : nullptr;
    }
    static void moveFinger(QWidget *w, const QPoint &local)
    {
        // A move has no button of its own, hence NoButton, while LeftButton stays among the held
        // buttons so that the widget sees a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(w->mapToGlobal(local)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }

    QString repo, first, second;
};

} // namespace tavrio::test
