/*
 * Checks where the drawer gets its name and picture from, how it slides, and how a drag opens it.
 * The fallback rules run on a bare controller, while the other tests use a whole page frame, one
 * of them in both themes with pictures served by a fake host. The avatar base URL is shared state,
 * so the tests that change it save the old value first and put it back at the end. The slide is
 * driven by setting the animation's time, which makes positions in mid-slide repeatable.
 */
#include "app/service/nav/global_route_history_service.h"
#include "app/tests/fakes/fake_image_host.h"
#include "app/tests/widgets/shell/note_frame_options.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/widgets/image/network_avatar.h"
#include "app/widgets/image/network_image_cache.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/layout/tavrio_logo.h"
#include "app/widgets/nav/zolt_app_bar.h"
#include "app/widgets/nav/zolt_drawer_controller.h"
#include "app/widgets/nav/zolt_drawer_view.h"
#include "base/testing/temp_home.h"
#include "ui_kit/tests/gallery.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

// The image URL must not be null, since its first character is read; an empty string leaves the
// field unset. The id 7 reappears as "user_7" in the avatar URLs the tests expect.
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

// Both fields are always set, so empty strings give a profile that exists but has blank values.
// That is a different case from having no profile at all.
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
    // A cloud value wins only if it is not empty; otherwise the login's value is used. With id 7,
    // "a1.png" becomes base URL + "/user_7/avatar/a1.png". The signed-out row keeps the cloud
    // nickname but gets no picture, although its profile names one.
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
        // A new controller for each row keeps the login of one case out of the next.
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
        // The cache is shared by the whole process. Clearing it before each run means the picture
        // has to be fetched again, so the second theme can't pass on the first one's copy.
        NetworkImageCache::resetForTesting();
    }
    void TearDown() override { NetworkImageCache::resetForTesting(); }
    // The theme is added to the name, as in "drawer_mid_slide_dark", so the two runs don't
    // overwrite each other's pictures.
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

    DesktopPageWrapper frame(test::noteFrameOptions());
    frame.resize(900, 600);
    frame.show();
    QWidget *drawer = frame.drawer();
    // The parent layer is shown and hidden as a whole, while the drawer's x tells how far it has
    // slid. The checks below need both.
    QWidget *layer = drawer->parentWidget();
    QVariantAnimation *slide = frame.drawerAnimation();
    EXPECT_EQ(slide->duration(), DesktopPageWrapper::kDrawerSlideMs);
    // An action delayed until after closing relies on these being equal: it then runs just when
    // the slide out is over.
    EXPECT_EQ(DesktopPageWrapper::kDrawerSlideMs, ZoltDrawerView::kCloseDelayMs);

    frame.openDrawer();
    EXPECT_TRUE(frame.isDrawerOpen());
    EXPECT_TRUE(layer->isVisible());
    // No event loop has run since opening, so the drawer is still at its starting place, one full
    // width to the left.
    EXPECT_EQ(drawer->x(), -ZoltDrawerView::kWidth);
    // The drawer's header names the product as it is spelt.
    ASSERT_TRUE(drawer->findChild<TavrioLogo *>());
    EXPECT_EQ(drawer->findChild<TavrioLogo *>()->accessibleName(), QStringLiteral("Tavrio"));
    // Only the bounds are checked in mid-slide, so the test does not depend on the easing curve.
    slide->setCurrentTime(100);
    EXPECT_GT(drawer->x(), -ZoltDrawerView::kWidth);
    EXPECT_LT(drawer->x(), 0);
    ui_kit::test::saveGallery(&frame, name("drawer_mid_slide"));
    slide->setCurrentTime(DesktopPageWrapper::kDrawerSlideMs);
    EXPECT_EQ(drawer->x(), 0);
    // Reaching the full duration stops a Qt animation, so no waiting is needed here.
    EXPECT_EQ(slide->state(), QAbstractAnimation::Stopped);

    // The card shows the cloud profile's picture once it has arrived.
    auto *controller = frame.drawer()->controller();
    // The login has no picture of its own, so the one shown can only come from the cloud profile.
    // Setting the fields changes nothing on screen until updateView is called.
    controller->userInfo = loginUser("");
    controller->cloudUserInfo = profile("林晓", "a1.png");
    QSignalSpy ready(&NetworkImageCache::instance(), &NetworkImageCache::imageReady);
    controller->updateView();
    EXPECT_EQ(frame.drawer()->nameLabel()->text(), QStringLiteral("林晓"));
    EXPECT_EQ(frame.drawer()->avatar()->url(), host.url(QStringLiteral("/user_7/avatar/a1.png")));
    // The URL is set at once, but the picture arrives through the event loop, which first runs in
    // the wait below.
    EXPECT_FALSE(frame.drawer()->avatar()->showsImage());
    ASSERT_TRUE(ready.wait(5000));
    EXPECT_TRUE(frame.drawer()->avatar()->showsImage());
    ui_kit::test::saveGallery(&frame, name("drawer_open_avatar"));

    // Closing slides out; opening again turns back from where the drawer is.
    frame.closeDrawer();
    EXPECT_FALSE(frame.isDrawerOpen());
    // The drawer counts as closed as soon as closing starts, yet its layer stays visible until the
    // slide out has finished.
    EXPECT_TRUE(layer->isVisible());
    slide->setCurrentTime(100);
    const int midway = drawer->x();
    EXPECT_LT(midway, 0);
    frame.openDrawer();
    // Reopening reverses the running slide instead of starting it over, so the drawer must not
    // jump.
    EXPECT_EQ(drawer->x(), midway);
    EXPECT_EQ(slide->direction(), QAbstractAnimation::Forward);
    frame.closeDrawer();
    // Closing plays the same animation backwards, so time 0 is its end; there the layer is hidden.
    slide->setCurrentTime(0);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(drawer->x(), -ZoltDrawerView::kWidth);
    ZoltDrawerController::setAvatarBaseUrl(base);
}

// A page whose own sidebar toggle serves its sidebar (the note page here) still
// reaches the drawer: a drag from the frame's left edge pulls it out, while a
// plain press there, or a drag starting further in, leaves it closed.
TEST(DrawerEdge, ADragFromTheLeftEdgeOpensTheDrawerOnAPageWithItsOwnToggle)
{
    base::test::TempHome home;
    test::useTheme(false);
    int ownToggles = 0;
    DesktopPageWrapper::Options options;
    ZoltAppBar::Options bar;
    bar.path = QStringLiteral("/note");
    // The counter must stay at zero to the end, which shows that the drag opens the drawer without
    // going through the page's own toggle.
    bar.onSidebarToggle = [&] { ++ownToggles; };
    options.appBar = new ZoltAppBar(bar);
    options.body = new QLabel(QStringLiteral("正文"));
    DesktopPageWrapper frame(options);
    frame.resize(900, 600);
    frame.show();
    QCoreApplication::processEvents();
    // Sends a mouse event to the child under the point, or to the frame if there is none, in the
    // receiver's own coordinates. The receiver is looked up for each event, so one drag can cross
    // several widgets. Moves carry no button of their own, as Qt expects, only the held ones.
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QWidget *under = frame.childAt(at);
        QWidget *to = under ? under : &frame;
        QMouseEvent event(type, QPointF(to->mapFrom(&frame, at)), QPointF(frame.mapToGlobal(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(to, &event);
    };
    // The case that opens the drawer has to stay last, because nothing closes it between rounds. A
    // pull of 17 pixels is too short, while 57 is enough even with a drift of 10 downwards.
    const struct
    {
        QPoint from, to;
        bool opens;
    } cases[] = {
        {{3, 300}, {3, 300}, false},    // a press and release in place
        {{3, 300}, {20, 300}, false},   // too short a pull
        {{3, 300}, {3, 360}, false},    // along the edge
        {{40, 300}, {120, 300}, false}, // starts inside the page
        {{3, 300}, {60, 310}, true},
    };
    for (const auto &c : cases) {
        send(QEvent::MouseButtonPress, c.from, Qt::LeftButton);
        // The halfway move makes it a drag in steps: from (3, 300) to (60, 310) it passes (32,
        // 305).
        send(QEvent::MouseMove, (c.from + c.to) / 2, Qt::LeftButton);
        send(QEvent::MouseMove, c.to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, c.to, Qt::NoButton);
        EXPECT_EQ(frame.isDrawerOpen(), c.opens)
            << c.from.x() << "," << c.from.y() << " -> " << c.to.x() << "," << c.to.y();
    }
    EXPECT_EQ(ownToggles, 0);
    frame.drawerAnimation()->setCurrentTime(DesktopPageWrapper::kDrawerSlideMs);
    EXPECT_TRUE(frame.drawer()->isVisible());
    ui_kit::test::saveGallery(&frame, QStringLiteral("drawer_from_edge"));
}

// Bool() runs the test with false and then true, and the lambda names the runs "light" and "dark"
// to match the saved pictures.
INSTANTIATE_TEST_SUITE_P(Shell, DrawerGallery, ::testing::Bool(),
                         [](const auto &info) { return info.param ? std::string("dark") : std::string("light"); });

} // namespace
