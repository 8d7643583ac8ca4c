/*
 * Drives the employee info view against a device on the loopback LAN and checks what a user would
 * see: the avatar letter, the header, the tab bar and the empty state. Each fixture test stores a
 * record first and then opens a view by employee id; loading is asynchronous, so the checks wait
 * for the frame or for a console line. The tab index and the employee are read from the controller
 * and compared with what the widgets show, with changes coming from either side. The last test
 * saves pictures in both themes and asserts only that the views got that far.
 */
#include "app/tests/view/desktop/ai/employee/employee_lan_fixture.h"
#include "app/tests/view/desktop/ai/employee/employee_pictures.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_content_view.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_tab_button.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_view.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_with_tabs.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_initial_avatar.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_badge.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_empty_state.h"
#include "app/widgets/desktop/desktop_text_block.h"

#include "agent/src/device/device_client.h"
#include "base/testing/wait.h"

#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using agent::test::settle;
using agent::test::waitUntil;

TEST(EmployeeInitialAvatarTest, TheLetterIsTheNamesFirstInUpperCaseOrAQuestionMark)
{
    // The last row is the hard one: 😀 takes two QChars in a QString, so cutting the name after its
    // first QChar would give half a character. Characters without case, such as 张, come back
    // unchanged.
    const std::pair<const char *, const char *> cases[] = {
        {"", "?"}, {"alice", "A"}, {"Bob", "B"}, {"张三", "张"}, {"😀bot", "😀"}};
    for (const auto &[name, letter] : cases)
        EXPECT_EQ(EmployeeInitialAvatar::initialOf(QString::fromUtf8(name)), QString::fromUtf8(letter)) << name;
}

class EmployeeInfoFrameTest : public EmployeeLanTest
{
protected:
    // Returns while the employee is still loading, so callers must wait on showsFrame() or on the
    // console before they look at the content. The controller goes in as a raw pointer, and tests
    // get it back through controller().
    std::unique_ptr<EmployeeInfoView> open(const QString &id)
    {
        auto view = std::make_unique<EmployeeInfoView>(new EmployeeInfoController(id));
        view->resize(760, 560);
        // Qt reports a child as visible only when its ancestors are shown, so the isVisible()
        // checks in the tests depend on this call.
        view->show();
        return view;
    }
    static EmployeeInfoContentView *content(EmployeeInfoView &view) { return view.frame()->child(); }
};

TEST_F(EmployeeInfoFrameTest, TheFrameShowsTheStoredEmployeeAndKeepsItsTabInStepWithTheController)
{
    storeEmployee(a, QStringLiteral("emp-1"), QStringLiteral("writer"), QStringLiteral("周报和会议纪要"));
    // A controller loads nothing until its view starts it.
    EmployeeInfoController bare(QStringLiteral("emp-1"));
    // Proving that nothing happens needs some time in which it could have happened.
    settle(50);
    EXPECT_FALSE(bare.employee());
    auto view = open(QStringLiteral("emp-1"));
    ASSERT_TRUE(waitUntil([&] { return view->showsFrame(); }, 10000));
    EmployeeInfoController *c = view->controller();
    EXPECT_NE(c->agentProxy(), nullptr);
    // Looking at an employee leaves no empty chat session behind.
    settle(100);
    EXPECT_FALSE(base::test::wait(adapter->getSession(QStringLiteral("emp-1"))));
    EmployeeInfoContentView *body = content(*view);
    EXPECT_EQ(body->avatar()->letter(), QStringLiteral("W"));
    EXPECT_EQ(body->nameText()->text(), QStringLiteral("writer"));
    EXPECT_TRUE(body->descriptionText()->isVisible());
    EXPECT_EQ(body->statusBadge()->text(), QStringLiteral("在线"));
    EXPECT_EQ(body->sendButton()->text(), QStringLiteral("发送消息"));
    QStringList labels;
    for (auto *tab : body->tabButtons())
        labels << tab->text();
    // Comparing whole lists checks the number and order of the tabs along with their texts.
    EXPECT_EQ(labels, EmployeeInfoContentView::kTabLabels);
    EXPECT_EQ(body->currentTab(), 0);

    // A click reaches the controller; the controller's choice moves the bar.
    QTest::mouseClick(body->tabButtons()[3], Qt::LeftButton);
    EXPECT_EQ(c->infoTabIndex(), 3);
    EXPECT_EQ(body->currentTab(), 3);
    c->switchInfoTab(1);
    EXPECT_EQ(body->currentTab(), 1);
    EXPECT_TRUE(body->tabButtons()[1]->isChecked());
    // The keyboard path must end in the same controller call as the mouse; the index was 1, so 2
    // can only come from the key.
    body->tabButtons()[2]->setFocus();
    QTest::keyClick(body->tabButtons()[2], Qt::Key_Space);
    EXPECT_EQ(c->infoTabIndex(), 2);

    // A tab's saved record reaches the header without a reload.
    agent::AiEmployeeEntity renamed = *c->employee();
    // This is a copy, so the controller still holds "writer" until handleEmployeeInfoUpdate
    // receives the new record.
    renamed.name = QStringLiteral("editor");
    renamed.description.reset();
    c->handleEmployeeInfoUpdate(renamed);
    EXPECT_EQ(body->nameText()->text(), QStringLiteral("editor"));
    EXPECT_EQ(body->avatar()->letter(), QStringLiteral("E"));
    // An absent description hides its text block.
    EXPECT_FALSE(body->descriptionText()->isVisible());
    EXPECT_EQ(c->employee()->name, QStringLiteral("editor"));

    // Without a send callback (the chat header's dialog) the button does nothing.
    QTest::mouseClick(body->sendButton(), Qt::LeftButton);
    QStringList sent;
    c->onSendMessage = [&sent](const QString &id) { sent << id; };
    QTest::mouseClick(body->sendButton(), Qt::LeftButton);
    EXPECT_EQ(sent, QStringList{QStringLiteral("emp-1")});

    // The replacement takes the shown state over.
    EmployeeInfoController next(QStringLiteral("other"));
    // Built for "other", the new controller must end up with the old one's id, tab and proxy.
    next.onReplace(*c);
    EXPECT_EQ(next.employeeId(), QStringLiteral("emp-1"));
    EXPECT_EQ(next.infoTabIndex(), 2);
    EXPECT_EQ(next.agentProxy(), c->agentProxy());
    next.sendMessage();
    // The count goes from 1 to 2, which shows that onSendMessage was carried over as well.
    EXPECT_EQ(sent.size(), 2);
}

TEST_F(EmployeeInfoFrameTest, ADeletedEmployeeLeavesTheEmptyStateAndOneDebugLine)
{
    storeEmployee(a, QStringLiteral("gone"), QStringLiteral("离职"));
    base::test::wait(agent::DeviceClient::getInstance(a).deleteEmployee(QStringLiteral("gone")));
    // Drops the lines logged so far, so that the counts below belong to this view alone.
    console.clear();
    auto view = open(QStringLiteral("gone"));
    ASSERT_TRUE(waitUntil([&] { return console.filter(EmployeeInfoController::kLoadFailedPrefix).size() == 1; }));
    // The wait above ends at the first line; the extra time would let a second one show up.
    settle(100);
    EXPECT_EQ(console.filter(EmployeeInfoController::kLoadFailedPrefix).size(), 1);
    EXPECT_FALSE(view->showsFrame());
    EXPECT_FALSE(view->controller()->employee());
    EXPECT_TRUE(view->emptyState()->isVisible());
    EXPECT_EQ(view->emptyState()->titleText()->text(), QStringLiteral("选择一个员工查看信息"));
}

TEST_F(EmployeeInfoFrameTest, Pictures)
{
    storeEmployee(a, QStringLiteral("emp-1"), QStringLiteral("写作助手"), QStringLiteral("帮你起草周报和会议纪要"));
    for (const bool dark : {false, true}) {
        // The theme is set before the views are built, so both are created under it.
        useTheme(dark);
        auto view = open(QStringLiteral("emp-1"));
        ASSERT_TRUE(waitUntil([&] { return view->showsFrame(); }, 10000));
        saveEmployeePicture(*view, QStringLiteral("info-frame-%1").arg(dark ? u"dark" : u"light"));
        // No record has this id, so its load fails, and the logged line is the sign that the empty
        // state can be saved.
        auto empty = open(QStringLiteral("nobody"));
        ASSERT_TRUE(waitUntil([&] { return !console.filter(EmployeeInfoController::kLoadFailedPrefix).isEmpty(); }));
        saveEmployeePicture(*empty, QStringLiteral("info-frame-empty-%1").arg(dark ? u"dark" : u"light"));
        // Without this the dark round would find the light round's line and save its empty picture
        // before its own load had ended.
        console.clear();
    }
    // Puts the light theme back for tests that run later without setting one.
    useTheme(false);
}

} // namespace
} // namespace tavrio::test
