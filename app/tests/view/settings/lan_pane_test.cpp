#include "app/tests/view/settings/settings_test_support.h"

#include "agent/src/lan/impl/lan_host_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/lan_config_service.h"
#include "app/view/desktop/settings/blocks/settings_tabs.h"
#include "app/service/sync/lan_pairing_code.h"
#include "app/view/desktop/settings/lan/lan_settings_controller.h"
#include "app/view/desktop/settings/lan/lan_settings_view.h"
#include "app/widgets/app/toast.h"
#include "base/protected_store.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>

using namespace tavrio;
using namespace tavrio::test;

TEST(LanPairingCode, RoundTripsAndRefusesOtherTexts)
{
    const LanPairingCode code{QByteArray(32, '\x7f'), QString(64, u'a')};
    EXPECT_EQ(LanPairingCode::parse(code.toText()), code);
    EXPECT_EQ(LanPairingCode::parse(QStringLiteral("  ") + code.toText() + QStringLiteral("\n")), code);
    for (const QString &bad : QStringList{QString(), QStringLiteral("123456"), QStringLiteral("abc.def"),
                               code.toText().chopped(1), QString(QStringLiteral("!!!!!!!!!!!!!!!!.") + QString(64, u'a'))})
        EXPECT_FALSE(LanPairingCode::parse(bad)) << bad.toStdString();
}

class LanPane : public SettingsWindowTest
{
protected:
    void SetUp() override
    {
        agent::LanHostServiceImpl::resetForTesting();
        SettingsWindowTest::SetUp();
        useSpace();
    }
    void TearDown() override
    {
        base::test::wait(agent::LanHostServiceImpl::instance().stop());
        SettingsWindowTest::TearDown();
        agent::LanHostServiceImpl::resetForTesting();
    }
    void useSpace()
    {
        SpaceConfig space;
        space.uuid = QStringLiteral("sp");
        space.storagePath = home.file(QStringLiteral("space"));
        base::test::wait(SpaceConfigService::instance().addConfig(space));
        base::test::wait(SpaceConfigService::instance().updateCurrentSpace(QStringLiteral("sp")));
    }
    LanSettingsController *lan() const { return controller()->pane<LanSettingsController>(QStringLiteral("局域网")); }
    static quint16 freePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::AnyIPv4, 0);
        return probe.serverPort();
    }
    void create(LanSettingsView *view, const QString &port)
    {
        view->hostPortField()->setText(port);
        Toast::show(nullptr, QString());
        QTest::mouseClick(view->createButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([this] { return !lan()->isBusy(); }, 20000));
        settle();
    }

    base::test::TempHome home;
};

TEST_F(LanPane, APortInUseStoresNothingAndAFreeOneRunsWithAPairingCode)
{
    for (bool dark : {false, true}) {
        start(dark);
        useSpace();
        open(QStringLiteral("局域网"));
        auto *view = pane<LanSettingsView>();
        ASSERT_TRUE(view);
        view->tabs()->setCurrentIndex(1);
        lan()->setStorageDir(home.file(QStringLiteral("lan-files")));
        settle();
        ASSERT_TRUE(view->createButton()->isEnabled());

        create(view, QStringLiteral("70000"));
        EXPECT_EQ(Toast::lastMessage(), LanSettingsController::kCreateFailed + LanSettingsController::kBadPort);

        QTcpServer squatter;
        ASSERT_TRUE(squatter.listen(QHostAddress::AnyIPv4, 0));
        create(view, QString::number(squatter.serverPort()));
        EXPECT_TRUE(Toast::lastMessage().startsWith(LanSettingsController::kCreateFailed)) << Toast::lastMessage().toStdString();
        EXPECT_FALSE(lan()->hostRunning());
        EXPECT_FALSE(LanConfigService().loadHostConfig()) << "a failed start stores nothing";
        EXPECT_FALSE(view->stopButton()->isVisible());

        const quint16 port = freePort();
        create(view, QString::number(port));
        ASSERT_TRUE(lan()->hostRunning()) << Toast::lastMessage().toStdString();
        const auto stored = LanConfigService().loadHostConfig();
        ASSERT_TRUE(stored);
        EXPECT_TRUE(stored->enabled);
        EXPECT_EQ(stored->port, port);
        EXPECT_TRUE(view->statusLabel()->text().startsWith(QStringLiteral("运行中 · ")));
        const auto code = LanPairingCode::parse(view->pairingLabel()->text());
        ASSERT_TRUE(code);
        EXPECT_EQ(code->fingerprint, agent::LanHostServiceImpl::instance().certificateFingerprint());
        EXPECT_TRUE(saveGalleryPng(*openSettingsHost(), QStringLiteral("settings_lan_host_") +
                                                            (dark ? QStringLiteral("dark") : QStringLiteral("light"))));

        QTest::mouseClick(view->stopButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([this] { return !lan()->hostRunning(); }, 5000));
        EXPECT_FALSE(LanConfigService().loadHostConfig()->enabled);
        openSettingsHost()->dismiss();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(LanPane, JoiningNeedsAPairingCodeAndKeepsItProtected)
{
    open(QStringLiteral("局域网"));
    auto *view = pane<LanSettingsView>();
    ASSERT_TRUE(view);
    view->hostIpField()->setText(QStringLiteral("127.0.0.1"));
    view->pairingField()->setText(QStringLiteral("123456"));
    Toast::show(nullptr, QString());
    QTest::mouseClick(view->joinButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return !Toast::lastMessage().isEmpty(); }, 3000));
    EXPECT_EQ(Toast::lastMessage(), LanSettingsController::kJoinFailed + LanSettingsController::kBadCode);
    EXPECT_FALSE(LanConfigService().loadClientConfig(QStringLiteral("sp")));

    const LanPairingCode code{QByteArray(32, '\x11'), QString(64, u'b')};
    view->pairingField()->setText(code.toText());
    EXPECT_TRUE(finishWithin(lan()->joinLan(), 20000));
    const auto client = LanConfigService().loadClientConfig(QStringLiteral("sp"));
    ASSERT_TRUE(client);
    EXPECT_EQ(client->hostIp, QStringLiteral("127.0.0.1"));
    const QString kept = stored(LanSettingsController::pairingKey(QStringLiteral("sp"))).toString();
    EXPECT_TRUE(base::ProtectedStore::isProtected(kept));
    EXPECT_FALSE(kept.contains(code.fingerprint));
    EXPECT_EQ(LanPairingCode::parse(base::ProtectedStore::instance().unprotect(kept)), code);
    // What the space's device client is handed at its next start.
    EXPECT_EQ(LanPairingCode::storedFor(QStringLiteral("sp")), code);
    EXPECT_TRUE(saveGalleryPng(*openSettingsHost(), QStringLiteral("settings_lan_join_light")));
}
