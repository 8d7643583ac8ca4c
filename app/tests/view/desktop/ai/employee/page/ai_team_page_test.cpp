/*
 * Drives the AI team page with simulated clicks and key presses and checks the result in three
 * places: the widgets, their controllers and the agent stores. The page tests first write
 * conversations to the stores, then call open(), then poll with waitUntil until the lists have
 * loaded, because rows, chats and store writes arrive asynchronously. Later steps within a test
 * build on the state left by earlier ones, so their order matters. The tests that need a model
 * reply point the employee at a local fake LLM server, which lets them hold a reply open or read
 * back what was asked.
 */
#include "app/service/nav/global_route_history_service.h"
#include "app/tests/view/desktop/ai/employee/page/ai_team_page_fixture.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"
#include "app/view/desktop/ai/employee/chat/chat_input_section.h"
#include "app/view/desktop/ai/employee/chat/employee_chat_view.h"
#include "app/view/desktop/ai/employee/chat_tools/new_session_dialog.h"
#include "app/view/desktop/ai/employee/employee_list/employee_card.h"
#include "app/view/desktop/ai/employee/employee_list/employee_list_controller.h"
#include "app/view/desktop/ai/employee/employee_list/employee_list_panel.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_view.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_panel_controller.h"
#include "app/view/desktop/ai/employee/message_tab/message_tab_controller.h"
#include "app/view/desktop/ai/employee/page/ai_view_switch_button.h"
#include "app/view/desktop/ai/employee/page/desktop_ai_employee_controller.h"
#include "app/view/desktop/ai/employee/page/desktop_ai_employee_page.h"
#include "app/view/desktop/ai/employee/session_list/session_list_controller.h"
#include "app/view/desktop/ai/employee/session_list/session_list_view.h"
#include "app/view/desktop/ai/employee/session_list/session_preview_tile.h"
#include "app/view/desktop/ai/employee/session_list/session_unread_badge.h"
#include "app/view/desktop/ai/project/project_tab_controller.h"
#include "app/view/desktop/ai/skill_library/skill_tab_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_content_view.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_with_tabs.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_empty_state.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_sidebar_collapsible_section_header.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/nav/zolt_app_bar.h"
#include "base/testing/wait.h"
#include "ui_kit/popup/drop_menu_entry_view.h"
#include "ui_kit/utils/split_layout/split_layout_controller.h"

#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/device/app_context.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/session_summary_store.h"
#include "agent/src/service/employee_manager.h"
#include "agent/src/service/message_store_service.h"
#include "agent/src/service/session_manager.h"
#include "agent/tests/fakes/fake_llm_server.h"
#include "editor/widget/edit_surface.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using agent::test::settle;
using agent::test::waitUntil;
using base::test::wait;

// Each id names both an employee and its session: the tests pass the same constant to
// getSession(), to tile() and to comparisons with employeeId.
const QString kPinned = QStringLiteral("e-pinned");
const QString kWeekly = QStringLiteral("e-weekly");
const QString kCode = QStringLiteral("e-code");

// Keeps the tiles' order, so comparing the result with a list checks sorting as well as
// membership.
QStringList ids(const SessionListView *view)
{
    QStringList out;
    for (const SessionPreviewTile *t : view->tiles())
        out << t->session().id;
    return out;
}

// The click lands 60 pixels from the left edge at half height, so where it falls does not depend
// on how wide the tile was laid out.
void clickTile(QWidget *tile)
{
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(60, tile->height() / 2));
}

// sendEvent delivers synchronously and straight to the target, so every key has been handled when
// this returns. The characters travel in the event's text, with Key_unknown as the key, which lets
// Chinese text go through without a key code. It walks QChar by QChar, so text should stay within
// single UTF-16 units.
void typeAndSend(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, {}, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, {}, QString(c));
        QApplication::sendEvent(target, &release);
    }
    // Return goes last as its own press and release, and it is what submits the typed text.
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, Qt::Key_Return, {}, QStringLiteral("\r"));
        QApplication::sendEvent(target, &event);
    }
}

// Adds the shared seed data and a direct look into device a's summary store, so a test can compare
// what the page shows with what was stored.
class AiTeamPage : public AiTeamPageTest
{
protected:
    // The times fix the order and the unread counts cover three badge cases. The weekly session is
    // 5 seconds old and the code one 20, so the unpinned list reads weekly, code. Counts of 0, 120
    // and 1 give a hidden badge, a capped one and a plain number.
    void seedThree()
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        storeConversation(kPinned, QStringLiteral("置顶助手"), 0, now - 30000, true);
        storeConversation(kWeekly, QStringLiteral("周报助手"), 120, now - 5000);
        storeConversation(kCode, QStringLiteral("代码助手"), 1, now - 20000);
    }
    // Blocks until the store answers and bypasses the page, so it tells whether a change was
    // really saved. The result is empty when there is no summary for the id, so callers check it
    // before reading a field.
    std::optional<agent::SessionSummaryEntity> summary(const QString &id)
    {
        return wait(agent::SessionSummaryStore(agent::DatabaseManager::getInstance(a)).getSummary(id, a));
    }
};

// Walks one set of rows through pin, mark read, unpin, open and delete. Each step starts from the
// sections the previous one left, so a step can't be moved or dropped without adjusting the counts
// after it.
TEST_F(AiTeamPage, SessionSectionsBadgesAndTheRowMenuActOnTheAgentStore)
{
    seedThree();
    DesktopAiEmployeePage *page = open();
    ASSERT_NE(page, nullptr);
    SessionListView *pinned = page->pinnedSessions();
    SessionListView *sessions = page->sessions();
    // Both sections must be filled before tile() is used below, since a row that has not loaded
    // yet comes back as null.
    ASSERT_TRUE(waitUntil([&] { return pinned->tiles().size() == 1 && sessions->tiles().size() == 2; }, 10000));
    EXPECT_EQ(ids(pinned), QStringList{kPinned});
    EXPECT_EQ(ids(sessions), (QStringList{kWeekly, kCode})) << "newest first";
    EXPECT_TRUE(pinned->isVisible());
    EXPECT_EQ(pinned->createButton(), nullptr);
    ASSERT_NE(sessions->createButton(), nullptr);
    EXPECT_EQ(sessions->createButton()->accessibleName(), SessionListView::kNewSessionTip);

    SessionPreviewTile *weekly = sessions->tile(kWeekly);
    EXPECT_EQ(weekly->displayName(), QStringLiteral("周报助手"));
    // The badge caps its text: 120 unread shows as 99+, 1 shows as 1, and 0 hides the badge
    // altogether.
    EXPECT_EQ(weekly->unreadBadge()->text(), QStringLiteral("99+"));
    EXPECT_EQ(weekly->previewText()->text(), QStringLiteral("周报助手 的第 120 条回复"));
    EXPECT_EQ(sessions->tile(kCode)->unreadBadge()->text(), QStringLiteral("1"));
    EXPECT_TRUE(pinned->tile(kPinned)->unreadBadge()->isHidden());
    // The first entry depends on the row's state, unpin for a pinned row and pin for the others.
    EXPECT_EQ(pinned->tile(kPinned)->menuValues(),
              (QStringList{QStringLiteral("unpin"), QStringLiteral("markRead"), QStringLiteral("delete")}));
    EXPECT_EQ(weekly->menuValues().first(), QStringLiteral("pin"));
    pictures(QStringLiteral("sessions"));

    // 置顶 moves the row into the pinned section and into the store.
    SessionPreviewTile *code = sessions->tile(kCode);
    code->showContextMenu(QPoint(40, 20));
    ui_kit::DropMenuEntryView *pin = menuEntry(SessionPreviewTile::kPin);
    ASSERT_NE(pin, nullptr);
    ASSERT_NE(menuEntry(SessionPreviewTile::kMarkRead), nullptr);
    ASSERT_NE(menuEntry(SessionPreviewTile::kDelete), nullptr);
    pictures(QStringLiteral("session-menu"));
    QTest::mouseClick(pin, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return pinned->tiles().size() == 2; }, 10000));
    EXPECT_EQ(ids(sessions), QStringList{kWeekly});
    // Reads the session back from the store, because a row that moved on screen does not prove
    // that the pin was saved.
    EXPECT_EQ(wait(agent::SessionManagerImpl::getInstance(a).getSession(kCode))->isPinned, 1);

    // 标记为已读 clears the badge and the stored count.
    sessions->tile(kWeekly)->showContextMenu(QPoint(40, 20));
    ui_kit::DropMenuEntryView *read = menuEntry(SessionPreviewTile::kMarkRead);
    ASSERT_NE(read, nullptr);
    QTest::mouseClick(read, Qt::LeftButton);
    // The row is looked up again on each poll and checked for null first, so a poll made while the
    // list has no such row counts as not yet instead of crashing.
    ASSERT_TRUE(waitUntil([&] { return sessions->tile(kWeekly) && sessions->tile(kWeekly)->unreadBadge()->isHidden(); },
                          10000));
    // The stored count is polled separately from the badge, since the two need not change at the
    // same moment.
    ASSERT_TRUE(waitUntil([&] { return summary(kWeekly) && summary(kWeekly)->unreadCount == 0; }, 10000));

    // Unpinning both empties the pinned section, header and all.
    for (const QString &id : {kPinned, kCode}) {
        // Both rows are in the pinned section by now, kPinned from the seed and kCode from the
        // menu above.
        ASSERT_TRUE(waitUntil([&] { return pinned->tile(id) != nullptr; }, 5000));
        pinned->tile(id)->showContextMenu(QPoint(40, 20));
        ui_kit::DropMenuEntryView *unpin = menuEntry(SessionPreviewTile::kUnpin);
        ASSERT_NE(unpin, nullptr);
        QTest::mouseClick(unpin, Qt::LeftButton);
        // Waiting for the row to leave before the next round makes sure the second menu is opened
        // on a settled list.
        ASSERT_TRUE(waitUntil([&] { return pinned->tile(id) == nullptr; }, 10000));
    }
    EXPECT_TRUE(pinned->isHidden());
    // The weekly row never left this section and the two unpinned ones joined it, which makes
    // three.
    EXPECT_EQ(sessions->tiles().size(), 3);

    // A click opens the chat; deleting that session clears the selection and keeps it out of reloads.
    clickTile(sessions->tile(kWeekly));
    auto *c = page->controller();
    EXPECT_EQ(c->currentTab, 0);
    ASSERT_TRUE(waitUntil([&] { return page->chatStack() != nullptr; }, 5000));
    // The chat is tied to the row through the employee id, which equals the session id in the
    // seeded data.
    EXPECT_EQ(page->chatStack()->controller()->employeeId, kWeekly);
    EXPECT_TRUE(sessions->tile(kWeekly)->isSelected());
    sessions->tile(kWeekly)->showContextMenu(QPoint(40, 20));
    ui_kit::DropMenuEntryView *del = menuEntry(SessionPreviewTile::kDelete);
    ASSERT_NE(del, nullptr);
    QTest::mouseClick(del, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sessions->tile(kWeekly) == nullptr; }, 10000));
    // The store announces the delete, and the list drops the row, before the
    // delete returns and clears the selection.
    EXPECT_TRUE(
        waitUntil([&] { return !c->messageTab()->sessionListController()->selectedSessionId.has_value(); }, 10000));
    // A full reload from the store shows that the row stays away, not merely that it was taken off
    // the screen.
    wait(c->messageTab()->sessionListController()->loadData());
    EXPECT_EQ(sessions->tile(kWeekly), nullptr);
    // The row goes at once; the store's delete may answer later on a busy machine.
    EXPECT_TRUE(waitUntil(
        [&] {
        // Either outcome counts as deleted: no record at all, or a record kept with its deleted
        // flag set to 1.
        const auto stored = wait(agent::SessionManagerImpl::getInstance(a).getSession(kWeekly));
        return !stored || stored->deleted == 1;
        },
        10000));
}

// Covers three visits to the route: a first one that restores a session, a second with the same
// session, and a third with another. Restoring must read the history entry without writing to it,
// which the counter below watches throughout.
TEST_F(AiTeamPage, TheRouteRestoresItsSessionAfterTheFirstFrameWithoutRewritingHistory)
{
    seedThree();
    // Stays null until open() has returned, so the handler ignores the history changes that
    // opening the page makes itself. From then on it counts a change whenever the controller says
    // it is restoring.
    DesktopAiEmployeeController *root = nullptr;
    int writesWhileRestoring = 0;
    QObject::connect(&GlobalRouteHistoryService::instance(), &GlobalRouteHistoryService::changed, &window, [&] {
        if (root && root->isRestoringRoute)
            ++writesWhileRestoring;
    });
    DesktopAiEmployeePage *page = open({{QStringLiteral("sessionId"), kCode}});
    ASSERT_NE(page, nullptr);
    root = page->controller();
    SessionListController *list = root->messageTab()->sessionListController();
    // Checked before anything waits, because the selection appears soon after the event loop runs
    // again.
    EXPECT_FALSE(list->selectedSessionId.has_value()) << "restored after the first frame";
    ASSERT_TRUE(waitUntil([&] { return list->selectedSessionId == kCode && page->chatStack(); }, 10000));
    EXPECT_EQ(root->currentTab, 0);
    EXPECT_EQ(page->rightSide()->currentIndex(), 0);
    EXPECT_EQ(writesWhileRestoring, 0);
    EXPECT_FALSE(root->isRestoringRoute);
    // The detail panel follows the restored session too, not just the chat.
    EXPECT_EQ(root->messageTab()->detailPanelController()->employeeId, kCode);
    ASSERT_TRUE(GlobalRouteHistoryService::instance().current());
    EXPECT_EQ(GlobalRouteHistoryService::instance().current()->params->value(QStringLiteral("sessionId")), kCode);

    // The open chat's notifications keep the entry in step.
    GlobalRouteHistoryService::instance().updateCurrentParams({{QStringLiteral("sessionId"), QString()}});
    // The entry's session id was blanked just above, so finding it again right after this signal
    // proves that the handler wrote it back. No wait is needed, as the write happens during the
    // emit.
    Q_EMIT root->messageTab()->chatViewController()->viewUpdated();
    EXPECT_EQ(GlobalRouteHistoryService::instance().current()->params->value(QStringLiteral("sessionId")), kCode);

    // Another visit reaches the same page and controller; the selected session only switches to view 0.
    root->switchTab(DesktopAiEmployeeController::projects);
    // The chat controller is remembered after moving to the projects view, so the checks below can
    // tell a mere switch back to view 0 from a chat that was built again.
    ChatViewController *chat = root->messageTab()->chatViewController();
    // Comparing the returned pointer with page shows that a repeated visit reuses the page rather
    // than building a second one.
    EXPECT_EQ(open({{QStringLiteral("sessionId"), kCode}}), page);
    ASSERT_TRUE(waitUntil([&] { return root->currentTab == 0; }, 5000));
    EXPECT_EQ(root->messageTab()->chatViewController(), chat) << "the same chat, taken over by itself";
    EXPECT_EQ(chat->employeeId, kCode);
    DesktopEmployeeChatStack *stack = page->chatStack();
    // A new session id selects it, and the old chat's stack goes.
    EXPECT_EQ(open({{QStringLiteral("sessionId"), kWeekly}}), page);
    // Both conditions are needed: the selection may change before the old chat's stack has been
    // replaced, and the next line reads the new stack.
    ASSERT_TRUE(waitUntil([&] { return list->selectedSessionId == kWeekly && page->chatStack() != stack; }, 10000));
    EXPECT_EQ(page->chatStack()->controller()->sessionId, kWeekly);
    EXPECT_EQ(writesWhileRestoring, 0);
    pictures(QStringLiteral("view-chat"));
}

// Feeds the route bad values first, then calls restoreRouteState() directly with a blank id and
// with the id of a session stored after the page opened.
TEST_F(AiTeamPage, ATabOutOfRangeShowsProjectsAndABlankSessionDoesNothing)
{
    seedThree();
    // There is no view 7, so the page falls back to index 3, projects. The session id is three
    // spaces and counts as no session.
    DesktopAiEmployeePage *page = open(
        {{QStringLiteral("tab"), 7}, {QStringLiteral("sessionId"), QStringLiteral("   ")}});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->rightSide()->currentIndex(), 3);
    EXPECT_EQ(page->breadcrumbTrail(), (QStringList{QStringLiteral("AI 团队"), QStringLiteral("项目")}));
    EXPECT_TRUE(page->projectsButton()->isSelected());
    ASSERT_TRUE(waitUntil([&] { return page->sessions()->tiles().size() == 2; }, 10000));
    // Nothing is expected to happen, so there is no condition to wait for. The pause gives a late
    // restoration time to show itself before the checks.
    settle(200);
    EXPECT_FALSE(page->controller()->messageTab()->sessionListController()->selectedSessionId.has_value());
    EXPECT_EQ(page->chatStack(), nullptr);
    // A space and a tab count as blank as well. Waiting for the call to finish makes the null
    // check after it meaningful.
    wait(page->controller()->restoreRouteState(QStringLiteral(" \t ")));
    EXPECT_EQ(page->chatStack(), nullptr);
    pictures(QStringLiteral("view-projects"));

    // A session not loaded yet is loaded first, then opened.
    storeConversation(QStringLiteral("e-late"), QStringLiteral("迟到助手"), 2, QDateTime::currentMSecsSinceEpoch());
    // The id is trimmed before use, so " e-late " finds e-late. The page loaded its sessions
    // before this one was stored, so it can't be among them yet, and success also moves the page
    // from view 3 to view 0.
    wait(page->controller()->restoreRouteState(QStringLiteral(" e-late ")));
    EXPECT_EQ(page->controller()->messageTab()->sessionListController()->selectedSessionId, QStringLiteral("e-late"));
    EXPECT_EQ(page->controller()->currentTab, 0);
    ASSERT_NE(page->chatStack(), nullptr);
}

// The route carries both the view, index 2, and the skill to select in it. The view is there as
// soon as open() returns, while the selection is polled for.
TEST_F(AiTeamPage, TheSkillViewHostsTheLibraryAndTakesTheSkillTheRouteNames)
{
    seedThree();
    DesktopAiEmployeePage *page = open(
        {{QStringLiteral("tab"), 2}, {QStringLiteral("selectSkillId"), QStringLiteral("skill-1")}});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->rightSide()->currentIndex(), 2);
    ASSERT_NE(page->skillListPanel(), nullptr);
    ASSERT_NE(page->skillTabView(), nullptr);
    ASSERT_TRUE(
        waitUntil([&] { return page->controller()->skillTab()->selectedUuid() == QStringLiteral("skill-1"); }, 5000));
    pictures(QStringLiteral("view-skills"));
}

// One long pass over the sidebar, in which each part puts back what it changed: the search is
// cleared, the sidebar reopened and the section unfolded before the next part starts.
TEST_F(AiTeamPage, SidebarSearchFoldsTheCollapseButtonAndTheSwitches)
{
    seedThree();
    DesktopAiEmployeePage *page = open();
    ASSERT_NE(page, nullptr);
    DesktopAiEmployeeController *c = page->controller();
    ASSERT_TRUE(waitUntil([&] { return page->sessions()->tiles().size() == 2; }, 10000));
    // The employee list has three rows where the session section has two, because pinning moves a
    // session to its own section but leaves the employee where it is.
    ASSERT_TRUE(waitUntil([&] { return page->listPanel()->rows().size() == 3; }, 10000));

    // One keyword, trimmed, in all four views; the clear button empties all four.
    QLineEdit *field = page->searchField()->controller();
    EXPECT_EQ(field->accessibleName(), DesktopAiEmployeePage::kSearchHint);
    field->setFocus();
    // Chinese text goes in as an input method would put it.
    field->insert(QStringLiteral(" 周 "));
    SessionListController *list = c->messageTab()->sessionListController();
    // The four keywords are compared with no wait in between, so they must be set while the text
    // is being inserted. The field holds " 周 " and each controller gets "周".
    EXPECT_EQ(list->searchKeyword, QStringLiteral("周"));
    EXPECT_EQ(page->listController()->searchKeyword, QStringLiteral("周"));
    EXPECT_EQ(c->projectTab()->searchKeyword(), QStringLiteral("周"));
    EXPECT_EQ(c->skillTab()->searchKeyword(), QStringLiteral("周"));
    // Among the seeded names, just 周报助手 contains 周, so one session and one employee remain, and
    // the pinned section has nothing to show.
    ASSERT_TRUE(waitUntil([&] { return ids(page->sessions()) == QStringList{kWeekly}; }, 5000));
    ASSERT_TRUE(waitUntil([&] { return page->listPanel()->rows().size() == 1; }, 5000));
    ASSERT_TRUE(page->pinnedSessions()->isHidden()) << "the keyword filters the pinned section too";
    ASSERT_NE(page->searchField()->clearButton(), nullptr);
    // Clearing must reach the same four controllers, and the list then fills up again to two
    // unpinned rows.
    QTest::mouseClick(page->searchField()->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(list->searchKeyword.isEmpty());
    EXPECT_TRUE(page->listController()->searchKeyword.isEmpty());
    EXPECT_TRUE(c->projectTab()->searchKeyword().isEmpty());
    EXPECT_TRUE(c->skillTab()->searchKeyword().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return page->sessions()->tiles().size() == 2; }, 5000));

    // The title bar's toggle closes and reopens the sidebar; its tooltip follows.
    ASSERT_NE(page->appBar(), nullptr);
    EXPECT_EQ(page->appBar()->sidebarButton()->toolTip(), DesktopAiEmployeePage::kCollapseTip);
    QTest::mouseClick(page->appBar()->sidebarButton(), Qt::LeftButton);
    // The flag and the split size change during the click, while the tooltip is waited for. The
    // wait asks for the app bar afresh and checks it for null each time, so it does not hold on to
    // a bar that may have been replaced.
    EXPECT_TRUE(c->isLeftPanelCollapsed);
    EXPECT_EQ(c->leftPanelSplit()->size, 0);
    ASSERT_TRUE(waitUntil(
        [&] {
        return page->appBar() && page->appBar()->sidebarButton()->toolTip() == DesktopAiEmployeePage::kExpandTip;
        },
        3000));
    settle(300);
    pictures(QStringLiteral("collapsed"));
    QTest::mouseClick(page->appBar()->sidebarButton(), Qt::LeftButton);
    EXPECT_FALSE(c->isLeftPanelCollapsed);
    // Reopening brings back the fixed sidebar width, from the 0 that collapsing had set.
    EXPECT_EQ(c->leftPanelSplit()->size, DesktopAiEmployeeController::kSidebarWidth);
    ASSERT_TRUE(waitUntil(
        [&] {
        return page->appBar() && page->appBar()->sidebarButton()->toolTip() == DesktopAiEmployeePage::kCollapseTip;
        },
        3000));
    settle(300);

    // Folding a section keeps its header and hides its rows.
    DesktopSidebarCollapsibleSectionHeader *header = page->sessions()->header();
    // The click falls near the left of the header at half height, and the same point is used again
    // to unfold the section.
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(40, header->height() / 2));
    EXPECT_TRUE(c->isSessionSectionCollapsed);
    EXPECT_FALSE(page->sessions()->tiles().first()->isVisible());
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(40, header->height() / 2));
    EXPECT_FALSE(c->isSessionSectionCollapsed);
    EXPECT_TRUE(page->sessions()->tiles().first()->isVisible());

    // 技能 again reopens its list pane when it was dragged shut, and only then rebuilds.
    QTest::mouseClick(page->skillsButton(), Qt::LeftButton);
    EXPECT_EQ(page->rightSide()->currentIndex(), 2);
    EXPECT_TRUE(page->skillsButton()->isSelected());
    EXPECT_FALSE(page->projectsButton()->isSelected());
    EXPECT_EQ(page->breadcrumbTrail().last(), QStringLiteral("技能"));
    settle(100);
    pictures(QStringLiteral("view-skills"));
    // Taken while the skills view is already showing with its list pane open, so the next click
    // has nothing to reopen and the count must stay as it is.
    int refreshes = c->pageRefreshCount();
    QTest::mouseClick(page->skillsButton(), Qt::LeftButton);
    EXPECT_EQ(c->pageRefreshCount(), refreshes) << "the list pane is open";
    // Position 0 stands in for dragging the pane shut. The next click restores both the size and
    // the remembered size and rebuilds the page once, which is the single step added to the count.
    c->skillSplit()->updatePosition(0);
    QTest::mouseClick(page->skillsButton(), Qt::LeftButton);
    EXPECT_EQ(c->skillSplit()->size, DesktopAiEmployeeController::kManagementListWidth);
    EXPECT_EQ(c->skillSplit()->rememberedSize, DesktopAiEmployeeController::kManagementListWidth);
    EXPECT_EQ(c->pageRefreshCount(), refreshes + 1);
    // The projects pane is shut while another view is showing, so this click both switches to view
    // 3 and reopens the pane.
    c->projectSplit()->updatePosition(0);
    QTest::mouseClick(page->projectsButton(), Qt::LeftButton);
    EXPECT_EQ(page->rightSide()->currentIndex(), 3);
    EXPECT_EQ(c->projectSplit()->size, DesktopAiEmployeeController::kManagementListWidth);

    // An employee opens view 1 with its info.
    QTest::mouseClick(page->listPanel()->rows().first(), Qt::LeftButton);
    EXPECT_EQ(c->currentTab, 1);
    EXPECT_EQ(page->breadcrumbTrail().last(), QStringLiteral("员工"));
    // The info view is filled after the click, so the null check comes first and then the wait for
    // its frame.
    ASSERT_TRUE(waitUntil([&] { return page->infoView() && page->infoView()->showsFrame(); }, 10000));
    pictures(QStringLiteral("view-employee"));
}

// The first half selects sessions and checks what the detail panel keeps, the second half shows
// and hides it. The panel is the same object throughout, while each selection makes a new chat.
TEST_F(AiTeamPage, TheDetailPanelToggleAndTheWorkButtonsOpenThePane)
{
    seedThree();
    DesktopAiEmployeePage *page = open();
    ASSERT_NE(page, nullptr);
    MessageTabController *tab = page->controller()->messageTab();
    ASSERT_TRUE(waitUntil([&] { return page->sessions()->tiles().size() == 2; }, 10000));
    clickTile(page->sessions()->tile(kWeekly));
    DetailPanelController *detail = tab->detailPanelController();
    // One open tab on a hidden panel is the starting point. The tab shows whether a later
    // selection clears the panel, and the hidden state shows whether selecting a session opens it.
    detail->openTab(DetailTab::fromTodoList());
    detail->isVisible = false;
    ChatViewController *first = tab->chatViewController();
    // The same session again: a new chat, the panel rebound but not cleared.
    tab->selectSession(kWeekly);
    EXPECT_NE(tab->chatViewController(), first);
    EXPECT_EQ(detail->tabs.size(), 1);
    EXPECT_TRUE(detail->isSubscribed());
    // Moving from the weekly employee to the code one drops the tab, whereas selecting the weekly
    // session again had kept it.
    tab->selectSession(kCode);
    EXPECT_TRUE(detail->tabs.isEmpty()) << "another employee empties the panel";
    EXPECT_TRUE(detail->isSubscribed());
    EXPECT_EQ(detail->employeeId, kCode);
    tab->selectSession(QStringLiteral("no-such-session"));
    EXPECT_EQ(detail->employeeId, kCode) << "a missing session changes nothing";

    // Three selections have been made by now, and none of them opened the panel.
    EXPECT_FALSE(detail->isVisible);
    tab->togglePanel();
    EXPECT_TRUE(detail->isVisible);
    // Showing the panel gives its side of the split the minimum width, and hiding it sets that
    // back to 0, so flag and size must change together.
    EXPECT_EQ(tab->chatSplit()->size, MessageTabController::kDetailPanelMinWidth);
    tab->togglePanel();
    EXPECT_FALSE(detail->isVisible);
    EXPECT_EQ(tab->chatSplit()->size, 0);
    wait(tab->openSpecPanel());
    EXPECT_TRUE(detail->isVisible);
    // Hides the panel again, so that openTodoDetail() below has to open it by itself.
    tab->togglePanel();
    TodoSummaryItem todo;
    todo.id = QStringLiteral("t1");
    todo.title = QStringLiteral("整理周报");
    tab->openTodoDetail(todo);
    EXPECT_TRUE(detail->isVisible);
    EXPECT_EQ(tab->chatSplit()->size, MessageTabController::kDetailPanelMinWidth);
    ASSERT_TRUE(waitUntil([&] { return page->chatStack() != nullptr; }, 5000));
    settle(300);
    pictures(QStringLiteral("view-chat-detail"));
}

} // namespace
} // namespace tavrio::test

namespace tavrio::test {
namespace {

// Checks both ends of the click: the list emits its signal exactly once, and a visible dialog
// follows.
TEST_F(AiTeamPage, TheNewSessionButtonOpensTheNewSessionDialog)
{
    seedThree();
    DesktopAiEmployeePage *page = open();
    ASSERT_NE(page, nullptr);
    QSignalSpy asked(page->sessions(), &SessionListView::newSessionRequested);
    QTest::mouseClick(page->sessions()->createButton(), Qt::LeftButton);
    EXPECT_EQ(asked.size(), 1);
    ASSERT_TRUE(waitUntil(
        [&] {
        // The dialog is looked for among all top-level windows, because its host is one of them
        // and not a child of the page. A host counts when it is visible and contains the new
        // session dialog.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
                if (host->findChild<NewSessionDialog *>())
                    return true;
        return false;
        },
        5000));
}

// Works on two bare controllers without a page. The old one is given a list, a selection, a
// filter, a keyword and a pending delete, and the fresh one must take all of them over.
TEST_F(AiTeamPage, AReplacedSessionListKeepsTheListTheSelectionAndTheSessionsBeingDeleted)
{
    seedThree();
    SessionListController old(adapter.get(), &timers);
    wait(old.loadData());
    // The controller holds pinned and unpinned sessions in one list, hence three here and not two.
    ASSERT_EQ(old.sessions.size(), 3);
    old.selectSession(kCode);
    old.setEmployeeFilter(kWeekly);
    old.searchKeyword = QStringLiteral("周");
    old.deletingSessionIds.insert(kPinned);
    SessionListController fresh(adapter.get(), &timers);
    // The set is replaced, not merged: fresh starts with stale, old has kPinned, and afterwards
    // kPinned alone is left.
    fresh.deletingSessionIds.insert(QStringLiteral("stale"));
    fresh.onReplace(old);
    // The fresh controller has not loaded anything yet, so these three sessions can have come from
    // the old one alone.
    EXPECT_EQ(fresh.sessions.size(), 3);
    EXPECT_EQ(fresh.employees.size(), old.employees.size());
    EXPECT_EQ(fresh.selectedSessionId, kCode);
    EXPECT_EQ(fresh.employeeFilter, kWeekly);
    EXPECT_EQ(fresh.searchKeyword, QStringLiteral("周"));
    EXPECT_EQ(fresh.deletingSessionIds, QSet<QString>{kPinned});
    // The id being deleted stays out of the fresh controller's reloads.
    wait(fresh.loadData());
    for (const ChatSession &s : fresh.sessions)
        EXPECT_NE(s.id, kPinned);
}

// A reply that takes its time, and the person deletes the chat from its row
// menu meanwhile: the turn ends at once and the middle pane shows no chat.
TEST_F(AiTeamPage, DeletingAChatWhileItsReplyStreamsEndsTheTurnAndLeavesNoChat)
{
    using agent::test::FakeLlmServer;
    // The server sends one piece of the reply and then holds the connection open, which keeps the
    // turn running for as long as the test needs.
    FakeLlmServer server([](const FakeLlmServer::Request &) {
        FakeLlmServer::Reply slow{200, FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"content":"正在写"}}]})"})};
        slow.stallAfter = true;
        return slow;
    });
    storeConversation(kWeekly, QStringLiteral("周报助手"), 0, QDateTime::currentMSecsSinceEpoch() - 5000);
    agent::AiEmployeeEntity record = *stored(a, kWeekly);
    record.provider = QStringLiteral("openai");
    record.model = QStringLiteral("m1");
    record.apiKey = QStringLiteral("sk-test");
    // Sends the employee's model requests to the fake server. The record must be saved before the
    // page is opened, so that the agent starts with these settings.
    record.apiBaseUrl = server.baseUrl();
    wait(agent::EmployeeManagerImpl::getInstance(a).saveEmployee(record));

    DesktopAiEmployeePage *page = open();
    SessionListView *sessions = page->sessions();
    ASSERT_TRUE(waitUntil([&] { return sessions->tile(kWeekly) != nullptr; }, 10000));
    clickTile(sessions->tile(kWeekly));
    // The chat widget can exist before its agent proxy does, so both are waited for before
    // anything is typed.
    ASSERT_TRUE(waitUntil([&] { return page->chatStack() && page->chatStack()->controller()->agentProxy; }, 10000));
    ChatInputEditor *editor = page->chatStack()->inputSection()->editor();
    ASSERT_TRUE(waitUntil([&] { return editor->isReady(); }, 5000));
    editor->surface()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return editor->surface()->hasFocus(); }, 3000));
    typeAndSend(editor->surface(), QStringLiteral("写周报"));
    // Fetches the agent anew on each call, because deleting the chat may remove it. The last check
    // below therefore takes a missing agent as well as an idle one.
    const auto agentHere = [&]() -> agent::AgentImpl * {
        return agent::DeviceClient::getInstance(a).context().agentManager().getLocalAgent(kWeekly);
    };
    // A stalled request means that the question reached the server and the reply has begun, so the
    // delete below really hits a running turn.
    ASSERT_TRUE(waitUntil([&] { return server.stalledCount() == 1; }, 15000)) << "the reply is under way";
    ASSERT_TRUE(agentHere());
    EXPECT_NE(agentHere()->getStateSnapshot().status, agent::AgentStatus::idle);

    sessions->tile(kWeekly)->showContextMenu(QPoint(40, 20));
    ui_kit::DropMenuEntryView *del = menuEntry(SessionPreviewTile::kDelete);
    ASSERT_NE(del, nullptr);
    QTest::mouseClick(del, Qt::LeftButton);

    // No chat is left: neither a loading pane nor a composer for the deleted session.
    ASSERT_TRUE(waitUntil([&] { return page->chatStack() == nullptr && page->chatEmptyState()->isVisible(); }, 5000));
    EXPECT_EQ(page->controller()->messageTab()->chatViewController(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return sessions->tile(kWeekly) == nullptr; }, 5000));
    // The turn ended at once, its request to the model given up.
    EXPECT_TRUE(waitUntil(
        [&] {
        agent::AgentImpl *agent = agentHere();
        // The held request must be gone from the server too, since an idle agent alone would not
        // show that the connection was dropped.
        return server.stalledCount() == 0 && (!agent || agent->getStateSnapshot().status == agent::AgentStatus::idle);
        },
        5000));
    pictures(QStringLiteral("chat-deleted-while-streaming"));
}

// Where the employee runs: here, or on device b with this device keeping copies.
struct RunsOn
{
    // Becomes part of the test's name and of the picture's name, so it must be made of letters,
    // digits or underscores, as googletest requires.
    const char *name;
    bool remote;
};

// Joins the page fixture with the parameter and needs no code of its own. GetParam() tells each
// run where the employee lives.
class AiTeamPageDeletedChat : public AiTeamPage, public ::testing::WithParamInterface<RunsOn>
{
};

// A chat deleted from its row menu keeps its messages deleted: 发送消息 to the
// employee afterwards opens the session again under its name, the thread shows
// none of the old messages, and the model is asked with the new one alone. A
// remote employee's device deletes its own messages when it hears of it.
TEST_P(AiTeamPageDeletedChat, SendMessageAfterADeleteOpensTheChatWithoutItsOldMessages)
{
    using agent::test::FakeLlmServer;
    const bool remote = GetParam().remote;
    // A complete reply this time: one piece of text, a finish reason and the end mark, so the turn
    // ends normally.
    FakeLlmServer server([](const FakeLlmServer::Request &) {
        return FakeLlmServer::Reply{200, FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"content":"这就写"}}]})",
                                                             R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})",
                                                             "[DONE]"})};
    });
    // Names the device whose agent does the work. Messages are filed under this id on both
    // devices, also in the copies kept on device a.
    const QString runsOn = remote ? b : a;
    storeConversation(kWeekly, QStringLiteral("周报助手"), 0, QDateTime::currentMSecsSinceEpoch() - 5000);
    agent::AiEmployeeEntity record = *stored(a, kWeekly);
    record.provider = QStringLiteral("openai");
    record.model = QStringLiteral("m1");
    record.apiKey = QStringLiteral("sk-test");
    record.apiBaseUrl = server.baseUrl();
    // Both device ids must name the same device, and the record is then saved on a and b alike, so
    // that each side agrees on where the employee runs.
    record.deviceId = record.currentDeviceId = runsOn;
    for (const QString &on : {a, b})
        wait(agent::EmployeeManagerImpl::getInstance(on).saveEmployee(record));
    if (remote)
        wait(agent::SessionManagerImpl::getInstance(b).save(*wait(agent::SessionManagerImpl::getInstance(a).getSession(kWeekly))));
    // The old conversation, written where the agent runs (and copied here).
    const QList<agent::ChatMessage> old{
        agent::ChatMessage::user(QStringLiteral("old-1"), kWeekly, QStringLiteral("上周的周报")),
        agent::ChatMessage::assistant(QStringLiteral("old-2"), kWeekly, QStringLiteral("上周已整理"))};
    // Stored first under the running device. For a remote employee the next step files the same
    // messages on a under b's id, which is how liveOn() finds them there.
    wait(agent::MessageStoreServiceImpl::getInstance(runsOn).addMessages(runsOn, old));
    if (remote)
        wait(agent::MessageStoreServiceImpl::getInstance(a).addMessages(b, old));
    // Counts the employee's messages in one device's store, always asking for those filed under
    // runsOn. In the remote run liveOn(a) therefore counts the copies and liveOn(b) the originals.
    const auto liveOn = [&](const QString &device) {
        return wait(agent::MessageStoreServiceImpl::getInstance(device).getMessagesWithDeviceId(runsOn, kWeekly)).size();
    };
    // Searches the controller's messages for an exact match on the text. It does not look at what
    // is drawn, which the bubbles are checked for at the end.
    const auto threadShows = [](DesktopEmployeeChatStack *stack, const QString &text) {
        for (const ChatMessage &m : stack->controller()->messages)
            if (m.content == text)
                return true;
        return false;
    };

    DesktopAiEmployeePage *page = open();
    SessionListView *sessions = page->sessions();
    ASSERT_TRUE(waitUntil([&] { return sessions->tile(kWeekly) != nullptr; }, 10000));
    clickTile(sessions->tile(kWeekly));
    // The old reply must be seen in the thread first, otherwise its absence after the delete would
    // prove nothing.
    ASSERT_TRUE(waitUntil([&] { return page->chatStack() && threadShows(page->chatStack(), QStringLiteral("上周已整理")); },
                          15000));

    sessions->tile(kWeekly)->showContextMenu(QPoint(40, 20));
    ui_kit::DropMenuEntryView *del = menuEntry(SessionPreviewTile::kDelete);
    ASSERT_NE(del, nullptr);
    QTest::mouseClick(del, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sessions->tile(kWeekly) == nullptr && page->chatStack() == nullptr; }, 10000));
    // Gone on this device and where the agent runs.
    EXPECT_TRUE(waitUntil([&] { return liveOn(a) == 0 && liveOn(runsOn) == 0; }, 10000))
        << liveOn(a) << " here, " << liveOn(runsOn) << " on " << GetParam().name;

    // 发送消息 from the employee's page.
    EmployeeCard *row = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
        // Rows are matched by employee id, not by position, so the test does not rely on the
        // list's order.
        for (EmployeeCard *r : page->listPanel()->rows())
            if (r->employee().uuid == kWeekly)
                row = r;
        return row != nullptr;
        },
        5000));
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page->infoView() && page->infoView()->showsFrame(); }, 10000));
    QTest::mouseClick(page->infoView()->frame()->child()->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil(
        [&] {
        // The reopened chat must have its proxy and show the page named empty, which tells that
        // the old messages did not come back with it. If the wait fails, the message prints how
        // far the chat got.
        return page->chatStack() && page->chatStack()->controller()->agentProxy
               && page->chatStack()->chatView()->pageName() == "empty";
        },
        15000))
        << (page->chatStack() ? page->chatStack()->chatView()->pageName().toStdString() + " proxy "
                                    + std::to_string(bool(page->chatStack()->controller()->agentProxy)) + " messages "
                                    + std::to_string(page->chatStack()->controller()->messages.size())
                              : std::string("no chat, tab ") + std::to_string(page->controller()->currentTab));
    ASSERT_TRUE(waitUntil([&] { return sessions->tile(kWeekly) != nullptr; }, 10000));
    EXPECT_EQ(sessions->tile(kWeekly)->displayName(), QStringLiteral("周报助手"));

    ChatInputEditor *editor = page->chatStack()->inputSection()->editor();
    // Sending right away could fall into the editor's own start, so it must be ready and not busy
    // with another message.
    ASSERT_TRUE(waitUntil([&] { return editor->isReady() && !editor->isSending(); }, 5000));
    editor->surface()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return editor->surface()->hasFocus(); }, 3000));
    typeAndSend(editor->surface(), QStringLiteral("本周的周报"));
    ASSERT_TRUE(waitUntil([&] { return page->chatStack() && threadShows(page->chatStack(), QStringLiteral("这就写")); },
                          20000));
    EXPECT_FALSE(threadShows(page->chatStack(), QStringLiteral("上周已整理")));
    // Guards the call to last() below, which needs a list that is not empty.
    ASSERT_FALSE(server.requests.isEmpty());
    const QByteArray asked = server.requests.last().body;
    EXPECT_TRUE(asked.contains(QStringLiteral("本周的周报").toUtf8()));
    // Both old messages contain 上周 and the new one, 本周的周报, does not, so this single search covers
    // the question and the reply of the old conversation.
    EXPECT_FALSE(asked.contains(QStringLiteral("上周").toUtf8())) << asked.toStdString();
    // The thread shows the new turn alone.
    const auto bubbles = [&] {
        // Collects the text of the bubbles actually built, trimmed, and gives an empty list when
        // there is no chat, so it can be polled without a null check by the caller.
        QStringList shown;
        if (page->chatStack())
            for (ChatMessageBubble *bubble : page->chatStack()->findChildren<ChatMessageBubble *>())
                shown << bubble->message().content.trimmed();
        return shown;
    };
    EXPECT_TRUE(waitUntil([&] { return bubbles().contains(QStringLiteral("这就写")); }, 5000))
        << bubbles().join(u'|').toStdString();
    // The controller's list was checked above, and this makes sure that no bubble of the old
    // thread is left on screen either.
    EXPECT_FALSE(bubbles().contains(QStringLiteral("上周已整理")));
    pictures(QStringLiteral("chat-sent-again-after-delete-") + QString::fromLatin1(GetParam().name));
}

// Runs the test twice, once with the employee on this device and once with it on device b. The
// last argument names the runs here and remote instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Devices, AiTeamPageDeletedChat,
                         ::testing::Values(RunsOn{"here", false}, RunsOn{"remote", true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tavrio::test
