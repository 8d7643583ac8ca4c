#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/widgets/desktop/desktop_auth_link_button.h"
#include "app/widgets/desktop/desktop_auth_page_frame.h"
#include "app/widgets/desktop/desktop_auth_primary_button.h"
#include "app/widgets/desktop/desktop_empty_state.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_list_item.h"
#include "app/widgets/desktop/desktop_segmented_nav.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/desktop/desktop_toolbar.h"
#include "app/widgets/desktop/filter_chip.h"
#include "app/widgets/desktop/sidebar_section_action_button_style.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/drag/drag_position_provider.h"
#include "app/widgets/table/filter_content_widget.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tavrio;

namespace {

const DesktopLayoutTokens &lightTokens()
{
    static const DesktopLayoutTokens tokens = DesktopLayoutTokens::forScheme(std::nullopt, false);
    return tokens;
}

QWidget *fixedBox(int w, int h)
{
    auto *box = new QWidget;
    box->setFixedSize(w, h);
    return box;
}

int pixelsNear(const QImage &image, const QRect &area, const QColor &colour, int tolerance = 40)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                         + std::abs(c.blue() - colour.blue())
                     < tolerance;
        }
    return count;
}

} // namespace

TEST(DesktopAuthPrimaryButtonTest, WhileLoadingTakesNoClicksAndShowsTheSpinner)
{
    const auto style = DesktopAuthStyle::fromTokens(lightTokens());
    DesktopAuthPrimaryButton button(QStringLiteral("登录"), QStringLiteral("login"), style);
    int presses = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++presses; });
    button.resize(320, 44);
    button.show();
    EXPECT_EQ(button.height(), 44);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    const QImage idle = button.grab().toImage();

    button.setLoading(true);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(button.isEnabled());
    const QImage busy = button.grab().toImage();
    // Label and icon give way to the spinner in the middle.
    const QRect middle(160 - 9, 22 - 9, 18, 18);
    EXPECT_GT(pixelsNear(busy, middle, style.spinner), 4);
    EXPECT_NE(idle, busy);

    button.setLoading(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(presses, 2);
}

TEST(DesktopAuthPageFrameTest, ScrollsWhenLowAndCentresTheCardWhenTall)
{
    const auto style = DesktopAuthStyle::fromTokens(lightTokens());
    DesktopAuthPageFrame frame(fixedBox(300, 400), 500, style);

    frame.resize(900, 900);
    frame.show();
    QCoreApplication::processEvents();
    QRect card = frame.cardRect();
    EXPECT_EQ(card.width(), 500);
    EXPECT_EQ(card.height(), 400 + 2 * DesktopAuthStyle::kCardPadding);
    EXPECT_NEAR(card.center().y(), 450, 2);
    EXPECT_NEAR(card.center().x(), 450, 2);
    EXPECT_EQ(frame.scrollArea()->verticalScrollBar()->maximum(), 0);

    // Narrower than the card: the card keeps the page inset on both sides.
    frame.resize(460, 300);
    QCoreApplication::processEvents();
    card = frame.cardRect();
    EXPECT_EQ(card.left(), DesktopAuthStyle::kPageInset);
    // The scroll bar takes its width off the right.
    EXPECT_EQ(card.right(), frame.scrollArea()->viewport()->width() - DesktopAuthStyle::kPageInset - 1);
    EXPECT_GT(frame.scrollArea()->verticalScrollBar()->maximum(), 0);
}

TEST(DesktopToolbarTest, TitleOnlyAndLongTitlesAreCut)
{
    const auto style = DesktopToolbarStyle::fromTokens(lightTokens());
    auto *action = new QPushButton(QStringLiteral("新建"));
    DesktopToolbar bare({nullptr, QStringLiteral("任务"), {}, {action}, 46}, style);
    bare.resize(400, 46);
    bare.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(bare.height(), 46);
    EXPECT_EQ(bare.subtitleText(), nullptr);
    EXPECT_EQ(bare.titleText()->shownLines(), QStringList{QStringLiteral("任务")});
    EXPECT_EQ(action->geometry().right(), 399);

    DesktopToolbar cut({fixedBox(28, 28), QString(40, QChar(0x4EFB)), QStringLiteral("副标题"), {}, 48}, style);
    cut.resize(300, 48);
    cut.show();
    QCoreApplication::processEvents();
    ASSERT_NE(cut.subtitleText(), nullptr);
    const QStringList lines = cut.titleText()->shownLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QChar(0x2026)));
    EXPECT_EQ(cut.titleText()->x(), 28 + DesktopToolbarStyle::kLeadingGap);
}

TEST(DesktopEmptyStateTest, WithoutSubtitleAndButtonShowsOnlyBadgeAndTitle)
{
    const auto style = DesktopEmptyStateStyle::fromTokens(lightTokens());
    DesktopEmptyState bare({QStringLiteral("inbox"), QStringLiteral("暂无数据"), {}, nullptr, {}, Qt::AlignCenter},
                           style);
    EXPECT_EQ(bare.subtitleText(), nullptr);
    EXPECT_EQ(bare.column()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 2);

    DesktopEmptyState full({QStringLiteral("inbox"), QStringLiteral("暂无数据"), QStringLiteral("新建一个任务开始"),
                            new QPushButton(QStringLiteral("新建")), QMargins(24, 24, 24, 24), Qt::AlignCenter},
                           style);
    ASSERT_NE(full.subtitleText(), nullptr);
    EXPECT_EQ(full.column()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 4);
}

TEST(DesktopSegmentedNavTest, AnItemsOwnColourShowsOnlyWhileSelected)
{
    const auto style = DesktopSegmentedNavStyle::fromTokens(lightTokens(), QFont(), 1.0);
    const QColor rose = lightTokens().roseColor();
    struct Row
    {
        bool selected;
        std::optional<QColor> colour;
        QColor expected;
    };
    for (const Row &row :
         {Row{true, rose, rose}, Row{false, rose, style.foreground}, Row{true, std::nullopt, style.selectedForeground},
          Row{false, std::nullopt, style.foreground}}) {
        DesktopSegmentedNavItem item({QStringLiteral("2025"), QStringLiteral("event"), {}, row.selected, row.colour},
                                     style);
        EXPECT_EQ(item.foregroundColor(), row.expected) << row.selected;
        EXPECT_EQ(item.isChecked(), row.selected);
    }
}

TEST(DesktopSegmentedNavTest, ItemsShareTheWidthAndTapsReachTheirItem)
{
    const auto style = DesktopSegmentedNavStyle::fromTokens(lightTokens(), QFont(), 1.0);
    QStringList tapped;
    std::vector<DesktopSegmentedNavItem::Options> items;
    for (const QString &label : {QStringLiteral("概览"), QStringLiteral("链接"), QStringLiteral("统计信息")})
        items.push_back({label, QStringLiteral("tag"), [&tapped, label] { tapped << label; }, label == "链接", {}});
    DesktopSegmentedNav nav(std::move(items), style);
    nav.resize(306, 34);
    nav.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(nav.height(), DesktopSegmentedNavStyle::kItemHeight + 2 * DesktopSegmentedNavStyle::kPadding);
    for (auto *item : nav.items())
        EXPECT_EQ(item->width(), 100);
    QTest::mouseClick(nav.items()[2], Qt::LeftButton);
    EXPECT_EQ(tapped, QStringList{QStringLiteral("统计信息")});
    // The page decides the selection: a tap alone does not move it.
    EXPECT_FALSE(nav.items()[2]->isChecked());
    EXPECT_TRUE(nav.items()[1]->isChecked());

    // Arrow keys walk the items.
    nav.items()[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(nav.items()[0], Qt::Key_Right);
    EXPECT_TRUE(nav.items()[1]->hasFocus());
    QTest::keyClick(nav.items()[1], Qt::Key_Left);
    EXPECT_TRUE(nav.items()[0]->hasFocus());
}

TEST(SidebarSectionActionButtonStyleTest, FixedSizeAndGreysByState)
{
    const ButtonStyle s = sidebarSectionActionButtonStyle(lightTokens());
    EXPECT_EQ(s.fixedSize, QSize(24, 24));
    EXPECT_EQ(s.padding, QMargins());
    EXPECT_EQ(s.radius, 8);
    struct Row
    {
        ControlState state;
        QRgb background;
    };
    for (const Row &row :
         {Row{{}, 0}, Row{{false, true, false, false}, 0xFFE2E6EB}, Row{{false, false, true, false}, 0xFFE2E6EB},
          Row{{false, false, false, true}, 0xFFE2E6EB}}) {
        EXPECT_EQ(s.background(row.state)->rgba(), row.background);
        EXPECT_EQ(s.foreground(row.state)->rgba(), 0xFF98A2B3u);
        EXPECT_EQ(s.overlay(row.state)->alpha(), 0);
    }
}

// Every pressable of the kit: Tab reaches it, Enter and Space press it, and
// assistive tools name it by its visible text (or tooltip, for an icon).
TEST(DesktopKitKeyboardTest, TabReachesAndEnterOrSpacePresses)
{
    const auto &tokens = lightTokens();
    const auto auth = DesktopAuthStyle::fromTokens(tokens);
    struct Row
    {
        QString name;
        std::function<QAbstractButton *()> make;
        QAccessible::Role role = QAccessible::Button;
    };
    const std::vector<Row> rows{
        {QStringLiteral("登录"), [&] { return new DesktopAuthPrimaryButton(QStringLiteral("登录"), {}, auth); },
         QAccessible::Button},
        {QStringLiteral("忘记密码？"), [&] { return new DesktopAuthLinkButton(QStringLiteral("忘记密码？"), auth); },
         QAccessible::Button},
        {QStringLiteral("全部"),
         [&] { return new FilterChip(QStringLiteral("全部"), true, FilterChipStyle::fromTokens(tokens)); },
         QAccessible::CheckBox},
        {QStringLiteral("统计"),
         [&] {
        return new DesktopSegmentedNavItem({QStringLiteral("统计"), QStringLiteral("bar_chart"), {}, false, {}},
                                           DesktopSegmentedNavStyle::fromTokens(tokens, QFont(), 1.0));
         },
         QAccessible::CheckBox},
        {QStringLiteral("新建分组"),
         [&] {
        return new DesktopIconButton(QStringLiteral("add"), 16, sidebarSectionActionButtonStyle(tokens),
                                     QStringLiteral("新建分组"));
         },
         QAccessible::Button},
        };
    for (const Row &row : rows) {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *field = new QLineEdit(&window);
        column->addWidget(field);
        QAbstractButton *button = row.make();
        column->addWidget(button);
        int presses = 0;
        QObject::connect(button, &QAbstractButton::clicked, [&] { ++presses; });
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_TRUE(button->hasFocus()) << row.name.toStdString();
        QTest::keyClick(button, Qt::Key_Return);
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_EQ(presses, 2) << row.name.toStdString();

        QAccessibleInterface *access = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(access, nullptr);
        EXPECT_EQ(access->text(QAccessible::Name), row.name);
        EXPECT_EQ(access->role(), row.role) << row.name.toStdString();
        EXPECT_FALSE(access->actionInterface()->actionNames().isEmpty()) << row.name.toStdString();
    }
}

TEST(DragPositionProviderTest, RowsFindTheNearestProviderAbove)
{
    auto *row = new QWidget;
    auto *list = new QWidget;
    auto *inner = new DragPositionProvider(list);
    row->setParent(list);
    DragPositionProvider outer(inner);
    EXPECT_EQ(DragPositionProvider::of(row), inner);
    EXPECT_EQ(DragPositionProvider::of(inner), &outer);
    EXPECT_EQ(DragPositionProvider::of(&outer), nullptr);
    EXPECT_EQ(inner->child(), list);
}

TEST(DesktopListItemTest, TabEnterSpaceAndTheAccessiblePressReachTheTap)
{
    int taps = 0;
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *field = new QLineEdit(&window);
    column->addWidget(field);
    auto *item = new DesktopListItem(
        {QStringLiteral("项目周报"), QStringLiteral("昨天 18:20"), nullptr, nullptr, [&] { ++taps; }},
        DesktopListItemStyle::fromTokens(lightTokens()));
    column->addWidget(item);
    auto *still = new DesktopListItem({QStringLiteral("只读")}, DesktopListItemStyle::fromTokens(lightTokens()));
    column->addWidget(still);
    QSignalSpy clicked(item, &DesktopListItem::clicked);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_TRUE(item->hasFocus());
    EXPECT_TRUE(item->hovered()) << "keyboard focus shows like a hover";
    QTest::keyClick(item, Qt::Key_Return);
    QTest::keyClick(item, Qt::Key_Space);

    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(item);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->text(QAccessible::Name), QStringLiteral("项目周报"));
    EXPECT_EQ(access->text(QAccessible::Description), QStringLiteral("昨天 18:20"));
    ASSERT_NE(access->actionInterface(), nullptr);
    const QStringList actions = access->actionInterface()->actionNames();
    ASSERT_TRUE(actions.contains(QAccessibleActionInterface::pressAction()));
    access->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(taps, 3);
    EXPECT_EQ(clicked.count(), 3);

    // A row without a tap offers no press and takes no focus.
    QAccessibleInterface *inert = QAccessible::queryAccessibleInterface(still);
    EXPECT_FALSE(inert->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    EXPECT_EQ(still->focusPolicy(), Qt::NoFocus);
}

namespace {

// Every node of the accessibility tree under `root`, depth first.
void walk(QAccessibleInterface *node, const std::function<void(QAccessibleInterface *)> &visit)
{
    if (!node)
        return;
    visit(node);
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), visit);
}

} // namespace

TEST(KitCloseButtonsTest, AssistiveToolsReadTheTooltipNotTheGlyphsName)
{
    FilterController filter(QStringLiteral("状态"), []() -> QCoro::Task<std::optional<std::vector<FilterItemPtr>>> {
        co_return std::vector<FilterItemPtr>{};
    });
    DesktopDialogFrameOptions options;
    options.title = QStringLiteral("重命名");
    struct Row
    {
        const char *what;
        std::function<QWidget *()> make;
    };
    const std::vector<Row> rows{
        {"dialog frame", [&] { return new DesktopDialogFrame(new QLineEdit, options); }},
        {"column filter popup",
         [&] { return FilterContentWidget::create(&filter, {}, {}, FilterContentStyle::fromTokens(lightTokens())); }},
    };
    for (const Row &row : rows) {
        std::unique_ptr<QWidget> widget(row.make());
        widget->show();
        QStringList names;
        QAccessibleInterface *close = nullptr;
        walk(QAccessible::queryAccessibleInterface(widget.get()), [&](QAccessibleInterface *node) {
            const QString name = node->text(QAccessible::Name);
            names << name;
            if (node->role() == QAccessible::Button && name == QStringLiteral("关闭"))
                close = node;
        });
        EXPECT_FALSE(names.contains(QStringLiteral("close"))) << row.what;
        ASSERT_NE(close, nullptr) << row.what << ": " << qPrintable(names.join(u','));
        EXPECT_TRUE(close->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
            << row.what;
    }
}
