#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/view/desktop/settings/blocks/dialog_leading_icon.h"
#include "app/view/desktop/settings/blocks/settings_empty_state.h"
#include "app/view/desktop/settings/blocks/settings_item.h"
#include "app/view/desktop/settings/blocks/settings_panel.h"
#include "app/view/desktop/settings/blocks/settings_section.h"
#include "app/view/desktop/settings/blocks/settings_section_title.h"
#include "app/view/desktop/settings/blocks/settings_switch.h"
#include "app/view/desktop/settings/blocks/settings_tabs.h"
#include "app/view/desktop/settings/blocks/settings_text_pair.h"
#include "app/view/desktop/settings/blocks/settings_value_slider.h"
#include "app/view/desktop/settings/pane/settings_pane_controller.h"
#include "app/view/desktop/settings/pane/settings_pane_view.h"

#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

class Sheet : public QWidget
{
public:
    explicit Sheet(int width)
    {
        setFixedWidth(width);
        _column = new QVBoxLayout(this);
        _column->setContentsMargins(20, 20, 20, 20);
        _column->setSpacing(14);
    }
    void add(QWidget *widget) { _column->addWidget(widget); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().neutralBackgroundColor());
    }

private:
    QVBoxLayout *_column;
};

QPushButton *outlined(const QString &text)
{
    auto *button = new QPushButton(text);
    button->setProperty("tavrioVariant", "outlined");
    return button;
}

void fillGallery(Sheet &sheet)
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new DialogLeadingIcon(QStringLiteral("settings")));
    row->addWidget(new SettingsTextPair({QStringLiteral("设置"), QStringLiteral("桌面端偏好与空间配置"), 16}), 1);
    sheet.add(header);
    sheet.add(new SettingsTabs({{QStringLiteral("模型配置"), QStringLiteral("auto_awesome")},
                                {QStringLiteral("MCP 服务"), QStringLiteral("dns")}}));
    auto *section = new SettingsSection(
        new SettingsSectionTitle(QStringLiteral("基础偏好"), QStringLiteral("控制启动行为和界面语言。"),
                                 QStringLiteral("tune")),
        {new SettingsItem({QStringLiteral("history_toggle_off"), QStringLiteral("启动时打开上次页面"),
                           QStringLiteral("应用启动时自动回到上次查看的位置，减少重复导航。"),
                           new SettingsSwitch(true)}),
         new SettingsItem({QStringLiteral("sync"), QStringLiteral("实时同步间隔"),
                           QStringLiteral("设置实时同步的触发间隔。间隔越短，数据越及时，但后台工作更频繁。"),
                           new SettingsValueSlider({QStringLiteral("20 秒"), 20, 5, 60, 11, QStringLiteral("20 秒")}),
                           std::nullopt, 320}),
         new SettingsItem({QStringLiteral("cleaning_services"), QStringLiteral("清除缓存"),
                           QStringLiteral("清除本地临时缓存数据。"), outlined(QStringLiteral("清除缓存")),
                           DesktopLayoutTokens::current().roseColor()})});
    sheet.add(section);
    sheet.add(new SettingsPanel(new SettingsTextPair({QStringLiteral("版本"), QStringLiteral("当前版本号")})));
    sheet.add(new SettingsPanel(new SettingsTextPair({QStringLiteral("检查更新"), QStringLiteral("发现新版本 v2")}),
                                {16, 14, 16, 14}, true));
    sheet.add(new SettingsEmptyState(QStringLiteral("folder"), QStringLiteral("空间"),
                                     QStringLiteral("此分类的设置项将在后续版本中提供。"),
                                     outlined(QStringLiteral("刷新"))));
}

// A pane that subscribes to a notifier while it is shown.
class CountingController : public SettingsPaneController
{
public:
    CountingController(QObject *owner, QObject *notifier) : SettingsPaneController(owner), _notifier(notifier) {}
    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override
    {
        SettingsPaneController::onInit(context, state);
        subscribe(_notifier, &QObject::objectNameChanged, [this] { ++heard; });
    }
    int heard = 0;

private:
    QObject *_notifier;
};

class CountingView : public SettingsPaneView
{
public:
    explicit CountingView(CountingController *controller) : SettingsPaneView(controller, nullptr) { initialize(); }
};

} // namespace

TEST(SettingsBlocks, GalleryInLightAndDark)
{
    for (bool dark : {false, true}) {
        test::ScopedKitTheme theme(dark);
        Sheet sheet(760);
        fillGallery(sheet);
        EXPECT_TRUE(test::saveGalleryPng(sheet, dark ? QStringLiteral("settings_blocks_dark")
                                                     : QStringLiteral("settings_blocks_light")));
        // The controls are named by their row's title.
        auto *sw = sheet.findChild<SettingsSwitch *>();
        ASSERT_TRUE(sw);
        EXPECT_EQ(sw->accessibleName(), QStringLiteral("启动时打开上次页面"));
        auto *slider = sheet.findChild<SettingsSliderControl *>();
        ASSERT_TRUE(slider);
        EXPECT_EQ(slider->accessibleName(), QStringLiteral("实时同步间隔"));
    }
}

TEST(SettingsBlocks, ItemKeepsTheControlBetweenItsBounds)
{
    test::ScopedKitTheme theme(false);
    for (int max : {60, 200}) {
        auto *control = new QPushButton(QStringLiteral("一个很长很长的按钮文本用来撑开宽度"));
        SettingsItem item(
            {QStringLiteral("tune"), QStringLiteral("标题"), QStringLiteral("说明"), control, std::nullopt, max});
        item.resize(700, 80);
        item.show();
        QCoreApplication::processEvents();
        EXPECT_GE(item.trailingBox()->width(), SettingsItem::kTrailingMinWidth);
        EXPECT_LE(item.trailingBox()->width(), qMax(max, SettingsItem::kTrailingMinWidth));
    }
}

TEST(SettingsBlocks, SliderStepsAndReportsEveryStep)
{
    test::ScopedKitTheme theme(false);
    std::vector<double> reported;
    SettingsValueSlider slider(
        {QStringLiteral("5 秒"), 5, 5, 60, 11, QStringLiteral("5 秒"), [&](double v) { reported.push_back(v); }});
    EXPECT_DOUBLE_EQ(slider.valueAt(0), 5);
    EXPECT_DOUBLE_EQ(slider.valueAt(3), 20);
    EXPECT_DOUBLE_EQ(slider.valueAt(11), 60);
    slider.slider()->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(slider.slider(), Qt::Key_Right);
    EXPECT_EQ(reported, (std::vector<double>{10, 15, 20}));
    // Showing a value is not a change.
    slider.setValue(40, QStringLiteral("40 秒"), QStringLiteral("40 秒"));
    EXPECT_EQ(reported.size(), 3u);
    EXPECT_DOUBLE_EQ(slider.value(), 40);
}

TEST(SettingsBlocks, SwitchTogglesFromKeyboardAndShowsValuesSilently)
{
    test::ScopedKitTheme theme(false);
    SettingsSwitch sw(false);
    int toggles = 0;
    QObject::connect(&sw, &QAbstractButton::toggled, [&] { ++toggles; });
    sw.setOn(true);
    EXPECT_TRUE(sw.isChecked());
    EXPECT_EQ(toggles, 0);
    sw.setFocus();
    QTest::keyClick(&sw, Qt::Key_Space);
    EXPECT_FALSE(sw.isChecked());
    EXPECT_EQ(toggles, 1);
}

TEST(SettingsPane, ViewRunsLifecycleEachVisitAndLeavesControllerToItsOwner)
{
    QObject owner;
    QObject notifier;
    auto *controller = new CountingController(&owner, &notifier);
    for (int visit = 1; visit <= 3; ++visit) {
        {
            CountingView view(controller);
            EXPECT_EQ(controller->initCount(), visit);
            EXPECT_TRUE(controller->mounted());
            EXPECT_EQ(controller->subscriptionCount(), 1);
            notifier.setObjectName(QString::number(visit));
        }
        EXPECT_EQ(controller->parent(), &owner);
        EXPECT_EQ(controller->disposeCount(), visit);
        EXPECT_FALSE(controller->mounted());
        EXPECT_EQ(controller->subscriptionCount(), 0);
    }
    notifier.setObjectName(QStringLiteral("after"));
    EXPECT_EQ(controller->heard, 3);
}
