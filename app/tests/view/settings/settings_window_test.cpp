#include "app/tests/view/settings/settings_test_support.h"
#include "app/view/desktop/shell_pages.h"

#include "app/service/theme/theme_service_impl.h"
#include "app/service/version/app_version_service.h"
#include "app/theme/tavrio_proxy_style.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/settings/pane/settings_pane_controller.h"
#include "app/view/desktop/settings/settings_categories.h"
#include "app/view/desktop/settings/sidebar/settings_group_heading.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/status_bar/desktop_menu_bar.h"
#include "ui_kit/popup/drop_menu_entry_view.h"

#include <QLabel>
#include <QLineEdit>

using namespace tavrio;
using namespace tavrio::test;

namespace {

QStringList visibleRows(SettingsView *view)
{
    QStringList names;
    for (SettingsCategoryRow *row : view->sidebar()->rows()) {
        if (!row->isHidden())
            names << row->category();
    }
    return names;
}

// How many connections a signal has; the count is protected, so a peek.
template <typename Object, typename Signal>
int receiverCount(Object *object, Signal signal)
{
    struct Peek : QObject
    {
        int count(const QMetaMethod &m) const
        {
            return receivers(QByteArray(QByteArray("2") + m.methodSignature()).constData());
        }
    };
    return static_cast<Peek *>(static_cast<QObject *>(object))->count(QMetaMethod::fromSignal(signal));
}

} // namespace

using SettingsFrame = SettingsWindowTest;

TEST_F(SettingsFrame, MenuEntryOpensTheWindowOnAppearance)
{
    // The menu opens its dialogs through the openers the pages fill in.
    registerKitViewOpeners();
    DesktopMenuBar menu(page.get());
    menu.show();
    QTest::mouseClick(reinterpret_cast<QWidget *>(menu.button()), Qt::LeftButton);
    ui_kit::DropMenuEntryView *entry = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
        for (auto *e : page->findChildren<ui_kit::DropMenuEntryView *>()) {
            if (e->isVisible() && e->accessibleName().startsWith(QStringLiteral("设置")))
                entry = e;
        }
        return entry != nullptr;
        },
        3000));
    QTest::mouseClick(entry, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return openSettingsHost() != nullptr; }, 3000));
    settle();
    EXPECT_EQ(controller()->selectedCategory(), QStringLiteral("外观"));
}

TEST_F(SettingsFrame, InitialCategoryIsTakenOnlyWhenKnown)
{
    const std::vector<std::pair<std::optional<QString>, QString>> cases = {
        {std::nullopt, QStringLiteral("外观")},
        {QStringLiteral("设置"), QStringLiteral("外观")},
        {QStringLiteral("空间"), QStringLiteral("空间")},
        {QStringLiteral("AI"), QStringLiteral("AI")}};
    for (const auto &[initial, expected] : cases) {
        open(initial);
        EXPECT_EQ(controller()->selectedCategory(), expected);
        EXPECT_EQ(view()->shownCategory(), expected);
        openSettingsHost()->dismiss();
        ASSERT_TRUE(waitUntil([] { return openSettingsHost() == nullptr; }, 3000));
    }
}

TEST_F(SettingsFrame, SidebarHoldsElevenCategoriesInFiveGroups)
{
    open();
    QStringList headings;
    for (auto *heading : view()->sidebar()->headings())
        headings << heading->accessibleName();
    EXPECT_EQ(headings, (QStringList{"偏好设置", "AI", "数据管理", "网络", "系统"}));
    EXPECT_EQ(visibleRows(view()), (QStringList{"外观", "通用", "AI", "同步", "空间", "文件", "局域网", "设备管理",
                                                "隐私", "日志", "关于"}));
    EXPECT_EQ(settings_categories::all().size(), 11);
}

TEST_F(SettingsFrame, SearchFiltersByNameAndDescription)
{
    open(QStringLiteral("通用"));
    QLineEdit *field = view()->sidebar()->searchField()->controller();
    EXPECT_EQ(field->placeholderText(), SettingsSidebar::kSearchHint);
    const std::vector<std::pair<QString, QStringList>> cases = {
        {QStringLiteral("mcp"), {QStringLiteral("AI")}},
        {QStringLiteral("  同步  "), {QStringLiteral("同步")}},
        {QStringLiteral("   "), settings_categories::all()},
        {QStringLiteral("缓存"), {QStringLiteral("隐私")}},
        {QStringLiteral("zzz"), {}},
    };
    for (const auto &[typed, expected] : cases) {
        field->clear();
        field->setFocus();
        typeText(field, typed);
        settle();
        QStringList rows = visibleRows(view());
        QStringList want = expected;
        rows.sort();
        want.sort();
        EXPECT_EQ(rows, want) << typed.toStdString();
        EXPECT_EQ(controller()->searchQuery(), typed.trimmed());
    }
    // Nothing matches: the headings stay and the selected pane keeps its place.
    for (auto *heading : view()->sidebar()->headings())
        EXPECT_FALSE(heading->isHidden());
    EXPECT_EQ(view()->shownCategory(), QStringLiteral("通用"));
    ASSERT_TRUE(view()->sidebar()->searchField()->clearButton()->isVisible());
    QTest::mouseClick(view()->sidebar()->searchField()->clearButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(view()->sidebar()->searchField()->controller()->text().isEmpty());
    EXPECT_EQ(visibleRows(view()).size(), 11);
}

TEST_F(SettingsFrame, PaneControllersInitOnEveryVisitAndDisposeOnLeaving)
{
    open();
    auto *lan = controller()->paneController(QStringLiteral("局域网"));
    ASSERT_TRUE(lan);
    select(QStringLiteral("局域网"));
    select(QStringLiteral("外观"));
    EXPECT_EQ(lan->initCount(), 1);
    EXPECT_EQ(lan->disposeCount(), 1);
    select(QStringLiteral("局域网"));
    EXPECT_EQ(lan->initCount(), 2);
    EXPECT_EQ(lan->disposeCount(), 1);
    EXPECT_TRUE(lan->mounted());
    // Closing disposes the shown pane.
    QTest::mouseClick(openSettingsHost()->settingsDialog()->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return openSettingsHost() == nullptr; }, 3000));
}

TEST_F(SettingsFrame, WindowSizeFollowsTheMainWindow)
{
    const std::vector<std::pair<QSize, QSize>> rule = {
        {{600, 500}, {552, 452}}, {{1920, 1080}, {960, 720}}, {{380, 300}, {360, 360}}};
    for (const auto &[window, dialog] : rule) {
        EXPECT_EQ(SettingsDialogHost::dialogSize(window), dialog);
        start(false, window);
        open();
        EXPECT_EQ(openSettingsHost()->settingsDialog()->size(), dialog);
        openSettingsHost()->dismiss();
        ASSERT_TRUE(waitUntil([] { return openSettingsHost() == nullptr; }, 3000));
    }
}

TEST_F(SettingsFrame, SidebarNarrowsBelowABodyOf820)
{
    EXPECT_EQ(SettingsView::sidebarWidthFor(819), SettingsView::kNarrowSidebar);
    EXPECT_EQ(SettingsView::sidebarWidthFor(820), SettingsView::kWideSidebar);
    SettingsView body(new SettingsController);
    body.QWidget::show();
    for (const auto &[width, sidebar] : std::vector<std::pair<int, int>>{{819, 224}, {820, 248}, {600, 224}}) {
        body.resize(width, 500);
        settle();
        EXPECT_EQ(body.sidebar()->width(), sidebar) << width;
    }
}

TEST_F(SettingsFrame, BarrierClickAndEscapeClose)
{
    for (int way = 0; way < 2; ++way) {
        SettingsDialogHost *host = open();
        if (way == 0)
            QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(3, 3));
        else
            QTest::keyClick(host, Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([] { return openSettingsHost() == nullptr; }, 3000)) << way;
    }
}

// Where nothing composes the barrier paints the window behind: what that
// window paints while the settings are open shows through it, a list that
// fills and the window's colours after a theme change alike.
TEST_F(SettingsFrame, TheBarrierShowsTheWindowBehindAsItPaints)
{
    auto *list = new QLabel(QStringLiteral("暂无笔记"), page.get());
    list->setGeometry(8, 8, 96, 24);
    list->show();
    SettingsDialogHost *host = open();
    ASSERT_TRUE(host->paintsWindowBehind());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host));
    const QRect area(QPoint(0, 0), QSize(112, 32));
    // The window's part under the barrier, dimmed as the barrier dims it.
    const auto behind = [&] {
        QImage under = page->grab(area).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter p(&under);
        const bool dark = DesktopLayoutTokens::current().isDark();
        p.fillRect(under.rect(), DesktopLayoutTokens::shadowColor(SettingsDialogHost::barrierOpacity(dark)));
        p.end();
        return under.convertToFormat(QImage::Format_RGB32);
    };
    const auto seen = [&] {
        const QPoint at = host->mapFromGlobal(page->mapToGlobal(area.topLeft()));
        return host->grab(QRect(at, area.size())).toImage().convertToFormat(QImage::Format_RGB32);
    };
    EXPECT_TRUE(waitUntil([&] { return seen() == behind(); }));
    const std::vector<std::pair<const char *, std::function<void()>>> changes =
        {
            {"the list fills", [&] { list->setText(QStringLiteral("3 篇笔记")); }},
            {"the theme turns dark",
             [&] {
        base::test::wait(ThemeServiceImpl::instance().setBrightness(QStringLiteral("dark")));
        DesktopLayoutTokens::resetForTesting();
        QApplication::setPalette(TavrioProxyStyle::paletteFor(DesktopLayoutTokens::current()));
             }},
    };
    for (const auto &[name, change] : changes) {
        SCOPED_TRACE(name);
        const QImage before = seen();
        change();
        EXPECT_TRUE(waitUntil([&] { return seen() != before && seen() == behind(); }));
    }
    EXPECT_TRUE(saveGalleryPng(*host, QStringLiteral("settings_barrier_window_behind")));
}

TEST_F(SettingsFrame, FiftyVisitsOfEveryPaneLeaveListenersAsTheyWere)
{
    open();
    auto counts = [] {
        return std::vector<int>{
            receiverCount(&ThemeServiceImpl::instance(), &ThemeServiceImpl::changed),
            receiverCount(&AppVersionService::instance(), &AppVersionService::hasUpdateChanged),
            receiverCount(&ThemeNotifier::instance(), &ThemeNotifier::themeApplied),
            receiverCount(&ConfigServiceImpl::instance(), &ConfigServiceImpl::configChanged),
            receiverCount(&ConfigServiceImpl::instance(), &ConfigServiceImpl::configPublished),
        };
    };
    const auto before = counts();
    for (int visit = 0; visit < 50; ++visit) {
        for (const QString &category : settings_categories::all())
            controller()->selectCategory(category);
    }
    // Open on 外观, already selected when each round starts again, once more at the end.
    controller()->selectCategory(QStringLiteral("外观"));
    settle();
    EXPECT_EQ(counts(), before);
    for (const QString &category : settings_categories::all()) {
        auto *pane = controller()->paneController(category);
        EXPECT_EQ(pane->initCount(), category == QStringLiteral("外观") ? 51 : 50) << category.toStdString();
        EXPECT_LE(pane->subscriptionCount(), 4);
    }
}
