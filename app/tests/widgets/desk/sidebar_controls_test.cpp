/*
 * Checks sidebar controls one by one through their geometry, colours and callback counts, then
 * stacks them in a column and saves a picture. Styles are derived from one shared light token set,
 * so expected colours can be computed from the same source as the widgets. Animated values are
 * polled with qWaitFor(), while text, padding and hover flags are read right after the event that
 * changes them. The listener test follows a widget that rebuilds its content when a notifier
 * fires, through a change of notifier and its own deletion.
 */
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/tavrio_proxy_style.h"
#include "app/widgets/desktop/change_notifier.h"
#include "app/widgets/desktop/desktop_list_item.h"
#include "app/widgets/desktop/desktop_sidebar_collapsible_section_header.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/desktop/listenable_widget.h"
#include "ui_kit/tests/gallery.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

// Built on the first call and kept for the whole run, so the returned reference stays valid.
const DesktopLayoutTokens &sidebarLightTokens()
{
    static const DesktopLayoutTokens tokens = DesktopLayoutTokens::forScheme(std::nullopt, false);
    return tokens;
}

void saveSidebarPng(QWidget &widget, const QString &name)
{
    widget.show();
    // Laying out an inner widget can post a new request for its parent, hence four rounds. Just
    // layout requests are delivered here; other posted events stay queued.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // save() returns false when the file cannot be written, which fails the calling test.
    EXPECT_TRUE(widget.grab().save(ui_kit::test::galleryPath(name)));
}

// The name is text that the Material Icons font draws as one icon through a ligature; without that
// font the word itself appears. The label has no parent, so the receiver has to take it over.
QLabel *glyph(const QString &name)
{
    auto *label = new QLabel(name);
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(18);
    label->setFont(font);
    return label;
}

// Can be a static object because sendEvent() does not take ownership. postEvent() would delete it
// after delivery.
QEvent leave(QEvent::Leave);

} // namespace

TEST(DesktopListItemTest, TitleOnlyRowCentresTheTitle)
{
    DesktopListItem item({QStringLiteral("工作区"), {}, glyph("folder"), nullptr, {}, {}},
                         DesktopListItemStyle::fromTokens(sidebarLightTokens()));
    item.resize(240, 60);
    item.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_TRUE(item.subtitleRect().isNull());
    // QRect::center() rounds to whole pixels, so title and row centres may differ by one even when
    // the title is centred.
    EXPECT_NEAR(item.titleRect().center().y(), item.rect().center().y(), 1);
}

TEST(DesktopListItemTest, HoverFadesInAndTapCalls)
{
    int taps = 0;
    DesktopListItem item({QStringLiteral("笔记"), QStringLiteral("3 篇"), nullptr, nullptr, [&] { ++taps; }, {}},
                         DesktopListItemStyle::fromTokens(sidebarLightTokens()));
    item.resize(240, 56);
    item.show();
    EXPECT_FALSE(item.hovered());
    EXPECT_FALSE(item.subtitleRect().isNull());
    // Set directly rather than by moving the mouse, which keeps the real cursor position out of
    // the test.
    item.setHovered(true);
    const QColor hover = DesktopListItemStyle::fromTokens(sidebarLightTokens()).hoverBackground;
    // The colour fades in, so equality is reached at the end of the animation and has to be
    // polled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return item.backgroundColor() == hover; }, 2000));
    QTest::mouseClick(&item, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(taps, 1);
    item.setHovered(false);
    // Checks alpha alone: a fully transparent colour can still carry other channel values.
    EXPECT_TRUE(QTest::qWaitFor([&] { return item.backgroundColor().alpha() == 0; }, 2000));
}

TEST(DesktopSidebarSearchFieldTest, ClearButtonFollowsTheText)
{
    int clears = 0;
    QStringList changes;
    DesktopSidebarSearchField field(
        {QStringLiteral("搜索"), [&](const QString &t) { changes << t; }, {}, [&] { ++clears; }, false},
        DesktopSearchFieldStyle::fromTokens(sidebarLightTokens(), false));
    field.resize(220, 30);
    // isVisible() is false for any child of a hidden window, so the field must be shown before the
    // button checks mean anything.
    field.show();
    EXPECT_EQ(field.height(), 30);
    EXPECT_FALSE(field.clearButton()->isVisible());
    EXPECT_EQ(field.rightPadding(), 8);

    QTest::keyClicks(field.controller(), QStringLiteral("a"));
    EXPECT_TRUE(field.clearButton()->isVisible());
    // The padding of 8 gives way to the button while there is text and comes back once the field
    // is empty.
    EXPECT_EQ(field.rightPadding(), 0);
    EXPECT_EQ(field.clearButton()->toolTip(), QStringLiteral("清空搜索"));
    QTest::mouseClick(field.clearButton(), Qt::LeftButton);
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(field.controller()->text(), QStringLiteral("a")); // the caller empties it

    QTest::keyClick(field.controller(), Qt::Key_Backspace);
    EXPECT_FALSE(field.clearButton()->isVisible());
    EXPECT_EQ(field.rightPadding(), 8);
    // Two entries, one for typing and one for Backspace: the click on the clear button in between
    // reported no change. QString() equals both a null and an empty string, so either passes.
    EXPECT_EQ(changes, (QStringList{QStringLiteral("a"), QString()}));
}

TEST(DesktopSidebarSearchFieldTest, NeutralAndPaletteColoursDiffer)
{
    const auto palette = DesktopSearchFieldStyle::fromTokens(sidebarLightTokens(), false);
    const auto neutral = DesktopSearchFieldStyle::fromTokens(sidebarLightTokens(), true);
    EXPECT_EQ(palette.text, toQColor(sidebarLightTokens().palette().text));
    EXPECT_EQ(neutral.text, sidebarLightTokens().neutralTextColor());
    EXPECT_EQ(neutral.fill, sidebarLightTokens().neutralSurfaceMixColor(0.86));
    // QColor keeps alpha as an integer, so the fraction is compared with a tolerance.
    EXPECT_NEAR(palette.focusedLine.alphaF(), 0.52, 0.01);
}

TEST(DesktopSectionHeaderTest, ChevronTurnsBackWhenExpanded)
{
    DesktopSidebarCollapsibleSectionHeader header({QStringLiteral("收藏"), true, {}, nullptr},
                                                  DesktopSectionHeaderStyle::fromTokens(sidebarLightTokens()));
    // A header created collapsed starts at the quarter turn at once; the animation runs just for
    // the later change.
    EXPECT_DOUBLE_EQ(header.chevronTurn(), -0.25);
    header.setCollapsed(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return header.chevronTurn() == 0.0; }, 1000));
}

TEST(DesktopSectionHeaderTest, LeavingClearsTheTrailingHighlightAndTapToggles)
{
    int toggles = 0;
    DesktopSidebarCollapsibleSectionHeader header({QStringLiteral("项目"), false, [&] { ++toggles; }, glyph("add")},
                                                  DesktopSectionHeaderStyle::fromTokens(sidebarLightTokens()));
    // Changes the width and keeps the height the header chose for itself, which is checked below.
    header.resize(240, header.height());
    header.show();
    EXPECT_EQ(header.height(), 44);
    ASSERT_NE(header.trailingBox(), nullptr);
    // Both right() values are one less than the true edge, so the difference of 2 is the real
    // inset.
    EXPECT_EQ(header.trailingBox()->geometry().right(), header.boxRect().right() - 2);
    header.setHovered(true);
    header.setTrailingHovered(true);
    // Both flags were set by hand, so a leave event that cleared just one would show here as a
    // highlight left behind.
    QCoreApplication::sendEvent(&header, &leave);
    EXPECT_FALSE(header.hovered());
    EXPECT_FALSE(header.trailingHovered());
    QTest::mouseClick(&header, Qt::LeftButton, {}, QPoint(40, 25));
    EXPECT_EQ(toggles, 1);
    // The header's 44 pixels include padding outside the box. A click at y = 3 lands there and
    // must not toggle, so the count stays at 1.
    QTest::mouseClick(&header, Qt::LeftButton, {}, QPoint(40, 3)); // outer padding
    EXPECT_EQ(toggles, 1);
}

TEST(ListenableWidgetTest, RebuildsOnNotifyAndLeavesNoListenerBehind)
{
    ChangeNotifier first;
    ChangeNotifier second;
    int counter = 0;
    // counter is captured by reference, so a rebuild shows its value at that moment. The view has
    // no parent because the test deletes it itself.
    auto *view = new ListenableWidget([&](QWidget *parent) { return new QLabel(QString::number(counter), parent); },
                                      &first);
    EXPECT_EQ(view->buildCount(), 1);
    EXPECT_EQ(first.listenerCount(), 1);
    ++counter;
    first.notifyListeners();
    first.notifyListeners(); // coalesced into one redraw
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->buildCount() == 2; }, 1000));
    EXPECT_EQ(static_cast<QLabel *>(view->content())->text(), QStringLiteral("1"));

    view->setListenable(&second);
    EXPECT_EQ(view->listener(), &second);
    EXPECT_EQ(first.listenerCount(), 0);
    EXPECT_EQ(second.listenerCount(), 1);
    first.notifyListeners();
    // Gives a wrongly scheduled rebuild time to run. The count staying at 2 also shows that
    // swapping the notifier does not rebuild by itself.
    QTest::qWait(20);
    EXPECT_EQ(view->buildCount(), 2);

    // Notifying and deleting without returning to the event loop leaves the redraw pending when
    // the view goes away; the wait after it is where a stale callback would run.
    second.notifyListeners();
    delete view; // the scheduled redraw must not run on a gone view
    QTest::qWait(20);
    EXPECT_EQ(first.listenerCount(), 0);
    EXPECT_EQ(second.listenerCount(), 0);
}

TEST(SidebarControlsGallery, WritesPng)
{
    QWidget sidebar;
    QPalette palette = sidebar.palette();
    palette.setColor(QPalette::Window, sidebarLightTokens().surfaceColor());
    sidebar.setPalette(palette);
    sidebar.setAutoFillBackground(true);
    auto *column = new QVBoxLayout(&sidebar);
    column->setContentsMargins(8, 8, 8, 8);
    auto *search = new DesktopSidebarSearchField({QStringLiteral("搜索笔记"), {}, {}, {}, false},
                                                 DesktopSearchFieldStyle::fromTokens(sidebarLightTokens(), false));
    column->addWidget(search);
    // Differs from the first field in having text and the neutral colours, so the picture shows
    // the field both with and without its clear button.
    auto *typed = new DesktopSidebarSearchField({QStringLiteral("搜索"), {}, {}, {}, false},
                                                DesktopSearchFieldStyle::fromTokens(sidebarLightTokens(), true));
    typed->controller()->setText(QStringLiteral("周报"));
    column->addWidget(typed);
    column->addWidget(
        new DesktopSidebarCollapsibleSectionHeader({QStringLiteral("收藏"), false, {}, glyph("add")},
                                                   DesktopSectionHeaderStyle::fromTokens(sidebarLightTokens())));
    auto *hovered = new DesktopListItem({QStringLiteral("产品路线图"),
                                         QStringLiteral("昨天 18:20 · 12 个块"),
                                         glyph("description"),
                                         glyph("more_horiz"),
                                         [] {},
                                         {}},
                                        DesktopListItemStyle::fromTokens(sidebarLightTokens()));
    column->addWidget(hovered);
    // With 8 pixels of margin on both sides of a 260 wide sidebar, the row gets 244, too little
    // for this title.
    column->addWidget(new DesktopListItem(
        {QStringLiteral("一个非常非常长的标题会在行尾被省略号截断"), {}, glyph("description"), nullptr, {}, {}},
        DesktopListItemStyle::fromTokens(sidebarLightTokens())));
    auto *collapsed = new DesktopSidebarCollapsibleSectionHeader(
        {QStringLiteral("归档"), true, {}, nullptr}, DesktopSectionHeaderStyle::fromTokens(sidebarLightTokens()));
    column->addWidget(collapsed);
    sidebar.resize(260, 330);
    sidebar.show();
    hovered->setHovered(true);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
        // The alpha test keeps a fully transparent hover colour from matching before any fade has
        // happened. Waiting for the final colour makes the saved picture repeatable.
        return hovered->backgroundColor().alpha() > 0
               && hovered->backgroundColor() == DesktopListItemStyle::fromTokens(sidebarLightTokens()).hoverBackground;
        },
        2000));
    saveSidebarPng(sidebar, QStringLiteral("desk_sidebar_controls"));
}
