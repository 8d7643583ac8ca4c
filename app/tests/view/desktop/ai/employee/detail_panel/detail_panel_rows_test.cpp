/*
 * Drives the detail panel's lists, detail pages, menus, dialog and tab bar through real widgets
 * backed by a scripted agent, and checks both what the widgets show and which agent calls come
 * out. A test usually opens a tab on the shared panel controller, builds a view over that
 * controller, acts on it with synthetic input and then polls for the result, because loading,
 * menus and deletion finish some time after the action. Menus and dialogs are searched for among
 * the widgets of the whole application, not below the panel, so an old menu has to be gone before
 * the next one is looked up. Widget pointers go stale when the view rebuilds, which is why rows
 * are fetched again after an action that may replace them. The last test checks no behaviour
 * beyond saving gallery images in the light and dark themes.
 */
#include "app/tests/support/timed_wait.h"
#include "app/tests/view/desktop/ai/employee/detail_panel/detail_agent_script.h"
#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_panel_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_panel_view.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_reveal_button.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_action_icon.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_detail_view.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_full_content_dialog.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_item_row.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_list_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_menus.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_meta_chip.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_detail_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_detail_header.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_item_row.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_list_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_topic_header.h"
#include "app/widgets/ai/chat_cards/chat_card_palette.h"
#include "app/widgets/ai/markdown/card_markdown_view.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "ui_kit/popup/drop_menu_entry_view.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/utils/app_color.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;
using base::Json;

namespace {

// Puts the pointer on the widget's centre or takes it off again. The enter and leave events are
// sent straight to the widget, so hover state changes at once and does not depend on where the
// real cursor is.
void hover(QWidget *w, bool on)
{
    if (on) {
        const QPointF local(w->width() / 2.0, w->height() / 2.0);
        QTest::mouseMove(w, local.toPoint());
        // The three positions are the same point seen from the widget, its window and the screen.
        QEnterEvent enter(local, w->mapTo(w->window(), local), w->mapToGlobal(local));
        QApplication::sendEvent(w, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w, &leave);
    }
}

// Left-clicks at the given point, or 8 px from the left edge at half height when none is given: a
// widget 40 px high is clicked at (8, 20). A null QPoint is (0, 0), so the exact top-left corner
// cannot be asked for.
void tap(QWidget *w, QPoint at = {})
{
    QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? QPoint(8, w->height() / 2) : at);
}

// Collects the descendants of one type that are really on screen. isVisible is false as soon as an
// ancestor is hidden, so a widget that was never shown yields an empty list. The order is that of
// findChildren, not a sort by position.
template <typename T>
QList<T *> shown(QWidget &root)
{
    QList<T *> out;
    for (T *w : root.findChildren<T *>())
        if (w->isVisible())
            out << w;
    return out;
}

// The open menu's entries, top to bottom.
QStringList menuTexts()
{
    // allWidgets has no useful order, so the entries are sorted by the height of their top edge on
    // the screen. With no menu open the result is empty, which callers use to tell that a menu has
    // closed.
    QList<ui_kit::DropMenuEntryView *> entries;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *e = qobject_cast<ui_kit::DropMenuEntryView *>(w); e && e->isVisible())
            entries << e;
    std::sort(entries.begin(), entries.end(),
              [](QWidget *a, QWidget *b) { return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y(); });
    QStringList out;
    for (ui_kit::DropMenuEntryView *e : entries)
        out << e->accessibleName();
    return out;
}

// Polls for up to ten seconds for a visible entry with this name and returns nullptr if none
// appears, so callers assert before using it. It does not tell menus apart: if two open menus hold
// the same name, the one visited last wins.
ui_kit::DropMenuEntryView *menuEntry(const QString &name)
{
    ui_kit::DropMenuEntryView *found = nullptr;
    waitUntil(
        [&] {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *e = qobject_cast<ui_kit::DropMenuEntryView *>(w);
                e && e->isVisible() && e->accessibleName() == name)
                found = e;
        return found != nullptr;
        },
        10'000);
    return found;
}

// Waits like menuEntry, but for a visible dialog host, and also gives nullptr after ten seconds.
DesktopDialogHost *openDialog()
{
    DesktopDialogHost *found = nullptr;
    waitUntil(
        [&] {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *d = qobject_cast<DesktopDialogHost *>(w); d && d->isVisible())
                found = d;
        return found != nullptr;
        },
        10'000);
    return found;
}

QStringList texts(const std::vector<ui_kit::DropMenu> &entries)
{
    QStringList out;
    for (const ui_kit::DropMenu &e : entries)
        out << e.text;
    return out;
}

// The kit's menus in the theme's colours, as the app installs them.
struct KitMenuColours
{
    // Starts from the kit data of the current theme, replaces four colours with the layout tokens
    // and installs the result for the whole process. The tokens are read here, so the wanted light
    // or dark theme has to be in force before this object is made.
    KitMenuColours()
    {
        const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
        ui_kit::AppThemeData kit = AppTheme::current().kitTheme();
        kit.surface = tokens.neutralSurfaceRaisedColor();
        kit.hint = tokens.neutralFaintColor();
        kit.divider = tokens.neutralLineColor(0.12);
        kit.bodyText = tokens.neutralTextColor();
        ui_kit::appColor().build(kit);
    }
    // Goes back to default-constructed kit data, not to whatever was installed before.
    ~KitMenuColours() { ui_kit::appColor().build(ui_kit::AppThemeData{}); }
};

// Fixture that joins the scripted agent to a panel controller. Tests open tabs on the panel and
// then create a view over it.
class DetailRows : public WorkPopupsTest
{
protected:
    void SetUp() override
    {
        // The agent and the cached proxy are inherited, so the base set-up runs before they are
        // used here.
        WorkPopupsTest::SetUp();
        scriptDetailAgent(agent);
        panel.agentProxy = cached.get();
        panel.employeeId = QStringLiteral("emp-1");
    }

    // The panel in a window of its own, active so the focus counts.
    std::unique_ptr<DetailPanelView> showPanel()
    {
        // The view keeps working on the fixture's panel. It belongs to the test body, so it is
        // destroyed before the panel member.
        auto view = std::make_unique<DetailPanelView>(&panel);
        view->resize(380, 560);
        view->show();
        QApplication::setActiveWindow(view.get());
        // This has to be an EXPECT, because an ASSERT can only return from a function without a
        // return value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get(), 10'000));
        return view;
    }

    // Waits until exactly this many rows are visible, then returns whatever is there. After a
    // timeout the list may be shorter or longer, so callers check its size before indexing.
    QList<SpecItemRow *> specRows(QWidget &view, int count)
    {
        waitUntil([&] { return shown<SpecItemRow>(view).size() == count; }, 10'000);
        return shown<SpecItemRow>(view);
    }

    // Saves one image per theme, for example detail-panel-spec-row-menu-light and then
    // detail-panel-spec-row-menu-dark. Each pass builds a new view, so arrange runs twice and must
    // not rely on widgets from the first pass.
    void pictures(const QString &name, const std::function<void(QWidget &)> &arrange)
    {
        for (const bool dark : {false, true}) {
            // Order matters: the theme comes first because the menu colours are read from it, and
            // the view comes last so that it is destroyed before either is undone.
            ScopedKitTheme theme(dark);
            KitMenuColours menus;
            auto view = showPanel();
            arrange(*view);
            // A condition that never holds turns the wait into a plain pause of 150 ms before the
            // picture is taken.
            waitUntil([] { return false; }, 150);
            ASSERT_TRUE(saveGalleryPng(*view, QStringLiteral("detail-panel-") + name + (dark ? "-dark" : "-light")));
        }
    }

    // Holds the open tabs and their controllers. It outlives the views made in a test, so a second
    // view starts from the same tabs.
    DetailPanelController panel;
};

// The row's menu button has two kinds of visibility: isVisible is Qt's own and stays true, while
// isShown tells whether the dots are revealed. Hiding the widget itself would take it out of the
// tab order.
TEST_F(DetailRows, SpecRowsShowTheirMenuOnHoverOrFocusAndATapOpensTheSpec)
{
    panel.openTab(DetailTab::fromSpecList({}));
    auto view = showPanel();
    QList<SpecItemRow *> rows = specRows(*view, 3);
    ASSERT_EQ(rows.size(), 3);
    SpecItemRow *first = rows[0];
    DetailRevealButton *dots = first->menuButton();
    EXPECT_EQ(dots->accessibleName(), SpecItemRow::kMenuName);
    EXPECT_EQ(dots->size(), QSize(18, 18));
    EXPECT_TRUE(dots->isVisible()) << "it keeps its place and stays in the tab order";
    EXPECT_FALSE(dots->isShown()) << "nothing shows before the pointer comes";

    hover(first, true);
    EXPECT_TRUE(dots->isShown());
    EXPECT_FALSE(rows[1]->menuButton()->isShown()) << "only the hovered row";
    hover(first, false);
    EXPECT_FALSE(dots->isShown());

    dots->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(waitUntil([&] { return dots->isShown(); }, 10'000)) << "the keyboard's focus shows it";
    // Moving focus to the second row must hide the first row's dots and reveal its own, so the
    // row's focus counts as well as the button's.
    rows[1]->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(waitUntil([&] { return !dots->isShown() && rows[1]->menuButton()->isShown(); }, 10'000));
    // Tab walks the row, its status icon, then its dots.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), rows[1]->menuButton());

    // The high mark only on the open high spec; the done one shows its time instead of a badge.
    auto highMarks = [](QWidget *row) {
        // Counts labels whose whole text is the high mark, so a second mark in one row would fail
        // the test too.
        const QList<QLabel *> labels = row->findChildren<QLabel *>();
        return std::count_if(labels.begin(), labels.end(), [](QLabel *l) { return l->text() == SpecItemRow::kHigh; });
    };
    EXPECT_EQ(highMarks(first), 1);
    EXPECT_EQ(highMarks(rows[1]), 0);

    // A tap on the row, not on its controls, opens the spec's tab.
    tap(rows[1], QPoint(rows[1]->width() / 2, rows[1]->height() / 2));
    // A spec tab's id is the spec's id behind a prefix, so the row of spec s2 opens spec_s2. The
    // active tab is checked for null first.
    EXPECT_TRUE(
        waitUntil([&] { return panel.activeTab() && panel.activeTab()->id() == QStringLiteral("spec_s2"); }, 10'000));
    panel.switchTab(0);
    // The list is shown anew after the switch, so its rows are fetched again instead of reusing
    // the earlier pointers.
    rows = specRows(*view, 3);
    ASSERT_EQ(rows.size(), 3);
    rows[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(rows[0], Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return panel.activeTab()->id() == QStringLiteral("spec_s1"); }, 10'000))
        << "Enter opens it too";
}

TEST_F(DetailRows, TheRowMenuOffersWhatTheSpecHasAndActsAfterClosing)
{
    panel.openTab(DetailTab::fromSpecList({}));
    auto view = showPanel();
    QList<SpecItemRow *> rows = specRows(*view, 3);
    ASSERT_EQ(rows.size(), 3);
    hover(rows[0], true);
    rows[0]->menuButton()->click();
    // Delete is in both row menus tested here, so waiting for it is a way to wait for the menu
    // itself.
    ui_kit::DropMenuEntryView *first = menuEntry(QStringLiteral("删除"));
    ASSERT_TRUE(first);
    EXPECT_EQ(menuTexts(), (QStringList{QStringLiteral("保存到笔记"), QStringLiteral("删除")}));
    ui_kit::hideDropMenu(first);
    // The first menu must be gone before the second opens. Otherwise menuEntry could find the old
    // delete entry and the click would land on the wrong spec.
    EXPECT_TRUE(waitUntil([] { return menuTexts().isEmpty(); }, 10'000));

    rows[1]->showItemMenu();
    ui_kit::DropMenuEntryView *remove = menuEntry(QStringLiteral("删除"));
    ASSERT_TRUE(remove);
    EXPECT_EQ(menuTexts(), QStringList{QStringLiteral("删除")}) << "no content of its own: nothing to save";
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([] { return menuTexts().isEmpty(); }, 10'000)) << "the menu closed";
    // The agent call is waited for, since it may come after the menu has closed. The list then
    // holds 2 of its 3 specs.
    EXPECT_TRUE(waitUntil([&] { return agent.count(QStringLiteral("agentDeleteSpec")) == 1; }, 10'000));
    EXPECT_EQ(panel.activeSpecListController()->specs.size(), 2) << "gone from the list at once";
}

// One case: a spec's status and content, then the entries expected in the list row's menu and in
// the detail page's more menu.
struct MenuRow
{
    const char *status;
    const char *content;
    QStringList item;
    QStringList more;
};

TEST(SpecMenus, EntriesFollowTheSpecsContentAndStatus)
{
    const QString save = QStringLiteral("保存到笔记"), del = QStringLiteral("删除");
    // Content decides whether saving is offered, in both menus. Status matters only to the more
    // menu, which drops delete for a completed spec: with real content the row menu still gives
    // save and delete, while the more menu gives save alone.
    const MenuRow rows[] = {
        {"in_progress", "正文", {save, del}, {save, del}},
        {"in_progress", "标题", {del}, {del}}, // the content is only the title again
        {"completed", "正文", {save, del}, {save}},
        {"completed", "", {del}, {}}, // an empty more menu
    };
    for (const MenuRow &row : rows) {
        SpecItemData spec;
        spec.id = QStringLiteral("x");
        spec.title = QStringLiteral("标题");
        spec.status = QString::fromUtf8(row.status);
        spec.content = QString::fromUtf8(row.content);
        EXPECT_EQ(texts(specItemMenuEntries(spec, {})), row.item) << row.status << " " << row.content;
        EXPECT_EQ(texts(specMoreMenuEntries(spec, {})), row.more) << row.status << " " << row.content;
    }
}

TEST_F(DetailRows, SpecDetailShowsChipsAndTheClockAndReadsInFull)
{
    // The tags are one string with a comma inside, and they are expected as one chip, not two.
    const SpecItemData high = SpecItemData::fromMap(Json{{"id", "s1"},
                                                         {"title", "登录流程"},
                                                         {"status", "in_progress"},
                                                         {"priority", "high"},
                                                         {"tags", "认证, 安全"},
                                                         {"content", "## 目标\n\n用户用邮箱登录。"}});
    panel.openTab(DetailTab::fromSpec(high));
    auto view = showPanel();
    auto *detail = qobject_cast<SpecDetailView *>(view->content());
    ASSERT_TRUE(detail);
    QStringList chips;
    for (SpecMetaChip *chip : detail->findChildren<SpecMetaChip *>())
        chips << chip->accessibleName();
    EXPECT_EQ(chips, (QStringList{QStringLiteral("高优先级"), QStringLiteral("认证, 安全")}));
    const ChatCardPalette palette = ChatCardPalette::current();
    // The priority chip comes first, and its background is the error container colour at half
    // opacity.
    EXPECT_EQ(detail->findChildren<SpecMetaChip *>()[0]->background(),
              ChatCardPalette::alpha(palette.errorContainer, 0.5));
    bool clock = false;
    for (QLabel *l : detail->findChildren<QLabel *>())
        clock = clock || l->accessibleName() == QStringLiteral("创建时间");
    EXPECT_TRUE(clock);
    ASSERT_TRUE(detail->readAllAction());
    EXPECT_EQ(detail->readAllAction()->toolTip(), QStringLiteral("阅读全文"));
    EXPECT_EQ(detail->moreAction()->accessibleName(), QStringLiteral("更多"));

    detail->readAllAction()->click();
    DesktopDialogHost *host = openDialog();
    ASSERT_TRUE(host);
    auto *frame = qobject_cast<DesktopDialogFrame *>(host->dialog());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->titleLabel()->text(), QStringLiteral("登录流程"));
    // The dialog's size is derived from the window it opens over, here the panel itself, since
    // showPanel gives it a window of its own.
    EXPECT_EQ(frame->size(), spec_full_content::sizeFor(view->window()->size()));
    auto *markdown = frame->findChild<CardMarkdownView *>();
    ASSERT_TRUE(markdown);
    EXPECT_TRUE(markdown->markdown().contains(QStringLiteral("用户用邮箱登录")));
    // The host may be deleted while it closes. The guarded pointer then turns null, and the wait
    // accepts either that or a hidden host.
    QPointer<DesktopDialogHost> guard(host);
    frame->closeButton()->click();
    EXPECT_TRUE(waitUntil([&] { return !guard || !guard->isVisible(); }, 10'000));

    // A rebuild leaves nothing of the old one behind, nested rows included.
    panel.activeSpecDetailController()->setSpec(high);
    // Widgets released with deleteLater remain children until their deferred delete event runs.
    // Flushing those events first keeps the old separator out of the count below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int lines = 0;
    for (QWidget *w : detail->findChildren<QWidget *>())
        lines += w->accessibleName() == QStringLiteral("分隔线") ? 1 : 0;
    EXPECT_EQ(lines, 1);

    detail->showMoreMenu();
    ui_kit::DropMenuEntryView *remove = menuEntry(QStringLiteral("删除"));
    ASSERT_TRUE(remove);
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return panel.tabs.isEmpty(); }, 10'000)) << "deleting closes its tab";
    EXPECT_TRUE(waitUntil([&] { return agent.count(QStringLiteral("agentDeleteSpec")) == 1; }, 10'000));
}

TEST_F(DetailRows, TheMetaRowFollowsPriorityAndTags)
{
    struct Row
    {
        // One case: the inputs, whether the chip row exists at all, and the names of the chips in
        // it.
        const char *priority;
        const char *tags;
        bool row;
        QStringList chips;
    };
    // Medium priority adds no chip, so without tags the whole row is left out, while a tag alone
    // brings the row back with just that chip.
    const Row rows[] = {
        {"medium", "", false, {}},
        {"low", "", true, {QStringLiteral("低优先级")}},
        {"urgent", "", true, {}}, // an unknown priority: the row stays, empty
        {"medium", "界面", true, {QStringLiteral("界面")}},
    };
    for (const Row &row : rows) {
        // Every case uses the same spec id, so the controllers of the previous case are cleared
        // before the tab is opened again.
        panel.clearAllControllers();
        panel.openTab(DetailTab::fromSpec(SpecItemData::fromMap(
            Json{{"id", "m"}, {"title", "规格"}, {"priority", row.priority}, {"tags", row.tags}})));
        // This view is never shown, so its children are searched directly; the visible-only helper
        // would find nothing.
        SpecDetailView view(panel.activeSpecDetailController());
        QStringList chips;
        for (SpecMetaChip *chip : view.findChildren<SpecMetaChip *>())
            chips << chip->accessibleName();
        EXPECT_EQ(bool(view.findChild<QWidget *>(QStringLiteral("specMetaChips"))), row.row) << row.priority;
        EXPECT_EQ(chips, row.chips) << row.priority;
    }
}

TEST_F(DetailRows, TodoItemsWithContentOpenIntoMarkdownAndDeleteOnHover)
{
    panel.openTab(DetailTab::fromTodoList());
    auto view = showPanel();
    // Finds the visible row by title on every call, because opening, reloading and deleting can
    // replace the row widgets. It gives nullptr when the row is absent, which also serves to prove
    // that it is gone.
    auto rowOf = [&](const QString &title) -> TodoItemRow * {
        for (TodoItemRow *r : shown<TodoItemRow>(*view))
            if (r->accessibleName() == title)
                return r;
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return rowOf(QStringLiteral("写总结")) != nullptr; }, 10'000))
        << "the first topic opens by default";
    TodoItemRow *plain = rowOf(QStringLiteral("收集数据"));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->isTappable()) << "no content: nothing to open";
    TodoItemRow *rich = rowOf(QStringLiteral("写总结"));
    EXPECT_TRUE(rich->isTappable());
    EXPECT_TRUE(rich->findChild<DesktopTextBlock *>(QStringLiteral("todoItemPreview")));
    ASSERT_TRUE(rich->findChild<DesktopTextBlock *>(QStringLiteral("todoItemPreview")));
    // The list caps the preview at two lines; the topic's own detail page allows three.
    EXPECT_EQ(rich->findChild<DesktopTextBlock *>(QStringLiteral("todoItemPreview"))->options().maxLines, 2);

    tap(rich, QPoint(rich->width() / 2, 10));
    ASSERT_TRUE(waitUntil([&] { return rowOf(QStringLiteral("写总结")) && rowOf(QStringLiteral("写总结"))->isOpen(); },
                          10'000));
    rich = rowOf(QStringLiteral("写总结"));
    EXPECT_TRUE(rich->findChild<CardMarkdownView *>());
    EXPECT_FALSE(rich->findChild<DesktopTextBlock *>(QStringLiteral("todoItemPreview"))) << "the preview hides";

    // The open flag is the view's and survives a reload.
    panel.activeTodoListController()->loadData();
    // The count includes the calls of the first load, so it has to reach 4 before the reload is
    // taken as under way.
    ASSERT_TRUE(waitUntil([&] { return agent.count(QStringLiteral("agentGetTaskItemsByTopic")) >= 4; }, 10'000));
    // The agent being asked does not mean the view has its answer, so a further 50 ms pass before
    // the row is looked at.
    waitUntil([] { return false; }, 50);
    ASSERT_TRUE(rowOf(QStringLiteral("写总结")));
    EXPECT_TRUE(rowOf(QStringLiteral("写总结"))->isOpen());

    TodoItemRow *last = rowOf(QStringLiteral("发给团队"));
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->deleteButton()->isShown());
    hover(last, true);
    EXPECT_TRUE(last->deleteButton()->isShown());
    EXPECT_EQ(last->deleteButton()->accessibleName(), TodoItemRow::kDelete);
    last->deleteButton()->click();
    // Waits for a row that must survive the deletion, so that the missing row below means it was
    // removed and not that the list is empty for a moment.
    ASSERT_TRUE(waitUntil([&] { return rowOf(QStringLiteral("写总结")) != nullptr; }, 10'000));
    EXPECT_FALSE(rowOf(QStringLiteral("发给团队"))) << "deleted at once, without asking";
    EXPECT_TRUE(waitUntil([&] { return agent.count(QStringLiteral("agentDeleteTaskItem")) == 1; }, 10'000));

    // A tap on the topic's header closes it.
    TodoTopicHeader *header = shown<TodoTopicHeader>(*view).value(0);
    ASSERT_TRUE(header);
    EXPECT_FALSE(header->deleteButton()->isShown());
    tap(header, QPoint(header->width() / 2, 8));
    EXPECT_TRUE(
        waitUntil([&] { return !panel.activeTodoListController()->isTopicExpanded(QStringLiteral("t1")); }, 10'000));
    // Closing hides the topic's items but not its header, so the topic can be opened again.
    EXPECT_TRUE(waitUntil([&] { return !shown<TodoTopicHeader>(*view).isEmpty(); }, 10'000));
    EXPECT_FALSE(rowOf(QStringLiteral("写总结")));
}

TEST_F(DetailRows, ProgressIsTertiaryUntilEveryItemIsDone)
{
    const ChatCardPalette palette = ChatCardPalette::current();
    // One case: the item statuses, whether a progress bar exists, the label's text and the bar's
    // fill colour.
    struct Row
    {
        QStringList statuses;
        bool bar;
        QString text;
        QColor fill;
    };
    // Only completed items count as done, so completed, in_progress and paused give 1/3. An empty
    // topic has no bar but still shows 0/0, and its fill colour is not compared.
    const Row rows[] = {
        {{"completed", "in_progress", "paused"}, true, QStringLiteral("1/3 已完成"), palette.tertiary},
        {{"completed", "completed", "completed"}, true, QStringLiteral("3/3 已完成"), palette.primary},
        {{}, false, QStringLiteral("0/0 已完成"), {}},
    };
    for (const Row &row : rows) {
        panel.clearAllControllers();
        QList<TodoItemData> items;
        for (int i = 0; i < row.statuses.size(); ++i)
            items << TodoItemData::fromMap(Json{{"id", "i" + std::to_string(i)},
                                                {"title", "项"},
                                                {"status", row.statuses[i].toStdString()},
                                                {"topicId", "t9"}});
        panel.openTab(
            DetailTab::fromTodoTopicWithTasks(TodoTopicData::fromMap(Json{{"id", "t9"}, {"title", "主题"}}), items));
        // The view lives for one case only, so it is destroyed before the next round clears the
        // controllers it uses.
        DetailPanelView view(&panel);
        QProgressBar *bar = view.findChild<QProgressBar *>();
        EXPECT_EQ(bool(bar), row.bar) << row.text.toStdString();
        if (bar)
            EXPECT_EQ(bar->property("fillColor").value<QColor>(), row.fill) << row.text.toStdString();
        bool text = false;
        for (QLabel *l : view.findChildren<QLabel *>())
            text = text || l->text() == row.text;
        EXPECT_TRUE(text) << row.text.toStdString();
    }
}

TEST_F(DetailRows, DetailItemsOpenThroughTheControllerAndTheHeaderDeletesOnHover)
{
    // The tab keeps what it was given: its reload fails.
    agent.failures[QStringLiteral("agentGetCurrentTopics")] = QStringLiteral("设备离线");
    const TodoTopicData topic = TodoTopicData::fromMap(Json{{"id", "t1"}, {"title", "整理周报"}});
    // The item is handed over with the tab, so there is a row to test although the reload gives
    // nothing.
    panel.openTab(DetailTab::fromTodoTopicWithTasks(
        topic, {TodoItemData::fromMap(Json{{"id", "i2"}, {"title", "写总结"}, {"content", "第一行\n第二行"}})}));
    auto view = showPanel();
    TodoDetailController *c = panel.activeTodoDetailController();
    ASSERT_TRUE(waitUntil([&] { return !shown<TodoItemRow>(*view).isEmpty(); }, 10'000));
    TodoItemRow *row = shown<TodoItemRow>(*view).value(0);
    ASSERT_TRUE(row);
    auto *preview = row->findChild<DesktopTextBlock *>(QStringLiteral("todoItemPreview"));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->options().maxLines, 3);
    row->setFocus(Qt::TabFocusReason);
    QTest::keyClick(row, Qt::Key_Space);
    // Here the controller is asked and not the row: in the list the open flag belongs to the view,
    // in the detail page to the controller.
    EXPECT_TRUE(waitUntil([&] { return c->isTaskExpanded(QStringLiteral("i2")); }, 10'000))
        << "the detail keeps its open ids in the controller";
    ASSERT_TRUE(waitUntil([&] { return !shown<TodoDetailHeader>(*view).isEmpty(); }, 10'000));
    TodoDetailHeader *header = shown<TodoDetailHeader>(*view).value(0);
    EXPECT_FALSE(header->deleteButton()->isShown());
    hover(header, true);
    EXPECT_TRUE(header->deleteButton()->isShown());
}

TEST_F(DetailRows, LongTabTitlesAreCutAtTheirOwnWidthWithTheFullTitleInTheTooltip)
{
    const QString longTitle = QStringLiteral("一个很长很长的规格说明标题，远远超过一百二十个像素的宽度");
    // The tabs keep the order in which they are opened, so the long title is at index 1 and the
    // tab opened last, index 2, is active.
    panel.openTab(DetailTab::fromTodoList());
    panel.openTab(DetailTab::fromSpec(SpecItemData::fromMap(Json{{"id", "l"}, {"title", longTitle.toStdString()}})));
    panel.openTab(DetailTab::fromSpecList({}));
    auto view = showPanel();
    QTabBar *bar = view->tabBar();
    ASSERT_EQ(bar->count(), 3);
    EXPECT_EQ(bar->tabText(0), QStringLiteral("待办任务")) << "short titles stay whole";
    EXPECT_TRUE(bar->tabText(1).endsWith(QStringLiteral("…")));
    // The shortened text is measured in the tab bar's own font, since the limit is in pixels and
    // not in characters.
    EXPECT_LE(bar->fontMetrics().horizontalAdvance(bar->tabText(1)), DetailPanelView::kTitleMaxWidth);
    EXPECT_EQ(bar->tabToolTip(1), longTitle);
    EXPECT_EQ(bar->accessibleTabName(1), longTitle);

    // Close buttons: always on the active tab, on another only under the pointer.
    auto closeShown = [&](int i) { return bar->tabButton(i, QTabBar::RightSide)->isVisibleTo(bar); };
    EXPECT_EQ(bar->currentIndex(), 2);
    EXPECT_TRUE(closeShown(2));
    EXPECT_FALSE(closeShown(0));
    EXPECT_FALSE(closeShown(1));
    const QPointF over = bar->tabRect(1).center();
    // A move with no button pressed is sent to the bar itself, because the hovered tab follows
    // from the position inside the bar, not from entering a child widget.
    QMouseEvent move(QEvent::MouseMove, over, bar->mapToGlobal(over), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    EXPECT_EQ(view->hoveredTab(), 1);
    EXPECT_TRUE(closeShown(1));
    EXPECT_FALSE(closeShown(0));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bar, &leave);
    EXPECT_FALSE(closeShown(1));
    // The close button moves with the active tab: tab 0 gains it and tab 2, active until now,
    // loses it.
    bar->setCurrentIndex(0);
    EXPECT_TRUE(closeShown(0)) << "the newly active tab shows it";
    EXPECT_FALSE(closeShown(2));
}

TEST_F(DetailRows, Pictures)
{
    panel.openTab(DetailTab::fromSpecList({}));
    pictures(QStringLiteral("spec-row-hovered"), [&](QWidget &view) {
        QList<SpecItemRow *> rows = specRows(view, 3);
        if (!rows.isEmpty())
            hover(rows[0], true);
    });
    pictures(QStringLiteral("spec-row-menu"), [&](QWidget &view) {
        QList<SpecItemRow *> rows = specRows(view, 3);
        if (rows.isEmpty())
            return;
        hover(rows[0], true);
        rows[0]->showItemMenu();
        // The result is not needed; the call only holds the picture back until the menu is
        // visible.
        menuEntry(QStringLiteral("删除"));
    });
    // The spec is read from the list's controller while the list is still the active tab. Opening
    // the spec then makes its detail page the one the next pictures show.
    panel.openTab(DetailTab::fromSpec(panel.activeSpecListController()->specs.value(0)));
    pictures(QStringLiteral("spec-detail-chips"), [](QWidget &) {});
    pictures(QStringLiteral("spec-detail-more"), [](QWidget &view) {
        // The cast down is valid because pictures passes the view made by showPanel.
        if (auto *detail = qobject_cast<SpecDetailView *>(static_cast<DetailPanelView &>(view).content())) {
            detail->showMoreMenu();
            menuEntry(QStringLiteral("删除"));
        }
    });
    // The dialog has its own loop because pictures saves the panel, while here the dialog alone is
    // wanted, opened over a larger plain window.
    for (const bool dark : {false, true}) {
        ScopedKitTheme theme(dark);
        QWidget window;
        window.resize(900, 640);
        window.show();
        QPointer<DesktopDialogHost> host = spec_full_content::createHost(
            &window, panel.activeSpecDetailController()->spec.value());
        host->show();
        waitUntil([] { return false; }, 150);
        ASSERT_TRUE(saveGalleryPng(*host->dialog(),
                                   QStringLiteral("detail-panel-spec-full-content") + (dark ? "-dark" : "-light")));
        host->dismiss();
        // If dismissing has already deleted the host, the guarded pointer is null and the delete
        // does nothing. Otherwise the host goes now, before the window it was created over.
        delete host.data();
    }
    panel.openTab(DetailTab::fromTodoList());
    pictures(QStringLiteral("todo-item-open"), [&](QWidget &view) {
        waitUntil([&] { return !shown<TodoItemRow>(view).isEmpty(); }, 10'000);
        for (TodoItemRow *r : shown<TodoItemRow>(view))
            if (r->isTappable() && !r->isOpen()) {
                // Only the first closed row that can open is tapped. The loop stops there because
                // the tap may rebuild the rows and leave the rest of this list dangling.
                tap(r, QPoint(r->width() / 2, 10));
                break;
            }
        waitUntil([] { return false; }, 100);
        // The rows are fetched again after the pause, so the hover goes to a row that still exists
        // once the other has opened.
        for (TodoItemRow *r : shown<TodoItemRow>(view))
            if (r->accessibleName() == QStringLiteral("发给团队"))
                hover(r, true);
    });
}

} // namespace
