/*
 * Drives the phone widget kit with synthetic mouse input and checks colours, sizes, line breaking
 * and callbacks. The parameterised tests run once per theme, and each builds a MobileShellFixture
 * before any kit widget, since the fixture sets up the theme and the page the sheets open on.
 * Sheets and refreshes are coroutines: a test starts one without awaiting it, acts on the widgets,
 * then waits on a local flag that the coroutine sets or reads. Those flags live on the test's
 * stack, so a coroutine has to finish before its test returns.
 */
#include "app/tests/support/timed_wait.h"
#include "app/tests/view/mobile/mobile_shell_fixture.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_action_sheet_row.h"
#include "app/view/mobile/widgets/mobile_action_tile.h"
#include "app/view/mobile/widgets/mobile_empty_state.h"
#include "app/view/mobile/widgets/mobile_icon_box.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_info_tile.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_pull_to_refresh.h"
#include "app/view/mobile/widgets/mobile_section_label.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_status_pill.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/dialog/bottom_sheet_host.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

#include <chrono>

namespace tavrio::test {
namespace {

// Searches the application's top-level windows, because a sheet's host is a window of its own and
// not a child of the page. A hidden host is passed over, so null means that no sheet is on screen
// even if a closed host still exists. With two sheets open the choice between them would be
// arbitrary; the tests open one at a time.
BottomSheetHost *shownSheet()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *host = qobject_cast<BottomSheetHost *>(w); host && host->isVisible())
            return host;
    return nullptr;
}

// Holds a refresh open until the test lets it go (within 5 s).
QCoro::Task<void> waitForRelease(const bool &release)
{
    // The flag is a reference, so each round sees the caller's latest value; 500 rounds of 10 ms
    // give the 5 s cap, which keeps a failed test from hanging.
    for (int i = 0; i < 500 && !release; ++i)
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
}

// The parameter is the dark flag handed to the fixture: false runs a test in the light theme, true
// in the dark one.
class MobileKit : public ::testing::TestWithParam<bool>
{
};

TEST_P(MobileKit, ActionSheetRowsCloseFirstAndDisabledRowsAreInert)
{
    MobileShellFixture f(GetParam(), QStringLiteral("/mobile/about"));
    // Records which callbacks ran, in order. The items below capture it by reference, so it has to
    // be declared before them.
    QStringList ran;
    // Differs from the error colour, so the checks can tell an icon's own colour from the
    // destructive default.
    const QColor own(0x22, 0x88, 0x44);
    // The rows cover an ordinary action, a disabled one with its reason as second text, a
    // destructive one, and a destructive one with its own icon colour. The two trailing flags are
    // destructive and enabled, which is why "save" ends in false, false.
    QList<MobileActionSheetItem> items{
        {QStringLiteral("edit"), QStringLiteral("编辑"), std::nullopt, [&] { ran << "edit"; }},
        {QStringLiteral("save"), QStringLiteral("保存"), QStringLiteral("没有未保存的修改"), [&] { ran << "save"; },
         std::nullopt, false, false},
        {QStringLiteral("delete"), QStringLiteral("删除"), std::nullopt, [&] { ran << "delete"; }, std::nullopt, true},
        {QStringLiteral("delete_forever"), QStringLiteral("彻底删除"), std::nullopt, [&] { ran << "forever"; }, own,
         true},
    };
    bool closed = false;
    // The closure is kept in a named variable because a coroutine lambda reads its captures from
    // the closure object. Called as a temporary, it would leave them dangling after the first
    // suspension.
    auto run = [&]() -> QCoro::Task<void> {
        co_await showMobileActionSheet(f.page(), items, QStringLiteral("笔记操作"));
        closed = true;
    };
    // A QCoro task starts at once and runs to its first suspension, so the test goes on here while
    // the coroutine stays parked until the sheet closes.
    run();
    ASSERT_TRUE(MobileShellFixture::waitFor([] { return shownSheet() != nullptr; }));
    BottomSheetHost *host = shownSheet();
    auto *sheet = qobject_cast<MobileActionSheet *>(host->dialog());
    ASSERT_TRUE(sheet);
    // 844 is the phone's height in pixels. Four rows must stay below the cap, which shows that the
    // sheet fits its content and does not simply take its largest size.
    EXPECT_LT(sheet->height(), int(844 * MobileActionSheet::kMaxShare)) << "as tall as its rows";
    const MobileKitStyle k = MobileKitStyle::current();
    const auto rows = sheet->rows();
    EXPECT_EQ(rows[2]->colours().icon, k.error);
    EXPECT_EQ(rows[2]->colours().title, k.error);
    // An own colour replaces the icon's colour and nothing else: the title of a destructive row
    // stays in the error colour.
    EXPECT_EQ(rows[3]->colours().icon, own);
    EXPECT_EQ(rows[3]->colours().title, k.error);
    EXPECT_EQ(rows[0]->colours().icon, k.primary);
    f.savePng(host, QStringLiteral("mobile_action_sheet"));

    // A tap on the disabled row must neither run its action nor close the sheet, so all three are
    // checked: no record, sheet still shown, coroutine still waiting.
    f.tap(rows[1]);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(shownSheet());
    EXPECT_FALSE(closed);

    f.tap(rows[2]);
    ASSERT_TRUE(MobileShellFixture::waitFor([&] { return closed; }));
    // Comparing the whole list also proves that the action ran once and that no other row's action
    // ran with it.
    EXPECT_EQ(ran, QStringList{"delete"});
    EXPECT_FALSE(shownSheet());
}

TEST_P(MobileKit, LongActionSheetScrollsWithinItsShare)
{
    MobileShellFixture f(GetParam(), QStringLiteral("/mobile/about"));
    QList<MobileActionSheetItem> items;
    // Thirty rows need more height than the sheet may take, so the list inside it has to scroll.
    for (int i = 0; i < 30; ++i)
        items << MobileActionSheetItem{QStringLiteral("label"), QStringLiteral("标签 %1").arg(i), std::nullopt, [] {}};
    bool closed = false;
    auto run = [&]() -> QCoro::Task<void> {
        co_await showMobileActionSheet(f.page(), items, QStringLiteral("选择标签"));
        closed = true;
    };
    run();
    ASSERT_TRUE(MobileShellFixture::waitFor([] { return shownSheet() != nullptr; }));
    auto *sheet = qobject_cast<MobileActionSheet *>(shownSheet()->dialog());
    f.settle();
    // Equality, not a bound: a sheet with too many rows takes its full share of the 844 px, cut to
    // a whole pixel.
    EXPECT_EQ(sheet->height(), int(844 * MobileActionSheet::kMaxShare));
    QScrollBar *bar = sheet->list()->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    // The title is the first MobileText in the sheet. Its position is taken in sheet coordinates
    // before and after scrolling to the end; a title placed inside the scrolled list would have
    // moved up.
    const QPoint titleAt = sheet->findChild<MobileText *>()->mapTo(sheet, QPoint());
    bar->setValue(bar->maximum());
    f.settle();
    EXPECT_EQ(sheet->findChild<MobileText *>()->mapTo(sheet, QPoint()), titleAt) << "the title stays";
    f.savePng(shownSheet(), QStringLiteral("mobile_action_sheet_long"));
    // The coroutine writes to `closed` on this stack frame, so the sheet is dismissed and the wait
    // below lets the coroutine end before the test returns.
    shownSheet()->dismiss();
    ASSERT_TRUE(MobileShellFixture::waitFor([&] { return closed; }));
}

TEST_P(MobileKit, ComponentsGallery)
{
    MobileShellFixture f(GetParam(), QStringLiteral("/mobile/about"));
    int taps = 0;
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(10, 0, 10, 10);
    v->addWidget(
        new MobileSectionLabel(QStringLiteral("当前空间"), new MobileStatusPill(QStringLiteral("当前"), std::nullopt,
                                                                                QStringLiteral("check_circle"))));
    auto *tile = new MobileActionTile(QStringLiteral("badge"), QStringLiteral("员工管理"),
                                      QStringLiteral("配置 AI 员工角色、模型和权限"), [&] { ++taps; });
    v->addWidget(tile);
    // Eight copies of the path cannot fit in two lines at this width, and the trailing 2 is the
    // line limit. The value must therefore be cut, which the ellipsis check further down relies
    // on.
    auto *info = new MobileInfoTile({QStringLiteral("folder"),
                                     QStringLiteral("存储路径"),
                                     QStringLiteral("/home/user/很长的路径/").repeated(8),
                                     {},
                                     QStringLiteral("edit"),
                                     std::nullopt,
                                     2});
    v->addWidget(info);
    // An empty callback makes the card read-only, so it takes no focus, unlike the tile above.
    auto *plain = new MobileSurfaceCard(new QLabel(QStringLiteral("只读卡片")), {});
    v->addWidget(plain);
    v->addWidget(new MobileEmptyState(QStringLiteral("workspaces"), QStringLiteral("暂无工作空间"),
                                      QStringLiteral("创建一个工作空间来保存笔记、文档和任务。"),
                                      new QPushButton(QStringLiteral("创建空间"))));
    MobileSettingsScaffold scaffold({QStringLiteral("组件"), body});
    scaffold.resize(390, 844);
    scaffold.show();
    f.settle();

    // No history to go back to and no onBack: no back button.
    EXPECT_FALSE(scaffold.topBar()->backButton());
    f.tap(tile);
    EXPECT_EQ(taps, 1);
    // TabFocus lets the keyboard reach the tile, while a click or tap does not leave focus on it.
    EXPECT_EQ(tile->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(plain->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(plain, Qt::LeftButton);
    EXPECT_FALSE(plain->isDown());
    const QStringList lines = info->valueText()->shownLines();
    ASSERT_EQ(lines.size(), 2);
    // U+2026 is the ellipsis: the last shown line has to say that text was cut off.
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
    f.savePng(&scaffold, QStringLiteral("mobile_kit_gallery"));

    bool backed = false;
    // The same scaffold with a callback for going back and no body. The callback alone is enough
    // to bring up the back button that the first scaffold lacked.
    MobileSettingsScaffold withBack({QStringLiteral("详情"), nullptr, {}, nullptr, [&] { backed = true; }});
    withBack.resize(390, 200);
    withBack.show();
    f.settle();
    ASSERT_TRUE(withBack.topBar()->backButton());
    EXPECT_EQ(withBack.topBar()->backButton()->accessibleName(), MobileTopBar::kBack);
    f.tap(withBack.topBar()->backButton());
    EXPECT_TRUE(backed);
}

TEST_P(MobileKit, PullToRefreshRunsTheRefreshOnceFromTheTop)
{
    MobileShellFixture f(GetParam(), QStringLiteral("/mobile/about"));
    QScrollArea area;
    auto *inner = new QWidget;
    auto *rows = new QVBoxLayout(inner);
    // Sixty rows are taller than the 600 px area, so the last part of the test has room to scroll
    // away from the top.
    for (int i = 0; i < 60; ++i)
        rows->addWidget(new QLabel(QStringLiteral("第 %1 行").arg(i)));
    area.setWidget(inner);
    area.resize(390, 600);
    area.show();
    int runs = 0;
    bool release = false;
    // The count goes up before the coroutine suspends, so `runs` counts refreshes started, not
    // finished.
    auto *pull = new MobilePullToRefresh(&area, [&]() -> QCoro::Task<void> {
        ++runs;
        co_await waitForRelease(release);
    });
    f.settle();
    QWidget *viewport = area.viewport();
    // Moves in 20 px steps, both ends included, so the widget sees a growing pull: from 100 to 140
    // it gets moves at 100, 120 and 140, a pull of 40 px. The next call pulls 120 px, which puts
    // the trigger distance between the two.
    auto drag = [&](int from, int to) {
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(200, from));
        for (int y = from; y <= to; y += 20)
            QTest::mouseMove(viewport, QPoint(200, y));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(200, to));
        f.settle();
    };
    drag(100, 140); // too short
    EXPECT_EQ(runs, 0);
    drag(100, 220);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(pull->isRefreshing());
    f.savePng(&area, QStringLiteral("mobile_pull_to_refresh"));
    drag(100, 220); // while it runs
    // A refresh asked for in code is refused while one runs, just like the drag before it; the
    // count stays at 1.
    pull->refresh();
    EXPECT_EQ(runs, 1);
    // The parked refresh sees this at its next 10 ms check and ends.
    release = true;
    ASSERT_TRUE(MobileShellFixture::waitFor([&] { return !pull->isRefreshing(); }));
    // Away from the top a drag scrolls, it does not refresh.
    area.verticalScrollBar()->setValue(200);
    // This pull of 160 px is longer than the one that worked, so only the scroll position can hold
    // it back. From 200, a list following the finger one to one would stop at 40 and never reach
    // the top.
    drag(100, 260);
    EXPECT_EQ(runs, 1);
}

TEST(MobileKitTheme, ShownTextsFollowATheme)
{
    MobileShellFixture f(false, QStringLiteral("/mobile/about"));
    // The colour is given as a pointer to a style member, not as a value, so the text can look it
    // up again in whichever style is current.
    MobileText text(QStringLiteral("标题"), MobileKitStyle::font(14), &MobileKitStyle::onSurface);
    MobileText faint(QStringLiteral("暂无标签"), MobileKitStyle::font(12), MobileRole(&MobileKitStyle::onSurface, 0.4));
    const QColor light = text.colour();
    EXPECT_EQ(light, MobileKitStyle::current().onSurface);
    useTheme(true);
    EXPECT_NE(text.colour(), light);
    EXPECT_EQ(text.colour(), MobileKitStyle::current().onSurface);
    // The opacity has to be applied to the new theme's colour; a faded colour worked out once in
    // the constructor would fail here.
    EXPECT_EQ(faint.colour(), MobileKitStyle::withOpacity(MobileKitStyle::current().onSurface, 0.4));
}

// A line break in a text starts a new line within its line limit: a note's
// preview lines are joined by them, and the second line showed nowhere.
TEST(MobileKitText, ALineBreakStartsANewLineWithinTheLimit)
{
    struct Case
    {
        QString text;
        int maxLines;
        QStringList shown;
    };
    // A break within the limit starts a new line, and one past it becomes a space: three parts
    // with a limit of 2 show "甲" and "乙 丙", and with a limit of 1 everything is joined. A limit of
    // 0 means no limit, and there the empty middle line is kept.
    const std::vector<Case> cases{
        {QStringLiteral("第一版\n第二行"), 2, {QStringLiteral("第一版"), QStringLiteral("第二行")}},
        {QStringLiteral("甲\n乙\n丙"), 2, {QStringLiteral("甲"), QStringLiteral("乙 丙")}},
        {QStringLiteral("甲\n乙"), 1, {QStringLiteral("甲 乙")}},
        {QStringLiteral("甲\n\n丙"), 0, {QStringLiteral("甲"), QString(), QStringLiteral("丙")}},
    };
    // The height of one line serves as the unit, so the check holds for whatever font is
    // installed. Three shown lines, the empty one included, must be three times as tall.
    const int line = MobileText(QStringLiteral("一行"), MobileKitStyle::font(14), &MobileKitStyle::onSurface)
                         .heightForWidth(300);
    for (const Case &c : cases) {
        MobileText text(c.text, MobileKitStyle::font(14), &MobileKitStyle::onSurface, c.maxLines);
        // Line breaking depends on the width, so the text gets its size before its lines are read.
        text.resize(300, 100);
        EXPECT_EQ(text.shownLines(), c.shown) << c.text.toStdString();
        EXPECT_EQ(text.heightForWidth(300), int(c.shown.size()) * line) << c.text.toStdString();
    }
}

// Gives the two runs readable name endings, "light" for false and "dark" for true.
INSTANTIATE_TEST_SUITE_P(Themes, MobileKit, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
