#include "cloud_client/src/client.h"
#include "cloud_client/src/cloud_session.h"
#include "cloud_client/src/runtime/authentication_key_manager.h"
#include "cloud_client/src/session_manager.h"
#include "cloud_client/src/user_service.h"
#include "cloud_client/tests/fakes/fake_cloud_server.h"
#include "cloud_client/tests/fakes/memory_config_store.h"

#include "base/box/box.h"
#include "base/protected_store.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QTimer>

using namespace cloud_client;
using base::Json;
using base::test::wait;
using test::FakeCloudServer;
using test::MemoryConfigStore;

namespace {

const QString kEmail = QStringLiteral("lin@example.com");
const QString kPassword = QStringLiteral("pw-123");

class SessionTest : public testing::Test
{
protected:
    SessionTest()
    {
        UserServiceImpl::resetForTesting();
        server.addAccount(kEmail, kPassword, 12);
        service().setConfigStore(&config);
        service().setOfficialServerUrl(server.baseUrl());
    }
    ~SessionTest() override { UserServiceImpl::resetForTesting(); }

    UserServiceImpl &service() { return userCacheService(); }

    QString keyConfigKey() const
    {
        return sessionKeyPrefix(server.baseUrl(), kEmail) + QStringLiteral("-tavrio_auth_key_production");
    }

    // Runs the loop until the service has a client (made without waiting).
    void waitForClient()
    {
        QEventLoop loop;
        QObject::connect(&service(), &UserServiceImpl::changed, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        if (!service().getCurrentClient())
            loop.exec();
    }

    base::test::TempHome home;
    FakeCloudServer server;
    MemoryConfigStore config;
};

TEST_F(SessionTest, LocalUserIdAndFlagsFromTheLoginInformation)
{
    const std::vector<std::pair<const char *, std::optional<qint64>>> cases = {
        {R"({"userId":12})", 12}, {R"({"userId":"12"})", 12}, {R"({"userId":"x"})", std::nullopt},
        {R"({"userId":1.5})", std::nullopt}, {"", std::nullopt}, {"not json", std::nullopt}};
    for (const auto &[stored, expected] : cases) {
        config.values[UserServiceImpl::kLoginInfoKey] = QString::fromUtf8(stored);
        EXPECT_EQ(service().currentLocalUserId(), expected) << stored;
    }
    config.values[UserServiceImpl::kLoginInfoKey] = QStringLiteral(R"({"email":"a@b.c","isLocalStorage":true})");
    EXPECT_EQ(service().currentUserEmail(), QStringLiteral("a@b.c"));
    EXPECT_TRUE(service().currentIsLocal());
    config.values[UserServiceImpl::kLoginInfoKey] = QStringLiteral(R"({"email":5,"isLocalStorage":"yes"})");
    EXPECT_THROW(service().currentUserEmail(), TypeError);
    EXPECT_THROW(service().currentIsLocal(), TypeError);
    config.values.remove(UserServiceImpl::kLoginInfoKey);
    EXPECT_FALSE(service().currentUserEmail());
    EXPECT_FALSE(service().currentIsLocal());
    EXPECT_FALSE(service().getCurrentClient());
}

TEST_F(SessionTest, ServerListParsing)
{
    for (const char *bad : {"{}", "[", "", "[1]"}) {
        config.values[UserServiceImpl::kServerListKey] = QString::fromUtf8(bad);
        EXPECT_TRUE(service().getServerList().isEmpty()) << bad;
    }
    config.values[UserServiceImpl::kServerListKey] = QStringLiteral(
        R"([{"uuid":"a","name":"本地","type":"local"},{"uuid":"b","address":"https://x/","official":false}])");
    const auto list = service().getServerList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].type, QStringLiteral("local"));
    EXPECT_EQ(list[1].address, QStringLiteral("https://x/"));
    EXPECT_EQ(list[0].toJson().dump(),
              R"({"uuid":"a","name":"本地","address":null,"folder":null,"type":"local","official":null})");

    EXPECT_EQ((ServerEntry{.uuid = QStringLiteral("a"), .name = QStringLiteral("one")}),
              (ServerEntry{.uuid = QStringLiteral("a"), .name = QStringLiteral("two")}));

    EXPECT_FALSE(service().getSelectedServer());
    config.values[UserServiceImpl::kSelectedServerKey] = QStringLiteral("[]");
    EXPECT_FALSE(service().getSelectedServer());
    config.values[UserServiceImpl::kSelectedServerKey] = QStringLiteral(R"({"uuid":"b","address":"https://x/"})");
    EXPECT_EQ(service().getSelectedServer()->address, QStringLiteral("https://x/"));
}

TEST_F(SessionTest, LoginStoresTheKeyProtectedAndTheLoginInformation)
{
    int notified = 0;
    QObject::connect(&service(), &UserServiceImpl::changed, [&] { ++notified; });
    const auto user = wait(service().login(QStringLiteral("  ") + kEmail + QStringLiteral(" "), kPassword));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->id, 12);
    EXPECT_GE(notified, 2);

    EXPECT_EQ(service().currentUserEmail(), kEmail);
    const Json info = base::parseJson(config.values[UserServiceImpl::kLoginInfoKey]);
    EXPECT_TRUE(info.contains("loginTime"));
    EXPECT_FALSE(QString::fromStdString(info["loginTime"]).endsWith(u'Z'));

    ASSERT_TRUE(config.values.contains(keyConfigKey()));
    const QString stored = config.values[keyConfigKey()];
    EXPECT_TRUE(base::ProtectedStore::isProtected(stored));
    ASSERT_EQ(server.liveKeys().size(), 1);
    EXPECT_FALSE(stored.contains(server.liveKeys().first().section(u':', 1)));
    EXPECT_EQ(base::ProtectedStore::instance().unprotect(stored), server.liveKeys().first());

    auto session = service().getCurrentSessionManager();
    ASSERT_TRUE(session && session->isSignedIn());
    EXPECT_EQ(service().currentUserIcon(), QStringLiteral("https://img.example/12.png"));
}

TEST_F(SessionTest, WrongPasswordLeavesTheLoginInformation)
{
    EXPECT_FALSE(wait(service().login(kEmail, QStringLiteral("wrong"))));
    EXPECT_FALSE(service().currentUserEmail());
    EXPECT_TRUE(service().getCurrentClient());
}

TEST_F(SessionTest, AStoredEmailRecreatesTheSignedInClient)
{
    ASSERT_TRUE(wait(service().login(kEmail, kPassword)));
    UserServiceImpl::resetForTesting();
    service().setConfigStore(&config);
    service().setOfficialServerUrl(server.baseUrl());

    EXPECT_FALSE(service().getCurrentClient());
    waitForClient();
    ASSERT_TRUE(service().getCurrentClient());
    auto session = service().getCurrentSessionManager();
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->isSignedIn());
    EXPECT_EQ(server.calls.last().method, QStringLiteral("getUserInfo"));
}

TEST_F(SessionTest, AStaleCreationDoesNotReplaceALaterLogin)
{
    ASSERT_TRUE(wait(service().login(kEmail, kPassword)));
    UserServiceImpl::resetForTesting();
    service().setConfigStore(&config);
    service().setOfficialServerUrl(server.baseUrl());
    server.on("auth.status", "getUserInfo", [](const auto &) {
        FakeCloudServer::Answer slow = FakeCloudServer::json(nullptr);
        slow.delayMs = 400;
        return slow;
    });

    EXPECT_FALSE(service().getCurrentClient());
    auto later = wait(service().createCloudClient(QStringLiteral("other@example.com")));
    QEventLoop loop;
    QTimer::singleShot(900, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(service().getCurrentClient(), later);
}

TEST_F(SessionTest, AFailedRefreshKeepsTheCachedUser)
{
    ASSERT_TRUE(wait(service().login(kEmail, kPassword)));
    CloudSession offline = wait(createCloudSession(QStringLiteral("http://127.0.0.1:1"), kEmail, config));
    EXPECT_FALSE(offline.sessionManager->isSignedIn());

    // Same server, but it fails: the user cached on this device stays known.
    server.on("auth.status", "getUserInfo", [](const auto &) { return FakeCloudServer::json(nullptr, 500); });
    CloudSession again = wait(createCloudSession(server.baseUrl(), kEmail, config));
    EXPECT_TRUE(again.sessionManager->isSignedIn());
    EXPECT_EQ(again.sessionManager->signedInUser()->email, kEmail);
}

TEST_F(SessionTest, LogoutClearsTheLocalSessionEvenWhenTheServerFails)
{
    ASSERT_TRUE(wait(service().login(kEmail, kPassword)));
    auto client = service().getCurrentClient();
    server.failSignOut = true;

    EXPECT_FALSE(wait(service().logout()));
    EXPECT_FALSE(config.values.contains(keyConfigKey()));
    EXPECT_FALSE(service().getCurrentSessionManager()->isSignedIn());
    EXPECT_FALSE(service().currentUserEmail());
    EXPECT_EQ(service().getCurrentClient(), client);
    EXPECT_FALSE(client->authenticationKeyManager()->getHeaderValue());
    for (auto it = config.values.begin(); it != config.values.end(); ++it)
        EXPECT_FALSE(it.key().endsWith(QStringLiteral("tavrio_user_info_production"))) << it.key().toStdString();
}

TEST_F(SessionTest, LogoutTellsTheServer)
{
    ASSERT_TRUE(wait(service().login(kEmail, kPassword)));
    EXPECT_TRUE(wait(service().logout()));
    EXPECT_TRUE(server.liveKeys().isEmpty());
    EXPECT_TRUE(wait(service().getCurrentSessionManager()->signOutDevice()));
}

TEST_F(SessionTest, LegacyClearKeyStillReads)
{
    LocalSessionStorage storage(config, QStringLiteral("pre"));
    config.values[QStringLiteral("pre-k")] = QStringLiteral("3:clear");
    EXPECT_EQ(storage.getString(QStringLiteral("k")), QStringLiteral("3:clear"));
    storage.setString(QStringLiteral("k"), QStringLiteral("3:new"));
    EXPECT_TRUE(base::ProtectedStore::isProtected(config.values[QStringLiteral("pre-k")]));
    EXPECT_EQ(storage.getString(QStringLiteral("k")), QStringLiteral("3:new"));
    storage.remove(QStringLiteral("k"));
    EXPECT_FALSE(config.values.contains(QStringLiteral("pre-k")));
}

TEST_F(SessionTest, EmailOperationsAnswerInsteadOfThrowing)
{
    auto client = wait(service().createCloudClient(QStringLiteral("new@example.com")));
    auto &auth = client->modules.auth;
    const QString address = QStringLiteral("new@example.com");
    EXPECT_TRUE(wait(auth.createAccountRequest(address, address, QStringLiteral("p"))));
    EXPECT_FALSE(wait(auth.createAccount(address, QStringLiteral("000000"))));
    const auto created = wait(auth.createAccount(address, server.verificationCode));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->email, address);
    EXPECT_FALSE(wait(auth.createAccountRequest(address, address, QStringLiteral("p"))));

    EXPECT_TRUE(wait(auth.initiatePasswordReset(address)));
    EXPECT_TRUE(wait(auth.resetPassword(server.verificationCode, QStringLiteral("p2"))));
    EXPECT_FALSE(wait(auth.authenticate(address, QStringLiteral("p"))));
    EXPECT_TRUE(wait(auth.authenticate(address, QStringLiteral("p2"))));

    // A server that is gone gives false and nothing, not errors.
    Client offline(QStringLiteral("http://127.0.0.1:1/"), nullptr);
    EXPECT_FALSE(wait(offline.modules.auth.initiatePasswordReset(address)));
    EXPECT_FALSE(wait(offline.modules.auth.authenticate(address, QStringLiteral("p2"))));
}

TEST_F(SessionTest, ASignInRegistersWithItsOwnClientsSession)
{
    auto official = wait(service().createCloudClient(kEmail));
    // The sync layer makes a client of its own afterwards, for another server.
    CloudSession other = wait(createCloudSession(server.baseUrl() + QStringLiteral("private"), kEmail, config));
    ASSERT_TRUE(wait(official->modules.auth.authenticate(kEmail, kPassword)));
    EXPECT_TRUE(service().getCurrentSessionManager()->isSignedIn());
    EXPECT_FALSE(other.sessionManager->isSignedIn());
    EXPECT_FALSE(other.client->authenticationKeyManager()->get());
}

TEST_F(SessionTest, EveryListenerIsCalledWhenOneThrows)
{
    int calls = 0;
    service().addListener([] { throw std::runtime_error("listener fault"); });
    const int id = service().addListener([&] { ++calls; });
    wait(service().saveCurrentLoginInfo(Json{{"email", "a@b.c"}}));
    EXPECT_EQ(calls, 1);
    service().removeListener(id);
    wait(service().clearCurrentLoginInfo());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(config.values[UserServiceImpl::kLoginInfoKey], QString());
}

// The configuration store as the app keeps it: a key-value box on disk.
class BoxConfigStore final : public ConfigStore
{
public:
    explicit BoxConfigStore(base::Box &box) : _box(box) {}
    std::optional<QString> readConfig(const QString &key) const override
    {
        return _box.contains(key) ? std::optional<QString>(_box.get(key).toString()) : std::nullopt;
    }
    void writeConfig(const QString &key, const std::optional<QString> &value) override
    {
        if (value)
            _box.put(key, *value);
        else
            _box.remove(key);
    }

private:
    base::Box &_box;
};

TEST_F(SessionTest, TheSessionKeyIsNotReadableInTheStoreFile)
{
    const QString folder = home.file(QStringLiteral("config"));
    QDir().mkpath(folder);
    auto box = wait(base::Box::open(folder, QStringLiteral("settings")));
    BoxConfigStore store(*box);
    service().setConfigStore(&store);
    ASSERT_TRUE(wait(service().login(kEmail, kPassword)));
    wait(box->flush());

    const QString secret = server.liveKeys().first().section(u':', 1);
    QByteArray onDisk;
    for (const QString &name : QDir(folder).entryList(QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        onDisk += file.readAll();
    }
    EXPECT_TRUE(onDisk.contains(sessionKeyPrefix(server.baseUrl(), kEmail).toUtf8()));
    EXPECT_FALSE(onDisk.contains(secret.toUtf8()));
    service().setConfigStore(&config);
}

} // namespace
