#include "app/tests/support/timed_wait.h"
#include "app/tests/view/mobile/ai/todo_spec/work_pages_fixture.h"
#include "app/view/mobile/ai/spec_detail/spec_detail_page.h"
#include "app/view/mobile/ai/spec_detail/spec_expandable_card.h"
#include "app/view/mobile/ai/spec_edit/spec_edit_page.h"
#include "app/view/mobile/ai/spec_read/spec_read_page.h"
#include "app/view/mobile/ai/todo_detail/task_item_widget.h"
#include "app/view/mobile/ai/todo_detail/todo_detail_page.h"
#include "app/view/mobile/note/mobile_note_fab.h"
#include "app/widgets/ai/markdown/markdown_content_viewer_view.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include "base/testing/wait.h"
#include "base/variant_json.h"

#include <QFileInfo>
#include <QLineEdit>

namespace tavrio::test {
namespace {

// The todo and spec pages as a user sees them, in the light and the dark theme.
TEST_F(WorkPagesTest, PicturesOfTheTodoAndSpecPages)
{
    // SetUp has already started a light shell, so both passes stop the running one first. The
    // reference r points into the object held by local, so it is taken anew after start().
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        stop();
        start(dark);
        WorkRecords &r = local->records;
        // The clock is pinned to kNow, so a topic created 3 * 3600'000 = 10,800,000 ms earlier has
        // the same age, three hours, in every run.
        r.topic(QStringLiteral("t1"), QStringLiteral("整理本周周报"), QStringLiteral("in_progress"),
                QStringLiteral("汇总各组进展，周五前发给团队"), kNow - 3 * 3600'000);
        r.item("i1", "t1", QStringLiteral("收集各组数据"), "completed", {}, 0);
        r.item("i2", "t1", QStringLiteral("整理成表格"), "completed", {}, 1);
        // The items cover four statuses, and this one carries the heading and list that are shown
        // when it is expanded below.
        r.item("i3", "t1", QStringLiteral("写总结"), "in_progress",
               QStringLiteral("## 本周\n\n- 完成登录页\n- 修复三个缺陷\n- 评审导出功能"), 2);
        r.item("i4", "t1", QStringLiteral("发给团队"), "paused", QStringLiteral("邮件抄送项目经理"), 3);
        r.item("i5", "t1", QStringLiteral("归档"), "pending", {}, 4);
        // No item refers to t2, which makes it the topic for the empty picture.
        r.topic(QStringLiteral("t2"), QStringLiteral("准备发布"), QStringLiteral("pending"), {}, kNow - 20 * 60'000);
        r.spec(
            QStringLiteral("s1"), QStringLiteral("登录流程"), QStringLiteral("in_progress"),
            QStringLiteral("## 目标\n\n用户用邮箱登录。\n\n- 输入邮箱\n- 输入密码\n\n**注意**：密码错误三次后锁定。"),
            QStringLiteral("high"), 0);
        // The explicit {} passes an empty priority and so replaces the default "medium"; s4 leaves
        // the argument out and does get "medium".
        r.spec(QStringLiteral("s2"), QStringLiteral("导出报表"), QStringLiteral("draft"),
               QStringLiteral("支持 CSV 与 Excel"), {}, 1);
        r.spec(QStringLiteral("s3"), QStringLiteral("权限设计"), QStringLiteral("paused"), {}, {}, 2);
        r.spec(QStringLiteral("s4"), QStringLiteral("首页改版"), QStringLiteral("completed"), QStringLiteral("已上线"));
        // This spec has no content and serves the no-content picture of the read page.
        r.spec(QStringLiteral("s5"), QStringLiteral("接口限流"), QStringLiteral("pending"), {}, {}, 3);

        // Todo detail: view with an open item, edit mode, and a topic without items.
        open(QStringLiteral("/mobile/ai/todo-detail"), extra(QStringLiteral("topicId"), QStringLiteral("t1")));
        auto *todo = pageAs<TodoDetailPage>();
        ASSERT_TRUE(todo);
        ASSERT_TRUE(waitUntil([&] { return !todo->controller()->isLoading(); }));
        todo->controller()->toggleExpand(QStringLiteral("i3"));
        // Right after the toggle the viewer may not exist yet, so each poll looks it up again and
        // tests for null before asking whether it is loading.
        ASSERT_TRUE(waitUntil([&] {
            auto *view = todo->findChild<MarkdownContentViewerView *>();
            return view && !view->isLoading();
        }));
        const QString view = png(QStringLiteral("mobile_todo_detail_view"));
        EXPECT_TRUE(QFileInfo::exists(view)) << view.toStdString();
        // The add dialog and the delete confirmation over the page.
        tap(todo->addButton());
        DesktopDialogHost *add = openDialog();
        ASSERT_TRUE(add);
        type(add->findChild<QLineEdit *>(), QStringLiteral("复盘会议"));
        dialogPng(add, QStringLiteral("mobile_todo_add_task_dialog"));
        // The dialog goes before the next tap, so that openDialog() finds the confirmation and not
        // this one.
        add->dismiss();
        tap(button(TodoDetailPage::kDelete, todo));
        DesktopDialogHost *confirm = openDialog();
        ASSERT_TRUE(confirm);
        dialogPng(confirm, QStringLiteral("mobile_todo_delete_confirm"));
        // Dismissed, not accepted: topic t1 is still needed for the edit picture.
        confirm->dismiss();
        // The condition is never true, so this is a plain pause of 100 ms that lets the dismissed
        // dialog go; the result is ignored on purpose.
        waitUntil([] { return false; }, 100);
        todo->controller()->enterEditMode();
        png(QStringLiteral("mobile_todo_detail_edit"));
        open(QStringLiteral("/mobile/ai/todo-detail"), extra(QStringLiteral("topicId"), QStringLiteral("t2")));
        auto *empty = pageAs<TodoDetailPage>();
        ASSERT_TRUE(empty);
        ASSERT_TRUE(waitUntil([&] { return !empty->controller()->isLoading(); }));
        png(QStringLiteral("mobile_todo_detail_empty"));

        // Spec list with an open card and the completed group open.
        QVariantList active, completed;
        // The list page is handed its specs through the route instead of an id, so they are
        // fetched and converted to variants here first.
        for (const auto &m : base::test::wait(local->proxy()->getActiveSpecs()))
            active << base::jsonToVariant(m);
        for (const auto &m : base::test::wait(local->proxy()->getCompletedSpecs()))
            completed << base::jsonToVariant(m);
        open(QStringLiteral("/mobile/ai/spec-detail"),
             QVariantMap{{QStringLiteral("employeeId"), kEmployee},
                         {QStringLiteral("title"), QStringLiteral("写作助手 · 规格说明")},
                         {QStringLiteral("activeSpecs"), active},
                         {QStringLiteral("completedSpecs"), completed},
                         {QStringLiteral("agentProxy"), QVariant::fromValue(static_cast<QObject *>(local->proxy()))}});
        auto *list = pageAs<SpecDetailPage>();
        // The header belongs to the completed group, which holds s4 in this data; it is required
        // here because the next line taps it.
        ASSERT_TRUE(list && list->completedHeader());
        tap(list->completedHeader());
        list->card(QStringLiteral("s1"))->toggleExpanded();
        // The search starts at card s1, so a viewer elsewhere on the page cannot satisfy the wait.
        ASSERT_TRUE(waitUntil([&] {
            auto *v = list->card(QStringLiteral("s1"))->findChild<MarkdownContentViewerView *>();
            return v && !v->isLoading();
        }));
        png(QStringLiteral("mobile_spec_list"));

        open(QStringLiteral("/mobile/ai/spec-read"), extra(QStringLiteral("specId"), QStringLiteral("s1")));
        auto *read = pageAs<SpecReadPage>();
        ASSERT_TRUE(read);
        // Two loads follow each other: the controller fetches the spec, then the viewer renders
        // its text. Waiting for the first alone could picture a half-drawn page.
        ASSERT_TRUE(waitUntil([&] {
            auto *v = read->findChild<MarkdownContentViewerView *>();
            return !read->controller()->isLoading() && v && !v->isLoading();
        }));
        png(QStringLiteral("mobile_spec_read"));
        open(QStringLiteral("/mobile/ai/spec-read"), extra(QStringLiteral("specId"), QStringLiteral("s5")));
        // With no content there is no viewer to wait for, so the controller's state decides alone.
        ASSERT_TRUE(
            waitUntil([&] { return pageAs<SpecReadPage>() && !pageAs<SpecReadPage>()->controller()->isLoading(); }));
        png(QStringLiteral("mobile_spec_read_no_content"));

        open(QStringLiteral("/mobile/ai/spec-edit"), extra(QStringLiteral("specId"), QStringLiteral("s1")));
        auto *edit = pageAs<SpecEditPage>();
        ASSERT_TRUE(edit);
        ASSERT_TRUE(waitUntil([&] {
            auto *v = edit->findChild<MarkdownContentViewerView *>();
            return !edit->controller()->isLoading() && v && !v->isLoading();
        }));
        png(QStringLiteral("mobile_spec_edit_view"));
        // The same page is pictured twice, first as it opens and then after the switch to editing.
        edit->controller()->enterEditMode();
        png(QStringLiteral("mobile_spec_edit"));
    }
}

} // namespace
} // namespace tavrio::test
