#include "app/service/cloud_storage/cloud_storage_deployment.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/sync_timers.h"
#include "app/service/user/account_field_rules.h"
#include "app/service/user/account_flows.h"
#include "app/service/user/account_texts.h"
#include "app/service/user/avatar_address.h"
#include "app/service/user/cloud_config_store.h"
#include "app/utils/cache_utils.h"
#include "base/reset_registry.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "cloud_client/src/session_manager.h"
#include "cloud_client/src/user_service.h"
#include "cloud_client/tests/fakes/fake_cloud_server.h"

#include <QDateTime>
#include <QTcpServer>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using base::test::wait;
using cloud_client::test::FakeCloudServer;
namespace texts = account_texts;

// Waits are recorded and end on the next turn of the event loop.
class RecordingTimers final : public SyncTimers
{
public:
    int startSingleShot(qint64 delayMs, std::function<void()> fn) override
    {
        delays << delayMs;
        QTimer::singleShot(0, std::move(fn));
        return ++_next;
    }
    int startPeriodic(qint64, std::function<void()>) override { return ++_next; }
    void cancel(int) override {}
    bool isActive(int) const override { return false; }
    QList<qint64> delays;

private:
    int _next = 0;
};

class AccountFlowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base::resetAllForTesting();
        wait(ConfigServiceImpl::instance().init(home.file("config")));
        users().setConfigStore(&CloudConfigStore::instance());
        users().setOfficialServerUrl(server.baseUrl());
        SyncTimers::setCurrentForTesting(&timers);
        server.addAccount("a@example.com", "secret-pw", 7);
    }
    void TearDown() override
    {
        SyncTimers::setCurrentForTesting(nullptr);
        base::resetAllForTesting();
    }
    static cloud_client::UserServiceImpl &users() { return cloud_client::UserServiceImpl::instance(); }
    static AccountFlows &flows() { return AccountFlows::instance(); }
    QString storedLogin() const
    {
        return ConfigServiceImpl::instance().readConfig<QString>(cloud_client::UserServiceImpl::kLoginInfoKey).value_or(QString());
    }
    // The e-mail operations called, in order; the session's own status reads left out.
    QStringList methods() const
    {
        QStringList list;
        for (const auto &call : server.calls)
            if (call.group == QLatin1String("auth.email"))
                list << call.group + u'/' + call.method;
        return list;
    }
    const FakeCloudServer::Call &lastEmailCall() const
    {
        for (auto it = server.calls.crbegin(); it != server.calls.crend(); ++it)
            if (it->group == QLatin1String("auth.email"))
                return *it;
        return server.calls.last();
    }
    void signIn()
    {
        ASSERT_TRUE(wait(flows().signIn(kLoginDialogRules, "a@example.com", "secret-pw", false)).ok);
    }

    base::test::TempHome home;
    RecordingTimers timers;
    FakeCloudServer server;
};

struct SignInCase
{
    const char *name;
    SignInRules rules;
    const char *email;
    const char *password;
    bool agreed;
    bool ok;
    QStringList toasts;
};

TEST_F(AccountFlowsTest, SignInFollowsEachPagesRules)
{
    const SignInCase cases[] = {
        {"page ok", kLoginPageRules, "a@example.com", "secret-pw", true, true, {}},
        {"page refused", kLoginPageRules, "a@example.com", "wrong", true, false, {texts::kLoginRefused}},
        {"page unticked", kLoginPageRules, "a@example.com", "secret-pw", false, false, {texts::kAgreeFirst}},
        {"page blank e-mail", kLoginPageRules, "   ", "secret-pw", true, false, {texts::kEnterEmailAddress}},
        {"page empty password", kLoginPageRules, "a@example.com", "", true, false, {texts::kEnterPassword}},
        // The page sends the e-mail as typed, so the server does not know it.
        {"page padded e-mail", kLoginPageRules, " a@example.com ", "secret-pw", true, false, {texts::kLoginRefused}},
        {"dialog padded e-mail", kLoginDialogRules, " a@example.com ", "secret-pw", false, true, {texts::kLoginDone}},
        {"dialog refused", kLoginDialogRules, "a@example.com", "wrong", false, false, {texts::kLoginRefused}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        wait(users().clearCurrentLoginInfo());
        server.calls.clear();
        const AccountOutcome outcome = wait(flows().signIn(c.rules, c.email, c.password, c.agreed));
        EXPECT_EQ(outcome.ok, c.ok);
        EXPECT_EQ(outcome.toasts, c.toasts);
        if (!c.ok) {
            EXPECT_EQ(storedLogin(), QString());
            continue;
        }
        const auto info = base::Json::parse(storedLogin().toStdString());
        EXPECT_EQ(info["email"], "a@example.com") << "stored trimmed";
        const QString time = QString::fromStdString(info["loginTime"]);
        EXPECT_TRUE(QDateTime::fromString(time, Qt::ISODateWithMs).isValid()) << time.toStdString();
        EXPECT_FALSE(time.endsWith(u'Z'));
        ASSERT_TRUE(users().getCurrentSessionManager());
        EXPECT_TRUE(users().getCurrentSessionManager()->isSignedIn());
    }
}

// A refused sign-in, a server that cannot be reached and one that fails each
// say what happened, and none of them stores a login.
TEST_F(AccountFlowsTest, SignInFailuresAreToldApart)
{
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    struct Row
    {
        const char *name;
        std::function<void()> arrange;
        QString toast;
    };
    const Row rows[] =
        {
            {"refused", [] {}, texts::kLoginRefused},
            {"unreachable",
             [&] { users().setOfficialServerUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort)); },
             texts::kLoginUnreachable},
            {"server error",
             [&] {
        server.on("auth.email", "authenticate", [](const FakeCloudServer::Call &) {
            return FakeCloudServer::json(base::Json{{"error", "internal"}}, 500);
        });
             },
             texts::kLoginServerError + QStringLiteral("（状态码 500）")},
            {"dropped connection",
             [&] {
        server.on("auth.email", "authenticate", [](const FakeCloudServer::Call &) {
            FakeCloudServer::Answer answer;
            answer.drop = true;
            return answer;
        });
             },
             texts::kLoginUnreachable},
              };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        users().setOfficialServerUrl(server.baseUrl());
        row.arrange();
        const AccountOutcome outcome = wait(flows().signIn(kLoginPageRules, "a@example.com", "wrong", true));
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.toasts, QStringList{row.toast});
        EXPECT_EQ(storedLogin(), QString());
    }
}

TEST_F(AccountFlowsTest, SignUpCodeAndResendUseThePasswordHeldInMemory)
{
    server.calls.clear();
    EXPECT_EQ(wait(flows().requestAccount("", "pw")).toasts, QStringList{texts::kEnterEmail});
    EXPECT_TRUE(server.calls.isEmpty());
    EXPECT_EQ(wait(flows().requestAccount("a@example.com", "x")).toasts, QStringList{texts::kSignUpRefused})
        << "the fake refuses a known e-mail";

    ASSERT_TRUE(wait(flows().requestAccount("new@example.com", " typed pw ")).ok);
    EXPECT_TRUE(flows().holdsSignUpFor("new@example.com"));
    EXPECT_EQ(storedLogin(), QString()) << "nothing of the sign-up is stored";

    const AccountOutcome wrong = wait(flows().validateAccount("new@example.com", "000000"));
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.toasts, QStringList{texts::kCodeWrong});

    server.calls.clear();
    const AccountOutcome resent = wait(flows().resendCode("new@example.com"));
    EXPECT_TRUE(resent.ok);
    EXPECT_EQ(resent.toasts, QStringList{texts::kCodeResent});
    ASSERT_EQ(methods(), QStringList{"auth.email/createAccountRequest"});
    EXPECT_EQ(lastEmailCall().body["password"], " typed pw ");
    EXPECT_EQ(lastEmailCall().body["userName"], "new@example.com");

    ASSERT_TRUE(wait(flows().validateAccount("new@example.com", server.verificationCode)).ok);
    EXPECT_FALSE(flows().holdsSignUpFor("new@example.com"));
    EXPECT_TRUE(wait(flows().signIn(kLoginPageRules, "new@example.com", " typed pw ", true)).ok);
}

TEST_F(AccountFlowsTest, ResendAfterARestartSendsTheUserBackToSignUp)
{
    ASSERT_TRUE(wait(flows().requestAccount("new@example.com", "pw-123456")).ok);
    AccountFlows::resetForTesting();
    server.calls.clear();
    const AccountOutcome outcome = wait(flows().resendCode("new@example.com"));
    EXPECT_TRUE(outcome.signUpLost);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(server.calls.isEmpty());
    // Another e-mail than the one signed up for is no resend either.
    ASSERT_TRUE(wait(flows().requestAccount("new@example.com", "pw-123456")).ok);
    EXPECT_TRUE(wait(flows().resendCode("other@example.com")).signUpLost);
}

TEST_F(AccountFlowsTest, VerificationWithoutAClientSaysSo)
{
    users().resetForTesting();
    users().setConfigStore(&CloudConfigStore::instance());
    const AccountOutcome outcome = wait(flows().validateAccount("x@example.com", "1"));
    EXPECT_EQ(outcome.toasts, QStringList{texts::kNoClient});
}

TEST_F(AccountFlowsTest, PasswordResetWithAndWithoutCode)
{
    EXPECT_EQ(wait(flows().startPasswordReset(kForgotPasswordRules, "")).toasts, QStringList{texts::kEnterEmail});
    EXPECT_EQ(wait(flows().startPasswordReset(kForgotPasswordRules, "nobody@example.com")).toasts,
              QStringList{texts::kCodeNotSent});
    EXPECT_EQ(wait(flows().resetPassword(kResetPageRules, std::nullopt, "1", "x")).toasts,
              QStringList{texts::kEmailMissing});

    const AccountOutcome sent = wait(flows().startPasswordReset(kForgotPasswordRules, "a@example.com"));
    EXPECT_TRUE(sent.ok);
    EXPECT_EQ(sent.toasts, QStringList{texts::kCodeSent});
    // The reset page sends what was typed, an empty code included.
    EXPECT_EQ(wait(flows().resetPassword(kResetPageRules, QString("a@example.com"), "", "new-password")).toasts,
              QStringList{texts::kResetRefused});
    const AccountOutcome reset =
        wait(flows().resetPassword(kResetPageRules, QString("a@example.com"), server.verificationCode, "new-password"));
    EXPECT_TRUE(reset.ok);
    EXPECT_EQ(reset.toasts, QStringList{texts::kResetDone});
    EXPECT_TRUE(wait(flows().signIn(kLoginPageRules, "a@example.com", "new-password", true)).ok);
}

struct ChangeCase
{
    const char *code;
    const char *password;
    QStringList toasts;
    const char *sentCode;
    const char *sentPassword;
};

TEST_F(AccountFlowsTest, ChangedPasswordIsExactlyWhatWasTyped)
{
    const ChangeCase cases[] = {
        {"   ", "abcdefgh", {texts::kEnterCode}, nullptr, nullptr},
        {"246810", "       ", {texts::kEnterNewPassword}, nullptr, nullptr},
        {"246810", "abcdefg", {texts::kPasswordTooShort}, nullptr, nullptr},
        {" 246810 ", "abcdefgh", {texts::kChangeDone}, "246810", "abcdefgh"},
        // Blanks count towards the length and are kept: the user signs in with them.
        {"246810", "  abcdef  ", {texts::kChangeDone}, "246810", "  abcdef  "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.password);
        ASSERT_TRUE(wait(flows().startPasswordReset(kPasswordChangeRules, "a@example.com")).ok);
        server.calls.clear();
        const AccountOutcome outcome =
            wait(flows().resetPassword(kChangePasswordRules, QString("a@example.com"), c.code, c.password));
        EXPECT_EQ(outcome.toasts, c.toasts);
        if (!c.sentCode) {
            EXPECT_TRUE(server.calls.isEmpty());
            continue;
        }
        ASSERT_EQ(methods(), QStringList{"auth.email/resetPassword"});
        EXPECT_EQ(lastEmailCall().body["verificationCode"], c.sentCode);
        EXPECT_EQ(lastEmailCall().body["password"], c.sentPassword);
        EXPECT_TRUE(wait(flows().signIn(kLoginDialogRules, "a@example.com", c.password, false)).ok);
    }
    EXPECT_EQ(wait(flows().resetPassword(kChangePasswordRules, QString("a@example.com"), "1", "abcdefgh")).toasts,
              QStringList{texts::kChangeRefused});
}

TEST(AccountFieldRulesTest, LimitsAtTheirEdges)
{
    struct Case
    {
        std::optional<QString> (*rule)(const QString &);
        QString text;
        std::optional<QString> message;
    };
    const Case cases[] = {
        {&AccountFieldRules::validateCode, "", texts::kEnterCode},
        {&AccountFieldRules::validateCode, " 1 ", std::nullopt},
        {&AccountFieldRules::validatePassword, QString(7, 'a'), texts::kPasswordTooShort},
        {&AccountFieldRules::validatePassword, QString(8, 'a'), std::nullopt},
        {&AccountFieldRules::validatePassword, " abcdef ", std::nullopt},
        {&AccountFieldRules::validateNickname, "   ", texts::kNicknameEmpty},
        {&AccountFieldRules::validateNickname, QString(20, u'名'), std::nullopt},
        {&AccountFieldRules::validateNickname, "  " + QString(20, u'名') + "  ", std::nullopt},
        {&AccountFieldRules::validateNickname, QString(21, u'名'), texts::kNicknameTooLong},
        {&AccountFieldRules::validateBio, "", std::nullopt},
        {&AccountFieldRules::validateBio, QString(100, 'x'), std::nullopt},
        {&AccountFieldRules::validateBio, QString(99, 'x') + "  ", texts::kBioTooLong},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.rule(c.text), c.message) << c.text.toStdString();
}

TEST(AvatarAddressTest, TheThreeRulesStayApart)
{
    cloud_client::UserInfo withId;
    withId.id = 7;
    withId.imageUrl = QStringLiteral("https://img/7.png");
    cloud_client::UserInfo noId;
    noId.imageUrl = QStringLiteral("https://img/x.png");
    cloud_client::UserInfo bare;
    bare.id = 7;
    auto profile = [](std::optional<QString> avatar) {
        cloud_client::ZoltUserInfo p;
        p.avatar = std::move(avatar);
        return std::optional<cloud_client::ZoltUserInfo>(p);
    };
    const QString host = QStringLiteral("https://files/");
    struct Case
    {
        const char *name;
        std::optional<cloud_client::UserInfo> account;
        std::optional<cloud_client::ZoltUserInfo> profile;
        QString userIcon;
        QString currentAvatar;
    };
    const Case cases[] = {
        {"profile picture", withId, profile("a.png"), "https://files/user_7/avatar/a.png", "https://files/user_7/avatar/a.png"},
        {"empty file name", withId, profile(""), "https://img/7.png", "https://files/user_7/avatar/"},
        {"no file name", withId, profile(std::nullopt), "https://img/7.png", ""},
        {"no profile", withId, std::nullopt, "https://img/7.png", ""},
        {"no account id", noId, profile("a.png"), "https://img/x.png", ""},
        {"nothing to fall back on", bare, profile(""), "", "https://files/user_7/avatar/"},
        {"signed out", std::nullopt, profile("a.png"), "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(AvatarAddress::userIcon(c.account, c.profile, host), c.userIcon) << c.name;
        EXPECT_EQ(AvatarAddress::currentAvatar(c.account, c.profile, host), c.currentAvatar) << c.name;
    }
}

TEST_F(AccountFlowsTest, ProfileUpdateAnswersFalseWhenRefused)
{
    signIn();
    base::Json stored = {{"id", 3}, {"uuid", "6f1c1d2e-0000-4000-8000-000000000001"}, {"userId", 7},
                         {"nickname", "old"}, {"mobile", "123"}, {"deleted", false}};
    server.on("zoltUser", "getUserInfo", [&](const auto &) { return FakeCloudServer::json(stored); });
    base::Json answer = {{"code", 200}};
    base::Json sent;
    server.on("zoltUser", "updateUserInfo", [&](const FakeCloudServer::Call &call) {
        sent = call.body["userInfo"];
        return FakeCloudServer::json(answer);
    });
    const AccountSnapshot snapshot = wait(flows().loadAccount());
    ASSERT_TRUE(snapshot.profile);
    ASSERT_TRUE(snapshot.account);

    const AccountOutcome saved = wait(flows().updateProfile(snapshot, "  新名字  ", " 你好 "));
    EXPECT_TRUE(saved.ok);
    EXPECT_EQ(saved.toasts, QStringList{texts::kProfileSaved});
    EXPECT_EQ(sent["nickname"], "新名字");
    EXPECT_EQ(sent["signature"], "你好");
    EXPECT_EQ(sent["mobile"], "123") << "the other fields are kept";

    struct Refusal
    {
        base::Json answer;
        QStringList toasts;
    };
    const Refusal refusals[] = {
        {{{"code", 500}, {"message", "昵称已被占用"}}, {"昵称已被占用", texts::kProfileFailedPrefix + "昵称已被占用"}},
        {{{"code", 400}}, {texts::kProfileRefused, texts::kProfileFailedPrefix + texts::kProfileFailed}},
    };
    for (const auto &r : refusals) {
        answer = r.answer;
        const AccountOutcome refused = wait(flows().updateProfile(snapshot, "x", ""));
        EXPECT_FALSE(refused.ok) << "the dialog stays open with the edits";
        EXPECT_EQ(refused.toasts, r.toasts);
    }

    // No profile on the server yet: a new one for the account's id.
    answer = {{"code", 200}};
    ASSERT_TRUE(wait(flows().updateProfile(AccountSnapshot{snapshot.account, std::nullopt}, "n", "")).ok);
    EXPECT_EQ(sent["userId"], 7);
    EXPECT_EQ(sent["deleted"], false);
    EXPECT_TRUE(sent["uuid"].is_string());
}

TEST_F(AccountFlowsTest, AvatarUploadRetriesOnlyServerFailures)
{
    signIn();
    QList<int> statuses;
    server.on(CloudStorageDeployment::kStorageRoute, "uploadAvatar", [&](const FakeCloudServer::Call &) {
        FakeCloudServer::Answer answer;
        answer.status = statuses.isEmpty() ? 200 : statuses.takeFirst();
        return answer;
    });
    EXPECT_EQ(wait(flows().uploadAvatar({})).toasts, QStringList{texts::kPickImageFirst});

    struct Case
    {
        QList<int> statuses;
        bool ok;
        int requests;
        QList<qint64> delays;
    };
    const Case cases[] = {
        {{401}, false, 1, {}},
        {{500, 500}, true, 3, {1000, 2000}},
        {{500, 500, 500}, false, 3, {1000, 2000}},
    };
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(300, 'p');
    for (const auto &c : cases) {
        statuses = c.statuses;
        timers.delays.clear();
        server.calls.clear();
        const AccountOutcome outcome = wait(flows().uploadAvatar(png));
        EXPECT_EQ(outcome.ok, c.ok);
        EXPECT_EQ(outcome.toasts, QStringList{c.ok ? texts::kAvatarSaved : texts::kAvatarFailedPrefix + texts::kAvatarUploadRefused});
        EXPECT_EQ(server.calls.size(), c.requests);
        EXPECT_EQ(timers.delays, c.delays);
        for (const auto &call : server.calls) {
            EXPECT_EQ(call.rawBody, png) << "the exact bytes";
            EXPECT_FALSE(call.authorization.isEmpty());
        }
    }
}

TEST_F(AccountFlowsTest, AvatarKeyNeverFollowsARedirectToAnotherHost)
{
    signIn();
    FakeCloudServer elsewhere;
    QString target = elsewhere.baseUrl();
    target.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    server.on(CloudStorageDeployment::kStorageRoute, "uploadAvatar", [&](const FakeCloudServer::Call &) {
        FakeCloudServer::Answer answer;
        answer.status = 302;
        answer.location = (target + "cloudStorage?method=uploadAvatar").toUtf8();
        return answer;
    });
    EXPECT_FALSE(wait(flows().uploadAvatar("png")).ok);
    for (const auto &call : elsewhere.calls)
        EXPECT_TRUE(call.authorization.isEmpty()) << "the key went to " << target.toStdString();
}

TEST_F(AccountFlowsTest, LogoutForgetsTheLoginAndTheCachedControllers)
{
    signIn();
    ASSERT_NE(storedLogin(), QString());
    QObject task;
    QObject links;
    CacheUtils::setTaskController(&task);
    CacheUtils::setLinkSetController(&links);
    server.failSignOut = true;
    wait(flows().logout());
    EXPECT_EQ(storedLogin(), QString()) << "cleared whatever the server said";
    EXPECT_EQ(CacheUtils::taskController(), nullptr);
    EXPECT_EQ(CacheUtils::linkSetController(), nullptr);
}

TEST(CacheUtilsTest, ASpaceSwitchEmptiesOnlyTheTaskSlot)
{
    base::resetAllForTesting();
    base::test::TempHome home;
    wait(ConfigServiceImpl::instance().init(home.file("config")));
    auto &spaces = SpaceConfigService::instance();
    SpaceConfig a;
    a.uuid = "space-a";
    a.storagePath = home.file("a");
    SpaceConfig b = a;
    b.uuid = "space-b";
    b.storagePath = home.file("b");
    wait(spaces.addConfig(a));
    wait(spaces.addConfig(b));
    wait(spaces.updateCurrentSpace("space-a"));

    QObject task;
    QObject links;
    CacheUtils::setTaskController(&task);
    CacheUtils::setLinkSetController(&links);
    wait(spaces.updateCurrentSpace("space-a"));
    EXPECT_EQ(CacheUtils::taskController(), &task) << "choosing the current space again is no switch";
    wait(spaces.updateCurrentSpace("space-b"));
    EXPECT_EQ(CacheUtils::taskController(), nullptr);
    EXPECT_EQ(CacheUtils::linkSetController(), &links);
    {
        QObject gone;
        CacheUtils::setTaskController(&gone);
    }
    EXPECT_EQ(CacheUtils::taskController(), nullptr) << "a destroyed controller leaves its slot";
    base::resetAllForTesting();
    EXPECT_EQ(CacheUtils::linkSetController(), nullptr);
}

} // namespace
} // namespace tavrio::test
