/*
 * Drives the phone's LAN settings page at /mobile/lan with taps and typed keys and checks it
 * against the stored configuration and the one LanHostServiceImpl instance behind it. The page has
 * two tabs, index 0 for joining and index 1 for hosting. Hosting leads from the port field through
 * the create button to a bound port and a pairing code; the join test types both into the other
 * tab of the same page, so host and client run in one process. The host service outlives the page,
 * which is why it is stopped after each test.
 */
#include "agent/src/lan/impl/lan_host_service_impl.h"
#include "agent/src/lan/lan_local_address.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/lan_config_service.h"
#include "app/service/sync/lan_pairing_code.h"
#include "app/tests/view/mobile/mobile_shell_fixture.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/settings/space/wizard/wizard_segmented_choice.h"
#include "app/view/mobile/lan/mobile_lan_settings_page.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/app/toast.h"
#include "base/testing/wait.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

// Collects the texts in view below root. isVisibleTo() asks about visibility relative to root, so
// the texts of a stacked tab that is not current are left out.
QStringList texts(QWidget *root)
{
    QStringList out;
    for (auto *t : root->findChildren<MobileText *>())
        if (t->isVisibleTo(root))
            out << t->text();
    return out;
}

// The bool parameter goes straight to the shell fixture; the suite at the end names false light
// and true dark.
class MobileLanSettings : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // The host announces loopback, never this machine's own address.
        agent::setLanLocalIpv4ForTesting(QStringLiteral("127.0.0.1"));
        // Built after the address override, so whatever the page reads while it opens already sees
        // loopback.
        f = std::make_unique<MobileShellFixture>(GetParam(), QStringLiteral("/mobile/lan"));
    }
    void TearDown() override
    {
        // Waits until the host has really stopped. The instance is shared by the tests, so one
        // left running would carry its port and state into the next.
        base::test::wait(agent::LanHostServiceImpl::instance().stop());
        f.reset();
        agent::setLanLocalIpv4ForTesting(std::nullopt);
    }

    // Looked up on each call instead of being kept, because f->go() can put another page in place.
    // Null when the current page is of another type, hence the ASSERT_TRUE(page()) in the tests.
    MobileLanSettingsPage *page() const { return qobject_cast<MobileLanSettingsPage *>(f->page()); }
    // Replaces the whole content: select all, one Backspace to clear, then one key event per
    // character, so validators and edit signals act as they do for real typing.
    void type(QLineEdit *edit, const QString &text)
    {
        // A failed ASSERT returns from this helper only; the calling test runs on.
        ASSERT_TRUE(edit);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
        MobileShellFixture::settle();
    }
    void hostTab()
    {
        f->tap(page()->tabs()->segment(1));
        // Waits for the stacked widget and not just the segment, as the fields of the host tab can
        // only be used once index 1 is current.
        ASSERT_TRUE(MobileShellFixture::waitFor([this] { return page()->tabViews()->currentIndex() == 1; }));
        MobileShellFixture::settle();
        EXPECT_EQ(page()->tabs()->selected(), 1);
    }

    std::unique_ptr<MobileShellFixture> f;
};

TEST_P(MobileLanSettings, FirstVisitShowsDefaults)
{
    ASSERT_TRUE(page());
    MobileShellFixture::settle();
    EXPECT_EQ(page()->tabViews()->currentIndex(), 0);
    EXPECT_EQ(page()->joinPortField()->text(), QStringLiteral("9090"));
    EXPECT_EQ(page()->hostPortField()->text(), QStringLiteral("9090"));
    EXPECT_TRUE(page()->joinHostIpField()->text().isEmpty());
    // The accessible name tells the button's state: 加入 while apart, 已加入 once joined.
    EXPECT_EQ(page()->joinButton()->accessibleName(), QStringLiteral("加入"));
    EXPECT_FALSE(page()->leaveButton());
    f->savePng(&f->window, QStringLiteral("mobile_lan_join"));

    // A blank host IP does nothing; nothing is stored.
    type(page()->joinHostIpField(), QStringLiteral("   "));
    // The field holds three spaces, not nothing, so this covers input that only looks empty.
    f->tap(page()->joinButton());
    MobileShellFixture::settle();
    // Client settings are kept per space and need the current space's id; the host settings, read
    // by loadHostConfig(), take none.
    EXPECT_FALSE(LanConfigService().loadClientConfig(SpaceUtil::getCurrentSpaceId()));
    EXPECT_EQ(page()->joinButton()->accessibleName(), QStringLiteral("加入"));

    hostTab();
    EXPECT_EQ(page()->createButton()->accessibleName(), QStringLiteral("创建"));
    EXPECT_FALSE(page()->stopButton());
}

// The failing attempt comes first, while no host record exists, so that an absent record proves
// the failure stored nothing. After the successful start a record stays for good.
TEST_P(MobileLanSettings, BusyPortToastsAndStoresNothingThenHostsOnLoopback)
{
    ASSERT_TRUE(page());
    hostTab();
    QTcpServer busy;
    // Port 0 asks the system for a free port, so the number is known to be taken for as long as
    // busy listens. AnyIPv4 covers loopback, the address the host announces here.
    ASSERT_TRUE(busy.listen(QHostAddress::AnyIPv4, 0));
    type(page()->hostPortField(), QString::number(busy.serverPort()));
    f->tap(page()->createButton());
    // Creating the host runs in the background, hence the wait of up to 10 s. Only the start of
    // the message is compared, because the reason follows it.
    ASSERT_TRUE(MobileShellFixture::waitFor(
        [] { return Toast::lastMessage().startsWith(MobileLanSettingsController::kCreateFailed); }, 10000));
    EXPECT_FALSE(LanConfigService().loadHostConfig()) << "a host that never started is not stored as enabled";
    EXPECT_FALSE(agent::LanHostServiceImpl::instance().isRunning());
    EXPECT_EQ(page()->createButton()->accessibleName(), QStringLiteral("创建"));
    busy.close();

    // Port 0 lets the host pick; the status shows the port it bound.
    type(page()->hostPortField(), QStringLiteral("0"));
    f->tap(page()->createButton());
    ASSERT_TRUE(MobileShellFixture::waitFor([this] { return page()->controller()->hostRunning(); }, 10000));
    MobileShellFixture::settle();
    const auto &host = agent::LanHostServiceImpl::instance();
    const QString status = QStringLiteral("运行中 · ") + host.hostIp().value_or(QString()) + u':'
                           + QString::number(host.hostPort());
    // The field asked for 0, so another number shows that the service reports the port it bound
    // and not the one requested.
    EXPECT_NE(host.hostPort(), 0);
    EXPECT_EQ(page()->controller()->hostStatusText(), status);
    EXPECT_TRUE(texts(page()).contains(status));
    EXPECT_TRUE(texts(page()).contains(MobileLanSettingsPage::kNoClients));
    EXPECT_EQ(page()->createButton()->accessibleName(), QStringLiteral("已创建"));
    EXPECT_FALSE(page()->hostPortField()->isEnabled());
    const auto stored = LanConfigService().loadHostConfig();
    // The optional is empty until a host has started, so this assertion guards the dereference
    // below.
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->enabled);
    // Nothing on the tab is wider than the phone.
    for (QWidget *w : page()->tabViews()->currentWidget()->findChildren<QWidget *>())
        if (w->isVisibleTo(page()))
            EXPECT_LE(w->mapTo(page(), QPoint(w->width(), 0)).x(), 390) << w->metaObject()->className();
    f->savePng(&f->window, QStringLiteral("mobile_lan_host"));

    ASSERT_TRUE(page()->stopButton());
    f->tap(page()->stopButton());
    ASSERT_TRUE(MobileShellFixture::waitFor([this] { return !page()->controller()->hostRunning(); }, 10000));
    // Stopping keeps the record and only clears enabled, which is why the result can be
    // dereferenced here.
    EXPECT_FALSE(LanConfigService().loadHostConfig()->enabled);
    EXPECT_EQ(page()->controller()->hostStatusText(), MobileLanSettingsController::kNotCreated);
}

// Three codes are tried in turn and leave different traces: a malformed one stores no client
// settings, a well-formed wrong one leaves a record with enabled false, and the right one leaves
// enabled true.
TEST_P(MobileLanSettings, JoinsTheLoopbackHostWithItsPairingCodeAndLeaves)
{
    // The joining device client belongs to the current space.
    base::test::wait(SpaceConfigService::instance().createDefaultSpace());
    // The route is entered again because SetUp opened it before this space existed.
    f->go(QStringLiteral("/mobile/lan"));
    ASSERT_TRUE(page());
    hostTab();
    type(page()->hostPortField(), QStringLiteral("0"));
    f->tap(page()->createButton());
    ASSERT_TRUE(MobileShellFixture::waitFor([this] { return page()->controller()->hostRunning(); }, 10000));
    const QString code = page()->controller()->pairingCode();
    // Taken from the running host: the port field was set to 0, so only the service knows the
    // number to join.
    const QString port = QString::number(agent::LanHostServiceImpl::instance().hostPort());

    f->tap(page()->tabs()->segment(0));
    ASSERT_TRUE(MobileShellFixture::waitFor([this] { return page()->tabViews()->currentIndex() == 0; }));
    type(page()->joinHostIpField(), QStringLiteral("127.0.0.1"));
    type(page()->joinPortField(), port);
    type(page()->joinTopicField(), QStringLiteral("team-a"));
    // A wrong code is refused before anything is stored.
    type(page()->pairingField(), QStringLiteral("not-a-code"));
    f->tap(page()->joinButton());
    // No wait is needed: a malformed code is refused within the tap itself, before any connection
    // is tried.
    EXPECT_EQ(Toast::lastMessage(), MobileLanSettingsController::kJoinFailed + MobileLanSettingsController::kBadCode);
    EXPECT_FALSE(LanConfigService().loadClientConfig(SpaceUtil::getCurrentSpaceId()));
    // A well-formed code with one wrong character of its secret: the host
    // refuses it, the page says so, and nothing is kept as joined.
    QString wrong = code;
    // An a becomes b and anything else becomes a, so wrong always differs from code while keeping
    // its length. The parse below proves the form is still valid, so the refusal has to come from
    // the host.
    wrong[3] = wrong[3] == u'a' ? u'b' : u'a';
    ASSERT_TRUE(LanPairingCode::parse(wrong));
    // Blanks the last message. The wait below takes any text as the answer and would otherwise end
    // at once on the toast of the malformed code.
    Toast::show(nullptr, QString());
    type(page()->pairingField(), wrong);
    // The code carries the space's secret: drawn as bullets, as the desktop masks it, and kept from the keyboard.
    EXPECT_EQ(page()->pairingField()->text(), wrong);
    EXPECT_FALSE(page()->pairingField()->displayText().contains(wrong.left(6)));
    EXPECT_TRUE(page()->pairingField()->inputMethodHints().testFlag(Qt::ImhHiddenText));
    f->tap(page()->joinButton());
    ASSERT_TRUE(MobileShellFixture::waitFor([] { return !Toast::lastMessage().isEmpty(); }, 15000));
    MobileShellFixture::settle();
    EXPECT_EQ(Toast::lastMessage(),
              MobileLanSettingsController::kJoinFailed + QStringLiteral("配对密钥不匹配，主机拒绝了连接"));
    EXPECT_EQ(page()->controller()->joinState(), agent::DeviceConnectionState::disconnected);
    EXPECT_EQ(page()->joinButton()->accessibleName(), QStringLiteral("加入"));
    // Unlike after the malformed code, a record exists here: the attempt got far enough to store
    // one, and the refusal left it switched off.
    EXPECT_FALSE(LanConfigService().loadClientConfig(SpaceUtil::getCurrentSpaceId())->enabled);
    EXPECT_FALSE(LanPairingCode::storedFor(SpaceUtil::getCurrentSpaceId()));
    f->savePng(&f->window, QStringLiteral("mobile_lan_join_refused"));

    type(page()->pairingField(), code);
    f->tap(page()->joinButton());
    // Waits on the state and not on a toast, since the refusal's message is still the last one.
    ASSERT_TRUE(MobileShellFixture::waitFor(
        [this] { return page()->controller()->joinState() == agent::DeviceConnectionState::connected; }, 15000));
    MobileShellFixture::settle();
    EXPECT_EQ(page()->joinButton()->accessibleName(), QStringLiteral("已加入"));
    EXPECT_FALSE(page()->joinHostIpField()->isEnabled());
    EXPECT_TRUE(texts(page()).contains(QStringLiteral("已连接")));
    const auto stored = LanConfigService().loadClientConfig(SpaceUtil::getCurrentSpaceId());
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->enabled);
    EXPECT_EQ(stored->hostIp, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(stored->topic, QStringLiteral("team-a"));
    // ... and the link registers under it at once, as the host groups devices by it.
    EXPECT_TRUE(MobileShellFixture::waitFor(
        [] {
        // Asked anew on each poll, as the host may list the device a little after the client
        // reports itself connected. A size of exactly 1 also rules out an entry left by the
        // refused attempt.
        const auto clients = agent::LanHostServiceImpl::instance().clients();
        return clients.size() == 1 && clients.front().topic == QStringLiteral("team-a");
        },
        10000));
    f->savePng(&f->window, QStringLiteral("mobile_lan_joined"));

    ASSERT_TRUE(page()->leaveButton());
    f->tap(page()->leaveButton());
    ASSERT_TRUE(MobileShellFixture::waitFor(
        [this] { return page()->controller()->joinStatusText() == QStringLiteral("未连接"); }, 10000));
    // As with stopping the host, leaving keeps the settings and only switches them off.
    EXPECT_FALSE(LanConfigService().loadClientConfig(SpaceUtil::getCurrentSpaceId())->enabled);
}

// The name function gives readable test names that end in /light or /dark instead of /0 and /1.
INSTANTIATE_TEST_SUITE_P(Themes, MobileLanSettings, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
