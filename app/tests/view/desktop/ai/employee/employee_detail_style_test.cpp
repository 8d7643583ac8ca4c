/*
 * Checks the small widgets from which the employee detail pages are built: badges, list rows,
 * field rows, the toggle and the empty state. Colours come from the current theme's tokens, which
 * are shared by the whole process, so each test chooses its theme before it builds a widget. The
 * factory functions return plain pointers, which the tests put into smart pointers or hand to a
 * parent widget. The last test puts the parts together on one page and saves it in both themes.
 */
#include "app/tests/view/desktop/ai/employee/employee_pictures.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_badge_tone.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_badge.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_toggle.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_empty_state.h"
#include "app/widgets/desktop/desktop_text_block.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace tavrio::test {
namespace {

// Works on its own copy of the colour, so the token passed in stays unchanged.
QColor alpha(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

TEST(EmployeeDetailStyleTest, EachToneTakesItsPaletteRoles)
{
    useTheme(false);
    // Read after the theme is set, so the expected colours and the tested ones come from the same
    // tokens.
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    struct Case
    {
        EmployeeBadgeTone tone;
        EmployeeBadgeColors want;
    };
    // Primary and good share one set of colours. Folder and warn use the same two opacities, 0.12
    // for the background and 0.28 for the border, over amber and rose.
    const Case cases[] = {
        {EmployeeBadgeTone::primary, {t.primarySoft(), alpha(t.primaryColor(), 0.34), t.primaryStrongColor()}},
        {EmployeeBadgeTone::good, {t.primarySoft(), alpha(t.primaryColor(), 0.34), t.primaryStrongColor()}},
        {EmployeeBadgeTone::muted, {t.neutralSurfaceSoftColor(), t.line(), t.neutralMutedColor()}},
        {EmployeeBadgeTone::folder, {alpha(t.amberColor(), 0.12), alpha(t.amberColor(), 0.28), t.amberColor()}},
        {EmployeeBadgeTone::warn, {alpha(t.roseColor(), 0.12), alpha(t.roseColor(), 0.28), t.roseColor()}},
    };
    for (const Case &c : cases) {
        const EmployeeBadgeColors got = employeeBadgeColors(t, c.tone);
        // The tone is printed as a number, so a failure tells which row of the table it belongs
        // to.
        EXPECT_EQ(got.background, c.want.background) << int(c.tone);
        EXPECT_EQ(got.border, c.want.border) << int(c.tone);
        EXPECT_EQ(got.text, c.want.text) << int(c.tone);
    }
}

TEST(EmployeeDetailStyleTest, BadgesStayOnOneLineAndTheOfflineBadgeIsTheMutedOne)
{
    useTheme(false);
    std::unique_ptr<EmployeeDetailBadge> longBadge(
        EmployeeDetailStyle::badge(QStringLiteral("一个非常非常长的技能类型名称标签"), EmployeeBadgeTone::primary));
    // 80 pixels are too narrow for this text, so the badge has to shorten it with an ellipsis and
    // not wrap it. The height is left at what the badge asks for.
    longBadge->resize(80, longBadge->sizeHint().height());
    EXPECT_TRUE(longBadge->shownText().endsWith(QStringLiteral("…")));
    EXPECT_GE(longBadge->sizeHint().height(), EmployeeDetailBadge::kMinHeight);

    // Offline and online differ in three ways: the text, the tone and the dot, which only the
    // online badge has. The state can therefore be told without relying on colour.
    std::unique_ptr<EmployeeDetailBadge> offline(EmployeeDetailStyle::statusBadge(false));
    EXPECT_EQ(offline->text(), QStringLiteral("离线"));
    EXPECT_EQ(offline->tone(), EmployeeBadgeTone::muted);
    EXPECT_FALSE(offline->hasDot());
    std::unique_ptr<EmployeeDetailBadge> online(EmployeeDetailStyle::statusBadge(true));
    EXPECT_EQ(online->text(), QStringLiteral("在线"));
    EXPECT_EQ(online->tone(), EmployeeBadgeTone::good);
    EXPECT_TRUE(online->hasDot());
    EXPECT_EQ(online->accessibleName(), QStringLiteral("在线"));
}

TEST(EmployeeDetailStyleTest, ListRowsShowWhatTheyAreGivenAndOnlyTappableOnesReact)
{
    useTheme(false);
    int taps = 0;
    // The fields are icon, title, subtitle, icon colour, tap action and trailing widgets. With an
    // empty subtitle no subtitle block is made, and without an action the row is neither clickable
    // nor focusable.
    std::unique_ptr<EmployeeDetailListRow> plain(
        EmployeeDetailStyle::listRow({QStringLiteral("extension"), QStringLiteral("技能"), QString(), {}, {}, {}}));
    EXPECT_EQ(plain->subtitleText(), nullptr);
    EXPECT_EQ(plain->rowChildren().size(), 2);
    EXPECT_FALSE(plain->isClickable());
    EXPECT_EQ(plain->focusPolicy(), Qt::NoFocus);
    plain->resize(300, 60);
    QTest::mouseClick(plain.get(), Qt::LeftButton);
    EXPECT_EQ(taps, 0);

    auto *badge = EmployeeDetailStyle::badge(QStringLiteral("启用"), EmployeeBadgeTone::good);
    // This row has a subtitle of three lines, a tap action and one trailing badge, which has to
    // end up as the last child.
    std::unique_ptr<EmployeeDetailListRow> row(EmployeeDetailStyle::listRow({QStringLiteral("dns"),
                                                                             QStringLiteral("服务器"),
                                                                             QStringLiteral("第一行\n第二行\n第三行"),
                                                                             {},
                                                                             [&taps] { ++taps; },
                                                                             {badge}}));
    row->resize(320, 120);
    row->show();
    // Lets the show and layout events run, because the lines that fit are known only once the row
    // has its real width.
    QCoreApplication::processEvents();
    ASSERT_NE(row->subtitleText(), nullptr);
    // Of the three lines given two are shown, and the block reports that something was cut.
    EXPECT_EQ(row->subtitleText()->shownLines().size(), 2);
    EXPECT_TRUE(row->subtitleText()->isElided());
    EXPECT_EQ(row->rowChildren().last(), badge);
    EXPECT_GE(row->height(), EmployeeDetailListRow::kMinHeight);
    QTest::mouseClick(row.get(), Qt::LeftButton);
    row->setFocus();
    QTest::keyClick(row.get(), Qt::Key_Space);
    // One tap came from the mouse and one from the space key, so the row can be used from the
    // keyboard too.
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(row->accessibleName(), QStringLiteral("服务器"));
}

TEST(EmployeeDetailStyleTest, AFieldRowShowsTheFirstOfChildDescriptionAndValue)
{
    useTheme(false);
    // Collects the text blocks directly inside the row. Blocks nested deeper are left out, so the
    // list holds the label and, when there is one, the text shown beside it.
    auto texts = [](QWidget *w) {
        QStringList out;
        for (auto *block : w->findChildren<DesktopTextBlock *>(Qt::FindDirectChildrenOnly))
            out << block->text();
        return out;
    };
    auto *child = new QLabel(QStringLiteral("子"));
    // All three sources are given and the child wins: only the label remains as text. The row
    // becomes the child's parent and so deletes it, which is why the child has no smart pointer of
    // its own.
    std::unique_ptr<QWidget> withChild(
        EmployeeDetailStyle::fieldRow(QStringLiteral("名称"), {child, QStringLiteral("说明"), QStringLiteral("值")}));
    EXPECT_EQ(texts(withChild.get()), QStringList{QStringLiteral("名称")});
    EXPECT_EQ(child->parentWidget(), withChild.get());
    std::unique_ptr<QWidget> withDescription(
        EmployeeDetailStyle::fieldRow(QStringLiteral("名称"), {nullptr, QStringLiteral("说明"), QStringLiteral("值")}));
    EXPECT_EQ(texts(withDescription.get()), (QStringList{QStringLiteral("名称"), QStringLiteral("说明")}));
    // The description has to be absent for the value to get its turn.
    std::unique_ptr<QWidget> withValue(
        EmployeeDetailStyle::fieldRow(QStringLiteral("名称"), {nullptr, std::nullopt, QStringLiteral("值")}));
    EXPECT_EQ(texts(withValue.get()), (QStringList{QStringLiteral("名称"), QStringLiteral("值")}));
}

TEST(EmployeeDetailStyleTest, TheToggleReportsTheNegationAndChangesOnlyWhenRedrawn)
{
    useTheme(false);
    std::vector<bool> reported;
    // Both toggles write to the same list, so the order of the clicks can be read from it: the one
    // that is on reports false, then the one that is off reports true.
    EmployeeDetailToggle on(true, [&](bool v) { reported.push_back(v); });
    EmployeeDetailToggle off(false, [&](bool v) { reported.push_back(v); });
    QTest::mouseClick(&on, Qt::LeftButton);
    QTest::mouseClick(&off, Qt::LeftButton);
    EXPECT_EQ(reported, (std::vector<bool>{false, true}));
    // The click only reports the wish. The toggle keeps its old value until its owner calls
    // setValue, so a refused change needs no undoing.
    EXPECT_TRUE(on.value());
    EXPECT_TRUE(on.isChecked());
    EXPECT_DOUBLE_EQ(on.knobPosition(), 1.0);
    EXPECT_FALSE(off.isChecked());
    on.setValue(false);
    EXPECT_FALSE(on.isChecked());
    // The checked state changes at once but the knob travels from 1 to 0 over time, so its
    // position is polled for up to two seconds.
    QTRY_COMPARE_WITH_TIMEOUT(on.knobPosition(), 0.0, 2000);
    EXPECT_EQ(on.size(), QSize(32, 18));
}

TEST(EmployeeDetailStyleTest, AnEmptyStateWithoutSubtitleAndActionShowsIconAndTitleOnly)
{
    useTheme(false);
    EmployeeEmptyState bare(QStringLiteral("smart_toy"), QStringLiteral("选择一个员工查看信息"));
    // Parts that were not given are null, so callers have to check these pointers before using
    // them.
    EXPECT_EQ(bare.subtitleText(), nullptr);
    EXPECT_EQ(bare.action(), nullptr);
    EXPECT_EQ(bare.titleText()->text(), QStringLiteral("选择一个员工查看信息"));
    EXPECT_NE(bare.iconBox(), nullptr);
}

TEST(EmployeeDetailStyleTest, Pictures)
{
    for (const bool dark : {false, true}) {
        // Set before the page is built, because the palette below and the widgets take their
        // colours from the current theme.
        useTheme(dark);
        QWidget page;
        page.setAutoFillBackground(true);
        QPalette palette = page.palette();
        // A plain widget paints its background from the Window role once auto fill is on. Without
        // this the page would have the application's default colour behind the parts.
        palette.setColor(QPalette::Window, DesktopLayoutTokens::current().neutralBackgroundColor());
        page.setPalette(palette);
        auto *column = new QVBoxLayout(&page);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(12);
        auto *badges = new QWidget;
        auto *badgeRow = new QHBoxLayout(badges);
        badgeRow->setContentsMargins(0, 0, 0, 0);
        badgeRow->setSpacing(6);
        // One badge of each tone and both status badges, so each set of badge colours appears in
        // the picture.
        badgeRow->addWidget(EmployeeDetailStyle::badge(QStringLiteral("类型"), EmployeeBadgeTone::primary));
        badgeRow->addWidget(EmployeeDetailStyle::badge(QStringLiteral("默认"), EmployeeBadgeTone::muted));
        badgeRow->addWidget(EmployeeDetailStyle::badge(QStringLiteral("SSE"), EmployeeBadgeTone::folder));
        badgeRow->addWidget(EmployeeDetailStyle::badge(QStringLiteral("白名单"), EmployeeBadgeTone::good));
        badgeRow->addWidget(EmployeeDetailStyle::badge(QStringLiteral("黑名单"), EmployeeBadgeTone::warn));
        badgeRow->addWidget(EmployeeDetailStyle::statusBadge(true));
        badgeRow->addWidget(EmployeeDetailStyle::statusBadge(false));
        badgeRow->addStretch(1);
        column->addWidget(
            EmployeeDetailStyle::toolbar(badges, EmployeeDetailStyle::primaryButton(QStringLiteral("添加"))));

        auto *cardBody = new QWidget;
        auto *cardColumn = new QVBoxLayout(cardBody);
        cardColumn->setContentsMargins(0, 0, 0, 0);
        cardColumn->setSpacing(10);
        // The left field has only a value and the right one only a description, which puts both
        // kinds of field text side by side.
        cardColumn->addWidget(EmployeeDetailStyle::fieldPair(
            EmployeeDetailStyle::fieldRow(QStringLiteral("名称"), {nullptr, std::nullopt, QStringLiteral("写作助手")}),
            EmployeeDetailStyle::fieldRow(
                QStringLiteral("描述"),
                {nullptr, QStringLiteral("帮你起草周报和会议纪要，语气正式。"), std::nullopt})));
        auto *prompt = new QLabel(QStringLiteral("你是一名认真的写作助手。"));
        cardColumn->addWidget(EmployeeDetailStyle::promptBox(prompt, 60));
        // The action does nothing, but its presence makes this the clickable kind of row. It
        // carries three trailing widgets of different kinds: a badge, a toggle and a button.
        cardColumn->addWidget(EmployeeDetailStyle::listRow(
            {QStringLiteral("dns"),
             QStringLiteral("filesystem"),
             QStringLiteral("stdio · npx server-filesystem"),
             {},
             [] {},
             {EmployeeDetailStyle::badge(QStringLiteral("启用"), EmployeeBadgeTone::good),
              new EmployeeDetailToggle(true, {}), EmployeeDetailStyle::secondaryButton(QStringLiteral("编辑"))}}));
        // The counterpart to the row above: no subtitle and no action, but a function that takes
        // the icon's colour from the tokens.
        cardColumn->addWidget(EmployeeDetailStyle::listRow({QStringLiteral("folder"),
                                                            QStringLiteral("没有副标题的行"),
                                                            QString(),
                                                            [](const DesktopLayoutTokens &t) { return t.amberColor(); },
                                                            {},
                                                            {new EmployeeDetailToggle(false, {})}}));
        column->addWidget(EmployeeDetailStyle::card(cardBody, QStringLiteral("tune"), QStringLiteral("基础配置")));
        column->addWidget(new EmployeeEmptyState(QStringLiteral("dns"), QStringLiteral("暂无MCP服务器"),
                                                 QStringLiteral("添加服务器后员工即可调用其工具"),
                                                 EmployeeDetailStyle::primaryButton(QStringLiteral("添加服务器"))));
        // A fixed size makes the light and the dark picture directly comparable.
        page.resize(560, 720);
        saveEmployeePicture(page, QStringLiteral("detail-styles-%1").arg(dark ? u"dark" : u"light"));
    }
    // The theme outlives this test, so it is set back to light after the dark round.
    useTheme(false);
}

} // namespace
} // namespace tavrio::test
