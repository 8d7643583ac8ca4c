#include "app/tests/fakes/fake_image_host.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/widgets/image/network_image_cache.h"
#include "app/widgets/nav/user_avatar_button.h"
#include "app/widgets/nav/zolt_app_bar.h"
#include "base/testing/temp_home.h"
#include "ui_kit/tests/gallery.h"

#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tavrio;
using Host = test::FakeImageHost;

namespace {

class AvatarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NetworkImageCache::resetForTesting();
        NetworkImageCache::Limits limits;
        limits.timeoutMs = 300;
        limits.maxBytes = 64 * 1024;
        limits.maxSide = 64;
        cache().setLimits(limits);
        host.on(QStringLiteral("/avatar.png"), {Host::Mode::sized, 200, Host::png(120, 80)});
    }
    void TearDown() override { NetworkImageCache::resetForTesting(); }
    static NetworkImageCache &cache() { return NetworkImageCache::instance(); }

    // Fetches and waits for the answer; true when the picture arrived.
    bool load(const QString &url)
    {
        QSignalSpy ready(&cache(), &NetworkImageCache::imageReady);
        QSignalSpy failed(&cache(), &NetworkImageCache::imageFailed);
        cache().fetch(url);
        for (int i = 0; i < 50 && ready.isEmpty() && failed.isEmpty(); ++i)
            ready.wait(100);
        EXPECT_EQ(ready.size() + failed.size(), 1) << url.toStdString();
        return !ready.isEmpty();
    }

    base::test::TempHome home;
    Host host;
};

TEST_F(AvatarTest, DownloadsAreCappedTimedOutAndLimitedToTheWeb)
{
    const QByteArray big(100 * 1024, 'x');
    struct Case
    {
        const char *name;
        QString url;
        Host::Answer answer;
        int hits;
    };
    const Case cases[] = {
        {"missing", host.url(QStringLiteral("/missing.png")), {Host::Mode::status, 404, {}}, 1},
        {"declared too large", host.url(QStringLiteral("/huge")), {Host::Mode::sized, 200, big}, 1},
        {"streamed too large", host.url(QStringLiteral("/stream")), {Host::Mode::streamed, 200, big}, 1},
        {"stalled", host.url(QStringLiteral("/stall")), {Host::Mode::stall, 200, {}}, 1},
        {"no picture", host.url(QStringLiteral("/garbage")), {Host::Mode::sized, 200, "not a picture"}, 1},
        {"local file", QStringLiteral("file:///etc/hostname"), {}, 0},
        {"other scheme", QStringLiteral("ftp://127.0.0.1/a.png"), {}, 0},
    };
    for (const Case &c : cases) {
        const QString path = QUrl(c.url).path();
        if (c.hits)
            host.on(path, c.answer);
        EXPECT_FALSE(load(c.url)) << c.name;
        EXPECT_TRUE(cache().hasFailed(c.url)) << c.name;
        EXPECT_TRUE(cache().image(c.url).isNull()) << c.name;
        // The client may resend a GET once on a connection the host closed.
        if (c.hits)
            EXPECT_GE(host.hits(path), c.hits) << c.name;
        else
            EXPECT_EQ(host.hits(path), 0) << c.name;
    }
    EXPECT_EQ(cache().requestCount(), 5);
}

TEST_F(AvatarTest, PictureIsDecodedScaledAndFetchedOnce)
{
    const QString url = host.url(QStringLiteral("/avatar.png"));
    ASSERT_TRUE(load(url));
    // Shorter side brought down to the limit, proportions kept.
    EXPECT_EQ(cache().image(url).size(), QSize(96, 64));
    cache().fetch(url);
    EXPECT_FALSE(cache().isLoading(url));
    EXPECT_EQ(host.hits(QStringLiteral("/avatar.png")), 1);
}

TEST_F(AvatarTest, OversizedCanvasIsRefusedBeforeDecoding)
{
    EXPECT_TRUE(NetworkImageCache::decode(Host::png(9000, 4), 64).isNull());
    EXPECT_FALSE(NetworkImageCache::decode(Host::png(40, 30), 64).isNull());
    EXPECT_TRUE(NetworkImageCache::decode("GIF89a-broken", 64).isNull());
}

class AvatarGallery : public AvatarTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(AvatarGallery, TitleBarAvatarShowsThePictureAndKeepsTheDiscOnFailure)
{
    test::useTheme(GetParam());
    ZoltAppBar::Options options;
    options.path = QStringLiteral("/note");
    ZoltAppBar bar(options);
    bar.resize(900, 37);
    bar.show();
    UserAvatarButton *button = bar.avatarButton();
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->showsAvatar());

    const QString missing = host.url(QStringLiteral("/gone.png"));
    button->setAvatarUrl(missing);
    EXPECT_FALSE(load(missing));
    EXPECT_TRUE(button->showsAvatar());
    EXPECT_FALSE(button->showsImage());

    const QString url = host.url(QStringLiteral("/avatar.png"));
    button->setAvatarUrl(url);
    if (cache().image(url).isNull())
        EXPECT_TRUE(load(url));
    EXPECT_TRUE(button->showsImage());
    ui_kit::test::saveGallery(&bar, QStringLiteral("avatar_titlebar_%1").arg(GetParam() ? "dark" : "light"));
}

INSTANTIATE_TEST_SUITE_P(Shell, AvatarGallery, ::testing::Bool(),
                         [](const auto &info) { return info.param ? std::string("dark") : std::string("light"); });

} // namespace
