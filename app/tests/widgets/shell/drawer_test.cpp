#include "app/tests/fakes/fake_image_host.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/widgets/image/network_avatar.h"
#include "app/widgets/image/network_image_cache.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/zolt_app_bar.h"
#include "app/widgets/nav/zolt_drawer_controller.h"
#include "app/widgets/nav/zolt_drawer_view.h"
#include "app/service/nav/global_route_history_service.h"
#include "base/testing/temp_home.h"
#include "ui_kit/tests/gallery.h"

#include <QLabel>
#include <QSignalSpy>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

cloud_client::UserInfo loginUser(const char *imageUrl)
{
    cloud_client::UserInfo user;
    user.id = 7;
    user.userName = QStringLiteral("linxiao");
    user.email = QStringLiteral("linxiao@example.com");
    if (*imageUrl)
        user.imageUrl = QString::fromUtf8(imageUrl);
    return user;
}

cloud_client::ZoltUserInfo profile(const char *nickname, const char *avatar)
{
    cloud_client::ZoltUserInfo info;
    info.nickname = QString::fromUtf8(nickname);
    info.avatar = QString::fromUtf8(avatar);
    return info;
}

TEST(ZoltDrawerController, NameAndPictureFallBackToTheLogin)
{
    const QString base = ZoltDrawerController::avatarBaseUrl();
    ZoltDrawerController::setAvatarBaseUrl(QStringLiteral("https://img.test"));
    struct Case
    {
        const char *name;
        bool signedIn;
        const char *imageUrl;
        std::optional<cloud_client::ZoltUserInfo> cloud;
        const char *userName;
        const char *userIcon;
    };
    const Case cases[] = {
        {"no cloud profile", true, "https://cdn.test/me.png", std::nullopt, "linxiao", "https://cdn.test/me.png"},
        {"no cloud profile, no picture", true, "", std::nullopt, "linxiao", ""},
        {"cloud profile", true, "https://cdn.test/me.png", profile("林晓", "a1.png"), "林晓",
         "https://img.test/user_7/avatar/a1.png"},
        {"empty nickname and avatar", true, "https://cdn.test/me.png", profile("", ""), "linxiao",
         "https://cdn.test/me.png"},
        {"signed out", false, "", profile("林晓", "a1.png"), "林晓", ""},
    };
    for (const Case &c : cases) {
        ZoltDrawerController controller(nullptr);
        if (c.signedIn)
            controller.userInfo = loginUser(c.imageUrl);
        controller.cloudUserInfo = c.cloud;
        EXPECT_EQ(controller.userName(), QString::fromUtf8(c.userName)) << c.name;
        EXPECT_EQ(controller.userIcon(), QString::fromUtf8(c.userIcon)) << c.name;
        EXPECT_EQ(controller.hasAvatar(), *c.userIcon != 0) << c.name;
    }
    ZoltDrawerController::setAvatarBaseUrl(base);
}

class DrawerGallery : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        GlobalRouteHistoryService::resetForTesting();
        DesktopPageWrapper::resetForTesting();
        NetworkImageCache::resetForTesting();
    }
    void TearDown() override { NetworkImageCache::resetForTesting(); }
    QString name(const char *what) const { return QStringLiteral("%1_%2").arg(what, GetParam() ? "dark" : "light"); }

    base::test::TempHome home;
};

TEST_P(DrawerGallery, SlidesOnItsAnimationAndShowsTheUsersPicture)
{
    test::useTheme(GetParam());
    test::FakeImageHost host;
    host.on(QStringLiteral("/user_7/avatar/a1.png"),
            {test::FakeImageHost::Mode::sized, 200, test::FakeImageHost::png(120, 120)});
    const QString base = ZoltDrawerController::avatarBaseUrl();
    ZoltDrawerController::setAvatarBaseUrl(host.url(QString()));

    DesktopPageWrapper::Options options;
    ZoltAppBar::Options bar;
    bar.path = QStringLiteral("/note");
    options.appBar = new ZoltAppBar(bar);
    options.body = new QLabel(QStringLiteral("正文"));
    DesktopPageWrapper frame(options);
    frame.resize(900, 600);
    frame.show();
    QWidget *drawer = frame.drawer();
    QWidget *layer = drawer->parentWidget();
    QVariantAnimation *slide = frame.drawerAnimation();
    EXPECT_EQ(slide->duration(), DesktopPageWrapper::kDrawerSlideMs);
    EXPECT_EQ(DesktopPageWrapper::kDrawerSlideMs, ZoltDrawerView::kCloseDelayMs);

    frame.openDrawer();
    EXPECT_TRUE(frame.isDrawerOpen());
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(drawer->x(), -ZoltDrawerView::kWidth);
    slide->setCurrentTime(100);
    EXPECT_GT(drawer->x(), -ZoltDrawerView::kWidth);
    EXPECT_LT(drawer->x(), 0);
    ui_kit::test::saveGallery(&frame, name("drawer_mid_slide"));
    slide->setCurrentTime(DesktopPageWrapper::kDrawerSlideMs);
    EXPECT_EQ(drawer->x(), 0);
    EXPECT_EQ(slide->state(), QAbstractAnimation::Stopped);

    // The card shows the cloud profile's picture once it has arrived.
    auto *controller = frame.drawer()->controller();
    controller->userInfo = loginUser("");
    controller->cloudUserInfo = profile("林晓", "a1.png");
    QSignalSpy ready(&NetworkImageCache::instance(), &NetworkImageCache::imageReady);
    controller->updateView();
    EXPECT_EQ(frame.drawer()->nameLabel()->text(), QStringLiteral("林晓"));
    EXPECT_EQ(frame.drawer()->avatar()->url(), host.url(QStringLiteral("/user_7/avatar/a1.png")));
    EXPECT_FALSE(frame.drawer()->avatar()->showsImage());
    ASSERT_TRUE(ready.wait(5000));
    EXPECT_TRUE(frame.drawer()->avatar()->showsImage());
    ui_kit::test::saveGallery(&frame, name("drawer_open_avatar"));

    // Closing slides out; opening again turns back from where the drawer is.
    frame.closeDrawer();
    EXPECT_FALSE(frame.isDrawerOpen());
    EXPECT_TRUE(layer->isVisible());
    slide->setCurrentTime(100);
    const int midway = drawer->x();
    EXPECT_LT(midway, 0);
    frame.openDrawer();
    EXPECT_EQ(drawer->x(), midway);
    EXPECT_EQ(slide->direction(), QAbstractAnimation::Forward);
    frame.closeDrawer();
    slide->setCurrentTime(0);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(drawer->x(), -ZoltDrawerView::kWidth);
    ZoltDrawerController::setAvatarBaseUrl(base);
}

INSTANTIATE_TEST_SUITE_P(Shell, DrawerGallery, ::testing::Bool(),
                         [](const auto &info) { return info.param ? std::string("dark") : std::string("light"); });

} // namespace
