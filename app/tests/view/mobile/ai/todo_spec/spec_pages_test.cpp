/*
 * Drives the mobile spec list, read and edit pages through navigation against a local agent, and
 * compares what the pages show with what the agent's store holds. A test seeds records straight
 * into the store, opens a route with a map of extras, taps widgets, and then polls until the store
 * or the page has caught up. Seeding has to come before the route is opened, since the lists in
 * the extras are a snapshot. The tests share the fixture's `local` agent and `shell`, and a later
 * step in a test often depends on the store state an earlier step left behind.
 */
#include "app/tests/support/timed_wait.h"
#include "app/tests/view/mobile/ai/todo_spec/work_pages_fixture.h"
#include "app/view/mobile/ai/spec_detail/spec_detail_page.h"
#include "app/view/mobile/ai/spec_detail/spec_expandable_card.h"
#include "app/view/mobile/ai/spec_edit/spec_edit_page.h"
#include "app/view/mobile/ai/spec_read/spec_read_page.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include "agent/src/persistence/entities/todo_entities.h"

#include "base/testing/wait.h"
#include "base/variant_json.h"

#include <QPlainTextEdit>
#include <QTest>

namespace tavrio::test {
namespace {

// Adds the spec seed, the list route's extras and two page helpers to the shared fixture. The
// helpers use `local`, so they need the agent to be running.
class SpecPagesTest : public WorkPagesTest
{
protected:
    // Two active specs, one of them high and with content, two completed.
    void seed()
    {
        // The ids, statuses and contents are fixed points for the tests below: s1 gives "进行中 (1)",
        // s2 gives "未开始 (1)", s3 and s4 give "已完成 (2)". s1 is seeded with content and its menu has
        // four entries, while s2 has none and its menu has two. A change here shifts those
        // expected values.
        local->records.spec(QStringLiteral("s1"), QStringLiteral("登录流程"), QStringLiteral("in_progress"),
                            QStringLiteral("## 目标\n\n用户用邮箱登录。\n\n- 输入邮箱\n- 输入密码"),
                            QStringLiteral("high"), 0);
        local->records.spec(QStringLiteral("s2"), QStringLiteral("导出报表"), QStringLiteral("draft"), {}, {}, 1);
        local->records.spec(QStringLiteral("s3"), QStringLiteral("首页改版"), QStringLiteral("completed"),
                            QStringLiteral("已上线"));
        local->records.spec(QStringLiteral("s4"), QStringLiteral("旧版接口"), QStringLiteral("completed"));
    }

    // The route's lists as the chat hands them over: the agent's maps.
    QVariantMap listExtra(bool withProxy = true)
    {
        // Both lists are read from the agent at the moment of the call, and each wait blocks until
        // its answer is there. A record added later is not in the map, so a page needs a reload to
        // see it.
        QVariantList active, completed;
        for (const auto &m : base::test::wait(local->proxy()->getActiveSpecs()))
            active << base::jsonToVariant(m);
        for (const auto &m : base::test::wait(local->proxy()->getCompletedSpecs()))
            completed << base::jsonToVariant(m);
        QVariantMap map{{QStringLiteral("employeeId"), kEmployee},
                        {QStringLiteral("title"), QStringLiteral("小助手的规格")},
                        {QStringLiteral("activeSpecs"), active},
                        {QStringLiteral("completedSpecs"), completed}};
        // The variant carries the proxy as a plain QObject pointer and owns nothing, so the map is
        // good for as long as `local` lives. Without the key the page gets the lists but no agent
        // to ask.
        if (withProxy)
            map.insert(QStringLiteral("agentProxy"), QVariant::fromValue(static_cast<QObject *>(local->proxy())));
        return map;
    }

    // Returns the texts of the section headings that are on screen at this moment. It does not
    // wait, so after a reload callers poll it until the expected list appears.
    static QStringList sections(QWidget *p)
    {
        QStringList out;
        for (MobileText *t : p->findChildren<MobileText *>(QStringLiteral("specSection")))
            if (t->isVisible())
                out << t->text();
        return out;
    }

    // Opens a spec route with the agent attached and returns the page once its controller has
    // stopped loading. EXPECT is used because ASSERT cannot return from a function with a result,
    // so callers must check the pointer themselves. If another page type is showing, the wait runs
    // its full ten seconds and the result is null.
    template <typename Page>
    Page *openSpec(const QString &route, const QString &specId)
    {
        open(route, extra(QStringLiteral("specId"), specId));
        Page *p = pageAs<Page>();
        EXPECT_TRUE(p);
        EXPECT_TRUE(waitUntil([&] { return p && !p->controller()->isLoading(); }, 10'000));
        MobileShellFixture::settle();
        return p;
    }
};

// The status icon moves a spec on and the page reloads from the agent; the
// refresh button reloads what the agent has now.
TEST_F(SpecPagesTest, StatusTapAndRefreshReloadFromTheAgent)
{
    seed();
    open(QStringLiteral("/mobile/ai/spec-detail"), listExtra());
    SpecDetailPage *p = pageAs<SpecDetailPage>();
    ASSERT_TRUE(p);
    // The draft s2 is counted under "未开始", so that heading stands for more than one stored status:
    // the "pending" spec added further down lands there too.
    EXPECT_EQ(sections(p), (QStringList{QStringLiteral("进行中 (1)"), QStringLiteral("未开始 (1)")}));
    ASSERT_TRUE(p->completedHeader());
    EXPECT_EQ(p->completedHeader()->accessibleName(), QStringLiteral("已完成 (2)"));
    EXPECT_FALSE(p->card(QStringLiteral("s3"))) << "the completed group starts closed";
    EXPECT_EQ(p->card(QStringLiteral("s1"))->menuValues(),
              (QStringList{"edit", "read_full", "save_to_note", "delete"}));
    EXPECT_EQ(p->card(QStringLiteral("s2"))->menuValues(), (QStringList{"edit", "delete"})) << "no content of its own";

    // Not started moves to in progress.
    tap(p->card(QStringLiteral("s2"))->statusButton());
    // The store is checked before the page, which separates a tap that never reached the agent
    // from a page that did not reload. With s2 moved, both active specs are in progress and the
    // "未开始" heading is gone.
    ASSERT_TRUE(waitUntil([&] { return local->records.storedSpec("s2")->status == QLatin1String("in_progress"); }));
    ASSERT_TRUE(waitUntil([&] { return sections(p) == QStringList{QStringLiteral("进行中 (2)")}; }));

    // The agent gets a new spec behind the page's back; refresh shows it.
    local->records.spec(QStringLiteral("s5"), QStringLiteral("权限设计"), QStringLiteral("pending"), {}, {}, 2);
    // The page does not follow the store by itself. This check shows that the card found later
    // comes from the refresh.
    EXPECT_FALSE(p->card(QStringLiteral("s5")));
    ASSERT_TRUE(p->refreshButton() && p->refreshButton()->isEnabled());
    tap(p->refreshButton());
    ASSERT_TRUE(waitUntil([&] { return p->card(QStringLiteral("s5")) != nullptr; }));
    // The rebuilt sections show once the page has laid them out.
    EXPECT_TRUE(waitUntil(
        [&] { return sections(p) == QStringList{QStringLiteral("进行中 (2)"), QStringLiteral("未开始 (1)")}; }))
        << sections(p).join(u',').toStdString();

    // "编辑" in a card's menu opens that spec's edit page.
    tap(p->card(QStringLiteral("s1"))->menuButton());
    // menuEntry() polls until the menu is up, while menuTexts() reads what is visible right now.
    // The wait therefore has to come first.
    ASSERT_TRUE(menuEntry(mobile::SpecExpandableCard::kEdit));
    EXPECT_EQ(menuTexts(), (QStringList{QStringLiteral("编辑"), QStringLiteral("阅读全文"),
                                        QStringLiteral("保存到笔记"), QStringLiteral("删除")}));
    tap(menuEntry(mobile::SpecExpandableCard::kEdit));
    SpecEditPage *edit = nullptr;
    // The current page is asked for again on every try, because the edit page replaces the list
    // some time after the tap and its spec arrives later still.
    ASSERT_TRUE(waitUntil([&] {
        edit = pageAs<SpecEditPage>();
        return edit && edit->controller()->spec();
    }));
    EXPECT_EQ(edit->controller()->specId(), QStringLiteral("s1"));
}

// "清除全部历史" asks first; confirmed, the agent drops its completed specs.
TEST_F(SpecPagesTest, ClearingTheHistoryAsksAndThenClearsOnTheAgent)
{
    seed();
    open(QStringLiteral("/mobile/ai/spec-detail"), listExtra());
    SpecDetailPage *p = pageAs<SpecDetailPage>();
    ASSERT_TRUE(p && p->completedHeader());
    // Cards of the completed group exist only while it is open, so the header has to be tapped
    // before s3 or the clear button can be found.
    tap(p->completedHeader());
    ASSERT_TRUE(p->card(QStringLiteral("s3")));
    EXPECT_TRUE(p->card(QStringLiteral("s3"))->menuValues().isEmpty()) << "completed specs have no menu";
    ASSERT_TRUE(p->clearAllButton());

    tap(p->clearAllButton());
    DesktopDialogHost *dialog = openDialog();
    ASSERT_TRUE(dialog);
    tap(button(QStringLiteral("取消"), dialog));
    EXPECT_TRUE(local->records.storedSpec("s3")) << "cancelled: nothing cleared";
    // storedSpec() also returns deleted records, so finding s3 does not prove that it was kept.
    // The zero flag does.
    EXPECT_EQ(local->records.storedSpec("s3")->deleted, 0);

    tap(p->clearAllButton());
    dialog = openDialog();
    ASSERT_TRUE(dialog);
    tap(button(SpecDetailPage::kClear, dialog));
    // The agent's list empties first and the page follows. The second wait needs both the
    // controller's list to be empty and the header to be gone.
    ASSERT_TRUE(waitUntil([&] { return base::test::wait(local->proxy()->getCompletedSpecs()).isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return p->controller()->completedSpecs().isEmpty() && !p->completedHeader(); }));
    EXPECT_EQ(Toast::lastMessage(), mobile::SpecDetailController::kCleared);
    EXPECT_TRUE(p->card(QStringLiteral("s1"))) << "active specs stay";

    // A second tap on the header closes the group again.
    local->records.spec(QStringLiteral("s6"), QStringLiteral("旧需求"), QStringLiteral("completed"));
    // The header disappeared with the last completed spec, so a new one is needed before it can be
    // tapped again. s6 shows up without tapping the header, which proves that the open state
    // outlived the empty list.
    tap(p->refreshButton());
    ASSERT_TRUE(waitUntil([&] { return p->completedHeader() != nullptr; }));
    EXPECT_TRUE(p->card(QStringLiteral("s6"))) << "the group stays open across reloads";
    tap(p->completedHeader());
    EXPECT_FALSE(p->card(QStringLiteral("s6")));
}

// The proxy is left out of the extras, but both lists are still in them. The completed group can
// therefore be opened, while refresh is disabled and the clear button is absent, since both need
// an agent.
TEST_F(SpecPagesTest, WithoutAnAgentTheListOnlyShowsWhatTheRouteBrought)
{
    seed();
    open(QStringLiteral("/mobile/ai/spec-detail"), listExtra(false));
    SpecDetailPage *p = pageAs<SpecDetailPage>();
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->refreshButton()->isEnabled());
    tap(p->completedHeader());
    EXPECT_TRUE(p->card(QStringLiteral("s3")));
    EXPECT_FALSE(p->clearAllButton()) << "nothing could clear it";

    // With neither lists nor agent there is nothing to show. The empty state is recognised by a
    // visible widget whose accessible name is kEmpty.
    open(QStringLiteral("/mobile/ai/spec-detail"), QVariantMap{{QStringLiteral("employeeId"), kEmployee}});
    bool empty = false;
    for (QWidget *w : page()->findChildren<QWidget *>())
        empty = empty || (w->isVisible() && w->accessibleName() == SpecDetailPage::kEmpty);
    EXPECT_TRUE(empty);
}

// Edit from the read page, save the content, and read it back from the agent
// and on the read page built again.
TEST_F(SpecPagesTest, EditRoundTripSavesTheContentThroughTheAgent)
{
    seed();
    auto *read = openSpec<SpecReadPage>(QStringLiteral("/mobile/ai/spec-read"), QStringLiteral("s1"));
    ASSERT_TRUE(read && read->controller()->spec());
    EXPECT_EQ(read->controller()->spec()->title, QStringLiteral("登录流程"));
    EXPECT_TRUE(read->controller()->markdownController());
    tap(read->menuButton());
    ASSERT_TRUE(menuEntry(SpecReadPage::kEdit));
    EXPECT_EQ(menuTexts(), (QStringList{SpecReadPage::kChangeStatus, SpecReadPage::kEdit, SpecReadPage::kDelete}));
    tap(menuEntry(SpecReadPage::kEdit));

    SpecEditPage *edit = nullptr;
    // Waits for loading to end and not just for the page to appear, as the title and content
    // checked next come with the loaded spec.
    ASSERT_TRUE(waitUntil([&] {
        edit = pageAs<SpecEditPage>();
        return edit && !edit->controller()->isLoading();
    }));
    MobileShellFixture::settle();
    EXPECT_EQ(edit->controller()->titleText(), QStringLiteral("登录流程"));
    // The edit page opens for viewing, and its content field is asked for after this tap. The
    // search is limited to `edit`, so a button of the same name elsewhere cannot be hit.
    tap(button(SpecEditPage::kEdit, edit));
    ASSERT_TRUE(edit->contentField());
    EXPECT_EQ(edit->contentField()->toPlainText(), local->records.storedSpec("s1")->content);
    // Ctrl+End puts the cursor behind the last line and Return starts a new one, so the typed text
    // becomes its own list entry. "- 输入密码" is then followed by "\n- 记住我", which is what the saved
    // content must end with.
    QTest::keyClick(edit->contentField(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(edit->contentField(), Qt::Key_Return);
    type(edit->contentField(), QStringLiteral("- 记住我"));
    tap(button(SpecEditPage::kSave, edit));
    ASSERT_TRUE(waitUntil([&] { return !edit->controller()->isEditing(); }));
    EXPECT_EQ(Toast::lastMessage(), SpecEditController::kSaved);
    const QString saved = local->records.storedSpec("s1")->content;
    EXPECT_TRUE(saved.endsWith(QStringLiteral("- 输入密码\n- 记住我"))) << saved.toStdString();
    EXPECT_EQ(local->records.storedSpec("s1")->title, QStringLiteral("登录流程")) << "the title is kept";

    // Back on the read page, built anew, the saved content is what it shows.
    shell->back();
    // The pointer from before the edit belongs to the earlier read page. Clearing it makes sure
    // that the checks below use a page found after going back.
    read = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        read = pageAs<SpecReadPage>();
        return read && !read->controller()->isLoading() && read->controller()->spec();
    }));
    EXPECT_EQ(read->controller()->spec()->content, saved);
}

// Pauses s1 through the picker, then uses that paused state as the first of three cases that end
// in the missing state, and last opens a spec without content. The parts build on each other, so
// their order matters.
TEST_F(SpecPagesTest, ReadPageStatusPickerAndMissingSpecs)
{
    seed();
    auto *read = openSpec<SpecReadPage>(QStringLiteral("/mobile/ai/spec-read"), QStringLiteral("s1"));
    ASSERT_TRUE(read);
    tap(read->menuButton());
    tap(menuEntry(SpecReadPage::kChangeStatus));
    QAbstractButton *paused = nullptr;
    // The picker's entries are searched among all widgets of the application by object name, so it
    // makes no difference which window holds them.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *w : QApplication::allWidgets())
            if (w->objectName() == QStringLiteral("status_paused") && w->isVisible())
                paused = qobject_cast<QAbstractButton *>(w);
        return paused != nullptr;
    }));
    tap(paused);
    ASSERT_TRUE(waitUntil([&] { return read->controller()->spec()->status == QLatin1String("paused"); }));
    EXPECT_EQ(local->records.storedSpec("s1")->status, QStringLiteral("paused"));
    EXPECT_EQ(Toast::lastMessage(), SpecReadController::kStatusChanged);

    // The agent lists paused specs in neither list, so it is not found again;
    // without an agent nothing is asked.
    struct Case
    {
        const char *what;
        QString route;
        QString id;
        bool withProxy;
        QString toast;
    };
    // s1 is missing here because the step above paused it, and "nope" was never stored. s2 does
    // exist, but without a proxy it cannot be asked for, so its toast is kNoAgent. The page itself
    // shows the kNotFound text in all three cases.
    for (const Case &c : {Case{"paused", QStringLiteral("/mobile/ai/spec-read"), QStringLiteral("s1"), true,
                               SpecPageController::kNotFound},
                          Case{"unknown", QStringLiteral("/mobile/ai/spec-edit"), QStringLiteral("nope"), true,
                               SpecPageController::kNotFound},
                          Case{"no agent", QStringLiteral("/mobile/ai/spec-read"), QStringLiteral("s2"), false,
                               SpecPageController::kNoAgent}}) {
        SCOPED_TRACE(c.what);
        open(c.route, extra(QStringLiteral("specId"), c.id, c.withProxy));
        ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage() == c.toast; }));
        bool missing = false;
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget *w : page()->findChildren<QWidget *>())
                missing = missing || (w->isVisible() && w->accessibleName() == SpecPageController::kNotFound);
            return missing;
        }));
        // Overwrites the last toast. The first two cases expect the same message, so without this
        // the second would pass on the message left by the first.
        Toast::show(nullptr, QStringLiteral("-"));
        open(QStringLiteral("/mobile"), {});
    }

    // A spec without content of its own offers "添加内容", which opens the edit page.
    auto *bare = openSpec<SpecReadPage>(QStringLiteral("/mobile/ai/spec-read"), QStringLiteral("s2"));
    ASSERT_TRUE(bare);
    // s2 was seeded without content, which is why this button is offered on its read page.
    QAbstractButton *add = button(SpecReadPage::kAddContent, bare);
    ASSERT_TRUE(add);
    tap(add);
    ASSERT_TRUE(waitUntil([&] { return pageAs<SpecEditPage>() != nullptr; }));
}

} // namespace
} // namespace tavrio::test
