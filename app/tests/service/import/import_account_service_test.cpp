#include "app/service/config/config_service_impl.h"
#include "app/service/import/import_account_service.h"
#include "base/error.h"
#include "base/reset_registry.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace tavrio {
namespace {

using base::test::wait;

class ImportAccountServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base::resetAllForTesting();
        wait(ConfigServiceImpl::instance().init(home.file(QStringLiteral("config"))));
    }
    void TearDown() override { base::resetAllForTesting(); }

    static ImportAccount account(const QString &user, const QString &password)
    {
        ImportAccount a;
        a.server = QStringLiteral("https://cloud.example/");
        a.username = user;
        a.password = password;
        return a;
    }

    // Every byte the configuration store wrote, for looking for secrets in it.
    QByteArray storedBytes()
    {
        wait(ConfigServiceImpl::instance().flush());
        QByteArray all;
        QDirIterator it(home.file(QStringLiteral("config")), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                all += file.readAll();
        }
        return all;
    }

    base::test::TempHome home;
    ImportAccountServiceImpl &store = ImportAccountService::instance();
};

TEST_F(ImportAccountServiceTest, AddUpdateDeleteKeepOrderAndCreationTime)
{
    ImportAccount first = account(QStringLiteral("a@x.cn"), QStringLiteral("pw-a"));
    wait(store.addAccount(first));
    ASSERT_TRUE(first.uuid.has_value());
    ASSERT_TRUE(first.createdAt.has_value());
    ImportAccount second = account(QStringLiteral("b@x.cn"), QStringLiteral("pw-b"));
    wait(store.addAccount(second));

    ImportAccount changed = first;
    changed.username = QStringLiteral("a2@x.cn");
    changed.createdAt.reset();
    wait(store.addAccount(changed));
    auto all = wait(store.getAllAccounts());
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].username, QStringLiteral("a2@x.cn"));
    EXPECT_EQ(all[0].createdAt, first.createdAt);
    EXPECT_EQ(all[1].password, QStringLiteral("pw-b"));

    ImportAccount unknown = account(QStringLiteral("c@x.cn"), QStringLiteral("pw"));
    unknown.uuid = QStringLiteral("nope");
    try {
        wait(store.updateAccount(unknown));
        FAIL() << "updating an unknown account succeeded";
    } catch (const base::InvalidArgumentError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("账户不存在，UUID: nope"));
    }
    EXPECT_THROW(wait(store.deleteAccount(QString())), base::InvalidArgumentError);
    wait(store.deleteAccount(QStringLiteral("nope")));
    EXPECT_EQ(wait(store.getAllAccounts()).size(), 2);
    EXPECT_FALSE(wait(store.queryAccount(QString())).has_value());

    wait(store.deleteAccount(*first.uuid));
    all = wait(store.getAllAccounts());
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].uuid, second.uuid);
    EXPECT_TRUE(ConfigServiceImpl::instance().readValue(ImportAccountServiceImpl::passwordKey(*first.uuid)).toString().isEmpty());
}

TEST_F(ImportAccountServiceTest, PasswordIsStoredProtectedYetReadsBack)
{
    const QString password = QStringLiteral("  Zq9!unique-secret  ");
    ImportAccount a = account(QStringLiteral("a@x.cn"), password);
    wait(store.addAccount(a));
    EXPECT_FALSE(storedBytes().contains(password.trimmed().toUtf8()));
    const QString list = ConfigServiceImpl::instance().readValue(QString::fromLatin1(ImportAccountServiceImpl::kAccountListKey)).toString();
    EXPECT_FALSE(list.contains(QStringLiteral("password")));
    const auto back = wait(store.queryAccount(*a.uuid));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->password, password);
}

TEST_F(ImportAccountServiceTest, LegacyListWithPasswordsMigratesOnNextSave)
{
    ConfigServiceImpl::instance().writeConfig(
        QString::fromLatin1(ImportAccountServiceImpl::kAccountListKey),
        QStringLiteral(R"([{"uuid":"old-1","server":"https://c/","username":"o@x.cn","password":"legacy-pw","isOfficial":false}])"));
    auto all = wait(store.getAllAccounts());
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].password, QStringLiteral("legacy-pw"));

    ImportAccount added = account(QStringLiteral("n@x.cn"), QStringLiteral("new-pw"));
    wait(store.addAccount(added));
    const QString list = ConfigServiceImpl::instance().readValue(QString::fromLatin1(ImportAccountServiceImpl::kAccountListKey)).toString();
    EXPECT_FALSE(list.contains(QStringLiteral("password")));
    EXPECT_FALSE(storedBytes().contains("legacy-pw"));
    all = wait(store.getAllAccounts());
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].password, QStringLiteral("legacy-pw"));
}

TEST_F(ImportAccountServiceTest, DamagedListsReadEmpty)
{
    const char *texts[] = {"", "not json", R"({"a":1})", R"([{"server":5}])"};
    for (const char *text : texts) {
        ConfigServiceImpl::instance().writeConfig(QString::fromLatin1(ImportAccountServiceImpl::kAccountListKey),
                                                  QString::fromUtf8(text));
        EXPECT_TRUE(wait(store.getAllAccounts()).isEmpty()) << text;
    }
}

} // namespace
} // namespace tavrio
