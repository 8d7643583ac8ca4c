/*
 * Checks that a change of theme reaches the screen. Settings go in through the theme service,
 * AppTheme and DesktopLayoutTokens are derived from them, and the application palette, the kit's
 * colours and open widgets have to follow. Tables cover the plain decisions between dark and
 * light; the painted tests grab widgets before and after a change and count the pixels that
 * differ. The fixture resets the process-wide instances around each test, and tests that look at
 * the palette or at painted widgets call install() first.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/platform_brightness.h"
#include "app/theme/tavrio_proxy_style.h"
#include "app/theme/theme_installer.h"
#include "app/theme/theme_transition.h"
#include "app/widgets/container/background_container.h"
#include "app/widgets/desktop/desktop_auth_field_label.h"
#include "app/widgets/desktop/desktop_auth_header.h"
#include "app/widgets/desktop/desktop_auth_link_button.h"
#include "app/widgets/desktop/desktop_auth_page_frame.h"
#include "app/widgets/desktop/desktop_auth_primary_button.h"
#include "app/widgets/desktop/desktop_empty_state.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_list_item.h"
#include "app/widgets/desktop/desktop_menu_divider.h"
#include "app/widgets/desktop/desktop_panel.h"
#include "app/widgets/desktop/desktop_segmented_nav.h"
#include "app/widgets/desktop/desktop_sidebar_collapsible_section_header.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/desktop/desktop_sidebar_section_header.h"
#include "app/widgets/desktop/desktop_toolbar.h"
#include "app/widgets/desktop/filter_chip.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_popup_header.h"
#include "app/widgets/dialog/mobile_alert_dialog.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "app/widgets/dialog/update_dialog.h"
#include "app/widgets/file_picker/file_list_column_header.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/table/filter_content_widget.h"
#include "app/widgets/table/filter_header_widget.h"
#include "app/widgets/table/zolt_page_table.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/utils/app_color.h"

#include <QApplication>
#include <QCursor>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <functional>

using namespace tavrio;

namespace {

// Only the window and its text are set. A dark window has light text and the reverse, which is
// what tells the two palettes apart.
QPalette paletteOf(bool dark)
{
    QPalette p;
    p.setColor(QPalette::Window, dark ? QColor(0x20, 0x20, 0x24) : QColor(0xF4, 0xF4, 0xF4));
    p.setColor(QPalette::WindowText, dark ? QColor(0xEE, 0xEE, 0xEE) : QColor(0x11, 0x11, 0x11));
    return p;
}

// Puts the value inside the given number of QDBusVariant layers. One layer is the shape of a
// ReadOne answer, two are that of Read, and 0 returns the value as it is.
QVariant wrapped(const QVariant &value, int times)
{
    QVariant v = value;
    for (int i = 0; i < times; ++i)
        v = QVariant::fromValue(QDBusVariant(v));
    return v;
}

// Several rounds are run because handling one event can post another, as a palette change posts
// repaints. The number is fixed, so this does not wait for timers or for an animation to end.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A fresh configuration store and theme service under a temporary home.
class ThemeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // What the platform gave, so each test starts from it again.
        static const QPalette platformPalette = QApplication::palette();
        // Being static, both values are taken in the first SetUp only, before a test of this
        // fixture has put a theme in place. A later SetUp would otherwise save what is current
        // then.
        static const QFont platformFont = QApplication::font();
        _palette = platformPalette;
        _font = platformFont;
        ConfigServiceImpl::resetForTesting();
        ThemeServiceImpl::resetForTesting();
        PlatformBrightness::resetForTesting();
        DesktopLayoutTokens::resetForTesting();
        // The configuration is opened before the theme service is initialised, so the service
        // starts from this test's empty store.
        base::test::wait(ConfigServiceImpl::instance().init(_home.file("config")));
        base::test::wait(ThemeServiceImpl::instance().init());
    }
    void TearDown() override
    {
        // The kit keeps its colours in a global object of its own. Building it from default data
        // takes the place of a reset.
        ui_kit::appColor().build(ui_kit::AppThemeData{});
        // A running transition changes the current tokens step by step, so it is dropped before
        // the tokens are.
        ThemeTransition::resetForTesting();
        DesktopLayoutTokens::resetForTesting();
        PlatformBrightness::resetForTesting();
        ThemeServiceImpl::resetForTesting();
        ConfigServiceImpl::resetForTesting();
        // The palette and font belong to the application object, which outlives the test, so they
        // are put back by hand.
        QApplication::setPalette(_palette);
        QApplication::setFont(_font);
    }
    ThemeServiceImpl &theme() { return ThemeServiceImpl::instance(); }
    // The app's theme as main puts it in place, over a light platform.
    void install()
    {
        installTheme(*qApp);
        // Replaces whatever palette the machine running the tests has, so a dark desktop does not
        // decide the outcome of an automatic brightness.
        PlatformBrightness::instance().setPlatformPalette(paletteOf(false));
    }

    base::test::TempHome _home;
    QPalette _palette;
    QFont _font;
};

} // namespace

TEST(PlatformBrightness, PortalAnswersAndPlatformPalettes)
{
    struct Row
    {
        const char *what;
        QVariant portal; // invalid: no portal answered
        bool paletteDark;
        bool dark;
    };
    // Rows in which the portal's answer decides pair it with the opposite palette, so the palette
    // cannot be what gave the result. The values 0 and 7 and a text are no answer. The text 1 over
    // a light palette stays light, where the number 1 would have made it dark.
    const Row rows[] = {
        {"no portal, light palette", QVariant(), false, false},
        {"no portal, dark palette", QVariant(), true, true},
        {"portal prefers dark over a light palette", QVariant(1u), false, true},
        {"portal prefers light over a dark palette", QVariant(2u), true, false},
        {"portal has no preference: the palette decides", QVariant(0u), true, true},
        {"ReadOne's single wrapping", wrapped(QVariant(1u), 1), false, true},
        {"Read's double wrapping", wrapped(QVariant(2u), 2), true, false},
        {"a signed number is read as well", QVariant(1), false, true},
        {"an unknown value is no preference", QVariant(7u), false, false},
        {"text is not an answer", QVariant(QStringLiteral("1")), false, false},
    };
    for (const Row &row : rows) {
        // An invalid variant stands for a portal that did not answer and becomes an empty optional
        // without being interpreted.
        const auto answer = row.portal.isValid() ? PlatformBrightness::portalAnswerIsDark(row.portal) : std::nullopt;
        EXPECT_EQ(PlatformBrightness::resolve(answer, paletteOf(row.paletteDark)), row.dark) << row.what;
    }
}

TEST_F(ThemeFixture, BrightnessSettingAgainstTheSystem)
{
    struct Row
    {
        std::optional<QString> stored;
        bool systemDark;
        bool dark;
    };
    // The fixed settings are paired with the opposite system brightness. An empty string and a
    // missing value behave as auto does and take the system's.
    const Row rows[] = {
        {QStringLiteral("light"), true, false},
        {QStringLiteral("dark"), false, true},
        {QStringLiteral("auto"), true, true},
        {QStringLiteral("auto"), false, false},
        {QString(), true, true},
        {std::nullopt, true, true},
    };
    for (const Row &row : rows)
        EXPECT_EQ(AppTheme::wantsDark(row.stored, row.systemDark), row.dark)
            << row.stored.value_or("none").toStdString();

    // "auto" through the service: the tokens follow the platform, then the portal.
    base::test::wait(theme().setBrightness(QStringLiteral("auto")));
    EXPECT_FALSE(DesktopLayoutTokens::current().isDark());
    // No setting is written from here on, so the tokens have to react to the platform's changes by
    // themselves.
    PlatformBrightness::instance().setPlatformPalette(paletteOf(true));
    EXPECT_TRUE(DesktopLayoutTokens::current().isDark());
    // False means that the portal prefers light. It overrides the dark palette set just before.
    PlatformBrightness::instance().setPortalAnswer(false);
    EXPECT_FALSE(DesktopLayoutTokens::current().isDark());
    EXPECT_FALSE(AppTheme::current().dark);
}

TEST_F(ThemeFixture, FontFamilyAndSizeReachTheTokens)
{
    // The default family, since nothing has been stored yet.
    EXPECT_EQ(AppTheme::current().fontFamily, QStringLiteral("OppoSans"));
    EXPECT_EQ(DesktopLayoutTokens::current().dialogTitleStyle().font.pixelSize(), 16);
    base::test::wait(theme().setFontSize(20));
    // The scale is the chosen size over 16: 20 / 16 = 1.25. The dialog title grows with it from 16
    // to 20.
    EXPECT_DOUBLE_EQ(AppTheme::current().fontScale, 1.25);
    EXPECT_EQ(DesktopLayoutTokens::current().dialogTitleStyle().font.pixelSize(), 20);
    EXPECT_EQ(DesktopLayoutTokens::current().dialogBodyStyle().font.pixelSize(), 16);
    // Only the first family is compared, which leaves room for fallback families after it.
    EXPECT_EQ(DesktopLayoutTokens::current().font(12).families().value(0), QStringLiteral("OppoSans"));
    QFont platform;
    platform.setPixelSize(12);
    // The platform font keeps its own base size and is scaled from there: 12 * 1.25 = 15.
    EXPECT_EQ(AppTheme::current().applicationFont(platform).pixelSize(), 15);
}

TEST_F(ThemeFixture, LegacySchemesReachThePaletteAndTheKit)
{
    install();
    // An empty name switches the desktop preset off, which leaves the choice of colours to the
    // primary colour set next.
    base::test::wait(theme().setDesktopThemeScheme(QString()));
    // The stored colour selects a scheme and is not used as it stands: 757575 is asked for and
    // 546E7A appears in the palette.
    base::test::wait(theme().setPrimaryColor(ArgbColor::fromArgb(0xFF757575)));
    // The grey scheme's primary and surface.
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight).rgba(), 0xFF546E7Au);
    EXPECT_EQ(QApplication::palette().color(QPalette::Base).rgba(), 0xFFEEF2F6u);
    // The kit has its own colour object, so it is checked apart from the palette.
    EXPECT_EQ(ui_kit::appColor().primary().rgba(), 0xFF546E7Au);
    // White asked for in the dark: black is stored once the build is done.
    base::test::wait(theme().setPrimaryColor(ArgbColor::fromArgb(0xFFFAFAFA)));
    // The near-white was stored while the theme was still light, so it is this switch that makes
    // it unsuitable.
    base::test::wait(theme().setBrightness(QStringLiteral("dark")));
    EXPECT_TRUE(AppTheme::current().dark);
    EXPECT_EQ(AppTheme::current().scheme.primary.argb(), 0xFF4FC1FFu);
    // The replacement is written back from the event loop, so the stored colour is read only after
    // events have run.
    settle();
    // Guards the dereference on the next line, since the stored colour is optional.
    ASSERT_TRUE(theme().primaryColor());
    EXPECT_EQ(theme().primaryColor()->argb(), 0xFF212121u);
    // Writing the replacement back must leave the palette on the dark scheme it already had.
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight).rgba(), 0xFF4FC1FFu);
}

TEST_F(ThemeFixture, OpenDialogFollowsTheTheme)
{
    install();
    DesktopDialogFrameOptions options;
    options.title = QStringLiteral("主题");
    // Without a style argument the dialog takes its look from the theme and has to follow it.
    DesktopDialogFrame themed(new QLabel(QStringLiteral("正文")), options);
    // Built from a copy of the theme's tokens that is pinned, as a preview's are.
    DesktopDialogFrame fixed(new QLabel(QStringLiteral("正文")), options, nullptr,
                             DesktopDialogStyle::fromTokens(DesktopLayoutTokens::forTheme(AppTheme::current())));
    for (auto *frame : {&themed, &fixed}) {
        frame->resize(frame->sizeHint());
        frame->show();
    }
    settle();
    // Near the lower left corner, 6 above the bottom edge, where plain dialog background is
    // expected. The check below compares this pixel with the background colour exactly.
    const QPoint inside(20, themed.height() - 6);
    const QRgb lightThemed = themed.grab().toImage().pixel(inside);
    const QRgb lightFixed = fixed.grab().toImage().pixel(inside);
    base::test::wait(theme().setBrightness(QStringLiteral("dark")));
    settle();
    // The first check shows that the open dialog was repainted at all, the second that it arrived
    // at the dark background and not at some other colour.
    EXPECT_NE(themed.grab().toImage().pixel(inside), lightThemed);
    EXPECT_EQ(themed.grab().toImage().pixel(inside),
              DesktopDialogStyle::fromTokens(DesktopLayoutTokens::current()).background.rgb());
    // A style handed in by the caller stays the caller's.
    EXPECT_EQ(fixed.grab().toImage().pixel(inside), lightFixed);
}

namespace {

// A change of theme to make while a window is open. The name becomes part of the test's name and
// of the picture files, so it must keep to letters, digits and underscores, as gtest demands of
// parameter names. The first function prepares the state, the second makes the change under test.
struct RepaintCase
{
    const char *name;
    std::function<void(ThemeServiceImpl &)> before;
    std::function<void(ThemeServiceImpl &)> change;
};

// Leaves the named presets for the schemes that a primary colour selects, the path that
// LegacySchemesReachThePaletteAndTheKit checks.
void legacy(ThemeServiceImpl &t, std::uint32_t primary)
{
    base::test::wait(t.setDesktopThemeScheme(QString()));
    base::test::wait(t.setPrimaryColor(ArgbColor::fromArgb(primary)));
}

// Where the starting value matters it is set explicitly, so the change is a real one: both colour
// cases start from 2196F3, and dark mode starts from light. The font size needs no preparation
// because the fixture's store is new.
std::vector<RepaintCase> repaintCases()
{
    return {
        {"primary_colour", [](auto &t) { legacy(t, 0xFF2196F3); }, [](auto &t) { legacy(t, 0xFFE53935); }},
        {"grey_scheme", [](auto &t) { legacy(t, 0xFF2196F3); }, [](auto &t) { legacy(t, 0xFF757575); }},
        {"font_size", [](auto &) {}, [](auto &t) { base::test::wait(t.setFontSize(22)); }},
        {"dark_mode", [](auto &t) { base::test::wait(t.setBrightness(QStringLiteral("light"))); },
         [](auto &t) { base::test::wait(t.setBrightness(QStringLiteral("dark"))); }},
    };
}

// A fixed folder under the system's temporary directory, so the pictures remain after the run and
// the next run writes over them. Creating a folder that exists already does no harm.
QString outputDir()
{
    const QString dir = QDir::temp().filePath(QStringLiteral("tavrio_theme_applied"));
    QDir().mkpath(dir);
    return dir;
}

// Counts the pixels of the area, less the excluded part, that differ between two pictures. The
// area must lie within both images, because reading a pixel outside one is not valid. The default
// for the excluded part is an empty rectangle, which contains no point.
int changedPixels(const QImage &a, const QImage &b, const QRect &area, const QRect &excluded = {})
{
    int changed = 0;
    // QRect's bottom() and right() name the last row and column inside, so the loops include them.
    // A height of 40 from 0 ends at 39.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!excluded.contains(x, y) && a.pixel(x, y) != b.pixel(x, y))
                ++changed;
    return changed;
}

FilterLoader twoOptions()
{
    // The lambda is a coroutine and captures nothing, so a resumed task cannot reach for a lambda
    // object that is already gone.
    return []() -> QCoro::Task<std::optional<std::vector<FilterItemPtr>>> {
        co_return std::vector<FilterItemPtr>{std::make_shared<FilterItem>(FilterItem{QStringLiteral("甲"), true}),
                                             std::make_shared<FilterItem>(FilterItem{QStringLiteral("乙"), false})};
    };
}

class ThemeRepaint : public ThemeFixture, public ::testing::WithParamInterface<RepaintCase>
{
};

} // namespace

TEST_P(ThemeRepaint, OpenWindowAndPopupRepaint)
{
    const RepaintCase &c = GetParam();
    // Runs before the theme is installed and the window exists, so the window opens in the
    // starting state and the change is the one thing that happens to it.
    c.before(theme());
    install();

    // A page on the theme's canvas with a text and a field, and the column
    // filter popup open above it with its search text selected. The filter
    // outlives the window, as a page controller does its popups.
    FilterController filter(QStringLiteral("状态"), twoOptions());
    QWidget window;
    window.resize(760, 660);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->addWidget(new QLabel(QStringLiteral("主题切换后整页重绘")));
    auto *field = new QLineEdit(QStringLiteral("页面输入框"));
    column->addWidget(field);
    column->addStretch();
    auto *canvas = new BackgroundContainer(page, &window);
    canvas->setGeometry(window.rect());
    window.show();
    // The style is made from the current tokens, which is what lets the popup follow a change
    // while it is open.
    auto *content = FilterContentWidget::create(&filter, {}, {},
                                                FilterContentStyle::fromTokens(DesktopLayoutTokens::current()));
    ui_kit::showPopupWindow(field, content);
    // Gives the popup its layout and lets events run before its search field is filled.
    settle();
    content->searchField()->setText(QStringLiteral("甲"));
    // Selected text brings the highlight colours into the picture as well as the plain text
    // colours.
    content->searchField()->selectAll();
    settle();
    // mapTo needs the window to be an ancestor of the content. The popup is thus drawn inside the
    // window, and a grab of the window includes it.
    const QRect popup(content->mapTo(&window, QPoint()), content->size());
    ASSERT_TRUE(window.rect().contains(popup)) << "the popup lies in the window";

    const QImage before = window.grab().toImage();
    c.change(theme());
    settle();
    const QImage after = window.grab().toImage();
    const QString dir = outputDir();
    ASSERT_TRUE(before.save(dir + QStringLiteral("/%1_before.png").arg(QLatin1String(c.name))));
    ASSERT_TRUE(after.save(dir + QStringLiteral("/%1_after.png").arg(QLatin1String(c.name))));

    // The popup's area is left out of the first count and counted by itself in the second.
    // Otherwise a popup that repaints could hide a page that kept its old pixels, or the reverse.
    EXPECT_GT(changedPixels(before, after, window.rect(), popup), 0) << "window, " << c.name;
    EXPECT_GT(changedPixels(before, after, popup), 0) << "popup, " << c.name;
}

// The case's name replaces the index in the test name, so a failure reads as dark_mode and not as
// a number.
INSTANTIATE_TEST_SUITE_P(Changes, ThemeRepaint, ::testing::ValuesIn(repaintCases()),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

// A sheet of one fixed colour whose palette no theme change reaches, so every
// pixel that changes under it was painted by the kit from its tokens.
class FixedSheet : public QWidget
{
public:
    explicit FixedSheet(QWidget *child)
    {
        QPalette fixed;
        // With each role of each colour group set here, a child that inherits the palette has no
        // entry left that the application's palette could fill in.
        for (int g = 0; g < QPalette::NColorGroups; ++g)
            for (int r = 0; r < QPalette::NColorRoles; ++r)
                fixed.setColor(QPalette::ColorGroup(g), QPalette::ColorRole(r), QColor(0x80, 0x40, 0x80));
        setPalette(fixed);
        setFont(QApplication::font());
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(8, 8, 8, 8);
        column->addWidget(child);
        // The two margins of 8 make up the 16. The minimum of 60 keeps a flat child such as the
        // menu divider on a sheet of usable height.
        resize(360, std::max(60, child->sizeHint().height() + 16));
    }

protected:
    // Painted by hand, so the ground of the sheet depends neither on the style nor on the palette.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(0x80, 0x40, 0x80)); }
};

// A page of two fixed rows for the table.
class TwoRowsController : public ZoltPageTableController
{
public:
    // Finishes without suspending, so waiting for the controller's refresh is enough to have both
    // rows in place.
    QCoro::Task<void> queryPage() override
    {
        rows = {std::make_shared<QVariantMap>(QVariantMap{{"name", QStringLiteral("季度报告")}}),
                std::make_shared<QVariantMap>(QVariantMap{{"name", QStringLiteral("周会纪要")}})};
        pageTotal = 3;
        co_return;
    }
    QCoro::Task<std::vector<FilterItemPtr>> queryPageFilter(QString, QList<cloud_client::ZoltPageFilter>) override
    {
        co_return std::vector<FilterItemPtr>{};
    }
};

// A kind of widget and the way to build it. The same function builds both sheets of a test, once
// from tokens that follow the theme and once from a pinned copy.
struct FollowCase
{
    const char *name;
    // Builds the widget from `tokens`; `keep` holds what must outlive it.
    std::function<QWidget *(const DesktopLayoutTokens &tokens, std::vector<std::shared_ptr<QObject>> &keep)> build;
    // Stock controls inside are the application style's and follow the theme whatever the widget's style.
    bool pinnedStays = true;
};

// Makes a new label on each call, because a widget can have only one parent.
QWidget *glyphLabel()
{
    return new QLabel(QStringLiteral("·"));
}

// The build functions must take their style from the tokens passed in. Reading the current tokens
// inside one would make the pinned sheet follow the theme as well and fail the comparison. The
// widgets are returned without a parent; the sheet's layout adopts them.
std::vector<FollowCase> followCases()
{
    using Keep = std::vector<std::shared_ptr<QObject>>;
    return {
        {"list_item",
         [](const DesktopLayoutTokens &t, Keep &) -> QWidget * {
             return new DesktopListItem(
                 {QStringLiteral("项目周报"), QStringLiteral("昨天 18:20"), nullptr, nullptr, [] {}},
                 DesktopListItemStyle::fromTokens(t));
         }},
        {"sidebar_search_field",
         [](const DesktopLayoutTokens &t, Keep &) -> QWidget * {
             return new DesktopSidebarSearchField({QStringLiteral("搜索笔记")},
                                                  DesktopSearchFieldStyle::fromTokens(t, false));
         }},
        {"collapsible_section_header",
         [](const DesktopLayoutTokens &t, Keep &) -> QWidget * {
             return new DesktopSidebarCollapsibleSectionHeader({QStringLiteral("最近"), false, {}, nullptr},
                                                               DesktopSectionHeaderStyle::fromTokens(t));
         }},
        {"sidebar_section_header",
         [](const DesktopLayoutTokens &t, Keep &) -> QWidget * {
             return new DesktopSidebarSectionHeader(QStringLiteral("收藏"), nullptr,
                                                    DesktopSidebarStyle::fromTokens(t));
         }},
        {"menu_divider",
         [](const DesktopLayoutTokens &t, Keep &) -> QWidget * {
             return new DesktopMenuDivider(DesktopSidebarStyle::fromTokens(t));
         }},
        {"filter_chip",
         [](const DesktopLayoutTokens &t, Keep &) -> QWidget * {
             return new FilterChip(QStringLiteral("全部"), true, FilterChipStyle::fromTokens(t));
         }},
        {"segmented_nav",
         [](const DesktopLayoutTokens &t, Keep &) -> QWidget * {
             return new DesktopSegmentedNav({{QStringLiteral("列表"), {}, {}, true}, {QStringLiteral("看板")}},
                                            DesktopSegmentedNavStyle::fromTokens(t));
         }},
        {"toolbar",
         [](const DesktopLayoutTokens &t, Keep &) -> QWidget * {
             return new DesktopToolbar({nullptr, QStringLiteral("任务"), QStringLiteral("共 12 项")},
                                       DesktopToolbarStyle::fromTokens(t));
         }},
        {"empty_state",
         [](const DesktopLayoutTokens &t, Keep &) -> QWidget * {
             return new DesktopEmptyState(
                 {QStringLiteral("inbox"), QStringLiteral("暂无内容"), QStringLiteral("新建一项")},
                 DesktopEmptyStateStyle::fromTokens(t));
         }},
        {"auth_page",
         [](const DesktopLayoutTokens &t, Keep &) -> QWidget * {
             // One style serves the header, label, both buttons and the frame, so this case covers
             // them together.
             const DesktopAuthStyle style = DesktopAuthStyle::fromTokens(t);
             auto *form = new QWidget;
             auto *column = new QVBoxLayout(form);
             column->addWidget(new DesktopAuthHeader(
                 {QStringLiteral("登录"), QStringLiteral("欢迎回来"), QStringLiteral("lock"), nullptr, false}, style));
             column->addWidget(new DesktopAuthFieldLabel(QStringLiteral("邮箱地址"), style));
             column->addWidget(new DesktopAuthPrimaryButton(QStringLiteral("登录"), {}, style));
             column->addWidget(new DesktopAuthLinkButton(QStringLiteral("忘记密码"), style));
             auto *frame = new DesktopAuthPageFrame(form, 300, style);
             // The sheet takes its height from the size hint, which may be too small. A minimum
             // height makes the sheet's layout hold the full page open.
             frame->setMinimumHeight(420);
             return frame;
         }},
        {"surface_panel",
         [](const DesktopLayoutTokens &t, Keep &) -> QWidget * {
             auto *surface = new DesktopSurface({glyphLabel(), QMargins(12, 12, 12, 12)}, t);
             // Keeps the panel tall enough for its surface to be seen around a label of a single
             // character.
             surface->setMinimumHeight(40);
             return surface;
         }},
        {"icon_button",
         [](const DesktopLayoutTokens &t, Keep &) -> QWidget * {
             return new DesktopIconButton(QStringLiteral("add"), 16, t.iconButtonStyle(true), QStringLiteral("新建"));
         }},
        {"title_bar_button",
         [](const DesktopLayoutTokens &t, Keep &) -> QWidget * {
             return new ChromeIconButton(QStringLiteral("arrow_back"), 17, t.titlebarIconButtonStyle());
         }},
        {"styled_push_button",
         [](const DesktopLayoutTokens &t, Keep &) -> QWidget * {
             return new StyledPushButton(QStringLiteral("确定"), t.primaryButtonStyle());
         }},
        {"dialog_frame",
         [](const DesktopLayoutTokens &t, Keep &) -> QWidget * {
             DesktopDialogFrameOptions options;
             options.title = QStringLiteral("重命名");
             // Fits the sheet: 360 less two margins of 8 leaves 344.
             options.width = 320;
             return new DesktopDialogFrame(glyphLabel(), options, nullptr, DesktopDialogStyle::fromTokens(t));
         }},
        {"popup_header",
         [](const DesktopLayoutTokens &t, Keep &) -> QWidget * {
             return new DesktopPopupHeader({QStringLiteral("同步任务"), QStringLiteral("cloud_sync")}, t);
         }},
        {"mobile_alert_dialog",
         [](const DesktopLayoutTokens &t, Keep &) -> QWidget * {
             return new MobileAlertDialog(QStringLiteral("删除笔记"), glyphLabel(), {},
                                          MobileAlertDialog::Style::fromTokens(t));
         }},
        {"confirm_dialog",
         [](const DesktopLayoutTokens &t, Keep &) -> QWidget * {
             // This case and update_dialog end in false, so the test checks only that they repaint
             // and makes no claim about their pinned copies.
             return new DesktopConfirmDialog(
                 {QStringLiteral("删除"), QStringLiteral("删除后无法恢复。"), QStringLiteral("删除")}, nullptr,
                 DesktopDialogStyle::fromTokens(t));
         },
         false},
        {"update_dialog",
         [](const DesktopLayoutTokens &t, Keep &) -> QWidget * {
             AppVersion version;
             version.title = QStringLiteral("新版本");
             version.versionCode = QStringLiteral("2.1.0");
             version.content = QStringLiteral("修复若干问题");
             return new UpdateDialog(version, nullptr, UpdateDialogStyle::fromTokens(t));
         },
         false},
        {"filter_header",
         [](const DesktopLayoutTokens &t, Keep &) -> QWidget * {
             return new FilterHeaderWidget({{true, true}, QStringLiteral("状态"), {}, true, {}},
                                           FilterHeaderStyle::fromTokens(t));
         }},
        {"data_table",
         [](const DesktopLayoutTokens &t, Keep &keep) -> QWidget * {
             // The table gets a bare pointer to the controller. The shared pointer put into keep
             // is what holds the controller alive until the sheets are gone.
             auto controller = std::make_shared<TwoRowsController>();
             keep.push_back(controller);
             // The rows are loaded before the table is built, so they are there for the first
             // picture.
             base::test::wait(controller->refresh());
             // The column's key, name, is the one under which TwoRowsController stores its values.
             auto *table = new ZoltPageTable(controller.get(), {{"name", "名称", 200, 1.0}}, true, nullptr,
                                             ZoltTableStyle::fromTokens(t));
             table->setMinimumHeight(220);
             return table;
         }},
        {"picker_column_header",
         [](const DesktopLayoutTokens &t, Keep &) -> QWidget * {
             return new FileListColumnHeader(FilePickerStyle::fromTokens(t));
         }},
    };
}

class KitFollowsTheTheme : public ThemeFixture, public ::testing::WithParamInterface<FollowCase>
{
};

} // namespace

// A style built from the theme's tokens follows dark mode; the same widget
// built from a pinned copy of those tokens keeps its look.
TEST_P(KitFollowsTheTheme, DarkModeRepaintsAStyleOfTheThemesTokens)
{
    const FollowCase &c = GetParam();
    // Stored before the theme is installed, so the first pictures are light whatever the default
    // setting is.
    base::test::wait(theme().setBrightness(QStringLiteral("light")));
    install();
    // Declared before the sheets and therefore destroyed after them, as the table's controller has
    // to be.
    std::vector<std::shared_ptr<QObject>> keep;
    // The two sheets differ only in their tokens: current() gives tokens that follow the theme,
    // forTheme() a pinned copy with the same values.
    FixedSheet themed(c.build(DesktopLayoutTokens::current(), keep));
    FixedSheet pinned(c.build(DesktopLayoutTokens::forTheme(AppTheme::current()), keep));
    // Clear of the pointer: a sheet shown under it starts a hover fade, which a
    // slow machine would still be running at the first picture.
    const QPoint away = QCursor::pos() + QPoint(40, 40);
    themed.move(away);
    // Placed below the first sheet with a gap of 20, so the two do not overlap.
    pinned.move(away + QPoint(0, themed.height() + 20));
    for (auto *sheet : {&themed, &pinned})
        sheet->show();
    settle();
    const QImage themedBefore = themed.grab().toImage();
    // Taken before the change although the pinned sheet should not alter: the check below needs a
    // picture of it in the light theme.
    const QImage pinnedBefore = pinned.grab().toImage();
    base::test::wait(theme().setBrightness(QStringLiteral("dark")));
    settle();
    const QImage themedAfter = themed.grab().toImage();
    const QString dir = outputDir();
    ASSERT_TRUE(themedBefore.save(dir + QStringLiteral("/follow_%1_light.png").arg(QLatin1String(c.name))));
    ASSERT_TRUE(themedAfter.save(dir + QStringLiteral("/follow_%1_dark.png").arg(QLatin1String(c.name))));
    // The sheet itself keeps its colour, so a difference anywhere in it comes from the widget.
    EXPECT_GT(changedPixels(themedBefore, themedAfter, themed.rect()), 0) << c.name;
    // Stricter than the check above: a pinned widget may not differ in a single pixel.
    if (c.pinnedStays)
        EXPECT_EQ(changedPixels(pinnedBefore, pinned.grab().toImage(), pinned.rect()), 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Widgets, KitFollowsTheTheme, ::testing::ValuesIn(followCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ThemeFixture, DarkModeTransitionRunsTwoHundredMillisecondsLinearly)
{
    base::test::wait(theme().setBrightness(QStringLiteral("light")));
    install();
    ThemeTransition &transition = ThemeTransition::instance();
    // Switched on only after light is in place and installed, so that preparing the start does not
    // set off a transition of its own.
    transition.setEnabled(true);
    const QColor light = DesktopLayoutTokens::neutralBackgroundForBrightness(false);
    const QColor dark = DesktopLayoutTokens::neutralBackgroundForBrightness(true);
    // Kept for the check half way, which needs a colour from before the change.
    const QRgb lightText = DesktopLayoutTokens::current().textColor().rgba();
    FixedSheet sheet(new DesktopListItem({QStringLiteral("项目周报")},
                                         DesktopListItemStyle::fromTokens(DesktopLayoutTokens::current())));
    sheet.show();
    settle();

    base::test::wait(theme().setBrightness(QStringLiteral("dark")));
    // The steps below drive the transition's animation, so there is no point in going on without
    // one.
    ASSERT_TRUE(transition.isRunning());
    QVariantAnimation *clock = transition.animation();
    // While paused, the clock moves only through setCurrentTime. Otherwise the speed of the
    // machine would decide which colours the checks see.
    clock->pause();
    EXPECT_EQ(clock->duration(), ThemeTransition::kDurationMs);
    // The change starts from what was on screen.
    clock->setCurrentTime(0);
    EXPECT_EQ(DesktopLayoutTokens::current().neutralBackgroundColor().rgba(), light.rgba());
    // Half way in time is half way in colour: the curve is linear.
    clock->setCurrentTime(100);
    const QColor half = DesktopLayoutTokens::current().neutralBackgroundColor();
    // The tolerance of 0.01 is about 2.5 steps of 255, enough for rounding to whole channel values
    // but far less than a curved easing would add.
    EXPECT_NEAR(half.redF(), (light.redF() + dark.redF()) / 2, 0.01);
    EXPECT_NEAR(half.blueF(), (light.blueF() + dark.blueF()) / 2, 0.01);
    const QColor halfText = DesktopLayoutTokens::current().textColor();
    // Shows that the text takes part in the blend and not the background alone.
    EXPECT_NE(halfText.rgba(), lightText);
    // Kept for a comparison at the end, which shows that the open widget went on repainting after
    // the middle.
    const QImage midway = sheet.grab().toImage();
    ASSERT_TRUE(midway.save(outputDir() + QStringLiteral("/transition_midway.png")));
    // Reaching the full duration stops an animation even while it is paused, so the transition
    // must report its end once events have run.
    clock->setCurrentTime(ThemeTransition::kDurationMs);
    settle();
    EXPECT_FALSE(transition.isRunning());
    // It ends on the dark tokens exactly, palette and painted widgets included.
    const DesktopLayoutTokens exact = DesktopLayoutTokens::forTheme(AppTheme::current());
    EXPECT_EQ(DesktopLayoutTokens::current().neutralBackgroundColor().rgba(), dark.rgba());
    EXPECT_EQ(DesktopLayoutTokens::current().textColor().rgba(), exact.textColor().rgba());
    // The expected palette is made straight from the theme, without a transition. A palette left
    // one step short of the end would differ from it.
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight).rgba(),
              TavrioProxyStyle::paletteFor(AppTheme::current(), exact).color(QPalette::Highlight).rgba());
    EXPECT_GT(changedPixels(midway, sheet.grab().toImage(), sheet.rect()), 0);

    // A new text size lands at once.
    base::test::wait(theme().setFontSize(20));
    EXPECT_FALSE(transition.isRunning());
    // Left to its own clock, a change ends by itself well within a second.
    base::test::wait(theme().setBrightness(QStringLiteral("light")));
    // This time the clock is not paused, so the end has to come from the event loop alone.
    ASSERT_TRUE(transition.isRunning());
    QElapsedTimer waited;
    waited.start();
    // The limit of 2000 ms, ten times the duration, allows for a slow machine and keeps a
    // transition that does not end from hanging the test; the check after the loop then fails.
    while (transition.isRunning() && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(transition.isRunning());
    // The way back must arrive at the light colour exactly, just as the way there ended on the
    // dark one.
    EXPECT_EQ(DesktopLayoutTokens::current().neutralBackgroundColor().rgba(), light.rgba());
}
