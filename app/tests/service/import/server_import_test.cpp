#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/import/server_data_importer.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/tests/service/import/import_test_support.h"
#include "base/error.h"
#include "base/testing/wait.h"
#include "cloud_client/src/protocol/entity_records.h"
#include "cloud_client/tests/fakes/fake_cloud_server.h"
#include "local_store/src/models/zolt_file_info.h"

#include <QFile>
#include <QFileInfo>

namespace tavrio::test {
namespace {

using base::test::wait;
using cloud_client::test::FakeCloudServer;

// Rows as the server sends them: the records' whole JSON form.
base::Json noteJson(const QString &title)
{
    cloud_client::ZoltNote note;
    note.uuid = cloud_client::UuidValue(newUuid());
    note.title = title;
    note.noteType = QStringLiteral("richtext");
    note.noteContent = QStringLiteral("[]");
    note.createTime = base::DateTime::fromMs(1'700'000'000'000);
    note.updateTime = note.createTime;
    return note.toJson();
}

base::Json taskJson(const QString &name)
{
    cloud_client::ZoltTask task;
    task.uuid = cloud_client::UuidValue(newUuid());
    task.name = name;
    task.createTime = base::DateTime::fromMs(1'700'000'000'000);
    task.updateTime = task.createTime;
    return task.toJson();
}

base::Json fileJson(const QString &uuid, const QString &name)
{
    // The server names a path of its own; it must never reach a local record.
    return {{"uuid", uuid.toStdString()}, {"name", name.toStdString()}, {"path", "/etc/passwd"}, {"size", 3}};
}

class ServerImportTest : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        // Uploads need a storage client; the import's own work does not.
        ZoltbakServiceImpl::setClientFactory([](SpaceConfig) -> QCoro::Task<std::shared_ptr<backup::ZoltbakClientService>> {
            co_return std::shared_ptr<backup::ZoltbakClientService>();
        });
        auto space = *wait(SpaceConfigService::instance().queryConfig(spaceId));
        space.serverType = QStringLiteral("webdav");
        space.serverConfig = QStringLiteral(R"({"url":"http://127.0.0.1:9/","username":"u","password":"p"})");
        wait(SpaceConfigService::instance().updateConfig(space));
        server.addAccount(QStringLiteral("me@x.cn"), QStringLiteral("pw"), 42);
        server.on(QStringLiteral("unifiedQuery"), QStringLiteral("queryCount"), [this](const FakeCloudServer::Call &) {
            if (countStatus != 200)
                return FakeCloudServer::json({{"code", countStatus}});
            return FakeCloudServer::json({{"code", 200}, {"data", {{"counts", counts}}}});
        });
        server.on(QStringLiteral("unifiedQuery"), QStringLiteral("queryPage"), [this](const FakeCloudServer::Call &call) {
            const QString kind = QString::fromStdString(call.body.value("dataType", ""));
            const qint64 page = call.body.value("page", 1);
            EXPECT_EQ(call.body.value("pageSize", 0), 500);
            ++pageCalls[kind];
            if (failingKind == kind) {
                FakeCloudServer::Answer broken;
                broken.status = 500;
                return broken;
            }
            const auto pages = served.value(kind);
            base::Json data{{"list", page <= pages.size() ? pages[page - 1] : base::Json::array()}, {"page", page}};
            if (!noPageTotal.contains(kind))
                data["pageTotal"] = pages.size();
            return FakeCloudServer::json({{"code", 200}, {"data", data}});
        });
        server.on(QStringLiteral("zoltbakStorage"), QStringLiteral("readFile"), [this](const FakeCloudServer::Call &call) {
            const QString path = call.query.queryItemValue(QStringLiteral("remotePath"), QUrl::FullyDecoded);
            readPaths << path;
            FakeCloudServer::Answer answer;
            if (path.endsWith(QLatin1String("moved.png"))) {
                answer.status = 302;
                answer.location = (other.baseUrl() + QStringLiteral("moved.png")).toUtf8();
                return answer;
            }
            if (!path.endsWith(QLatin1String("missing.png")))
                return FakeCloudServer::Answer{200, "img"};
            answer.status = 404;
            return answer;
        });
        other.onUnmatched([](const FakeCloudServer::Call &) { return FakeCloudServer::Answer{200, "moved"}; });
    }

    ServerImportSource source(const QString &password = QStringLiteral("pw")) const
    {
        ImportAccount account;
        account.uuid = QStringLiteral("acc-1");
        account.server = server.baseUrl();
        account.username = QStringLiteral("me@x.cn");
        account.password = password;
        account.isOfficial = false;
        return ServerImportSource(account);
    }

    ImportResult runImport(ServerDataImporter &importer)
    {
        importer.onLog = [this](ImportLogLevel, const QString &message) { logs << message; };
        importer.onTotalChanged = [this](qint64 total) { reportedTotal = total; };
        wait(importer.prepare());
        return wait(importer.import());
    }

    QString rows(const QString &table, const QString &where = QStringLiteral("1"))
    {
        settle();
        if (!QFileInfo::exists(databasePath()))
            return QStringLiteral("0");
        return sqlValue(databasePath(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2;").arg(table, where));
    }

    FakeCloudServer server;
    FakeCloudServer other;
    base::Json counts = base::Json::object();
    int countStatus = 200;
    QHash<QString, QList<base::Json>> served;
    QSet<QString> noPageTotal;
    QString failingKind;
    QHash<QString, int> pageCalls;
    QStringList readPaths;
    QStringList logs;
    std::optional<qint64> reportedTotal;
};

TEST_F(ServerImportTest, ReadsEveryKindPageByPageAndReportsTheServersTotal)
{
    base::Json first = base::Json::array();
    base::Json second = base::Json::array();
    for (int i = 0; i < 500; ++i)
        first.push_back(noteJson(QStringLiteral("n%1").arg(i)));
    for (int i = 0; i < 100; ++i)
        second.push_back(noteJson(QStringLiteral("m%1").arg(i)));
    served[QStringLiteral("note")] = {first, second};
    // Without pageTotal the first page is the last one.
    served[QStringLiteral("task")] = {base::Json::array({taskJson(QStringLiteral("t1"))}),
                                      base::Json::array({taskJson(QStringLiteral("t2"))})};
    noPageTotal << QStringLiteral("task");
    counts = {{"note", 600}, {"task", 2}};
    ServerDataImporter importer(source());
    const ImportResult result = runImport(importer);
    ASSERT_TRUE(result.success) << result.toString().toStdString();
    EXPECT_EQ(reportedTotal, 602);
    EXPECT_EQ(importer.remoteStats(), (DataStats{600, 2, 0, 0, 0}));
    EXPECT_EQ(result.imported, 601);
    EXPECT_EQ(result.typeCounts.value(QStringLiteral("note")), 600);
    EXPECT_EQ(pageCalls.value(QStringLiteral("note")), 2);
    EXPECT_EQ(pageCalls.value(QStringLiteral("task")), 1);
    EXPECT_EQ(pageCalls.value(QStringLiteral("link")), 1);
    EXPECT_TRUE(logs.contains(QStringLiteral("已导入 0 个链接")));
    EXPECT_TRUE(logs.contains(QStringLiteral("更新数据总量: 602")));
    EXPECT_EQ(rows(QStringLiteral("zolt_note")), QStringLiteral("600"));
    EXPECT_EQ(rows(QStringLiteral("zolt_task")), QStringLiteral("1"));
}

TEST_F(ServerImportTest, AFailingPageEndsOnlyItsKindAndAFailedCountReportsNoTotal)
{
    countStatus = 500;
    failingKind = QStringLiteral("taskNode");
    served[QStringLiteral("note")] = {base::Json::array({noteJson(QStringLiteral("n"))})};
    ServerDataImporter importer(source());
    const ImportResult result = runImport(importer);
    ASSERT_TRUE(result.success);
    EXPECT_FALSE(reportedTotal.has_value());
    EXPECT_TRUE(importer.remoteStats()->isEmpty());
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const QString &l) { return l.startsWith(QStringLiteral("导入任务节点失败: ")); }));
    EXPECT_EQ(result.imported, 1);
    EXPECT_EQ(rows(QStringLiteral("zolt_note")), QStringLiteral("1"));
}

TEST_F(ServerImportTest, FilesAreDownloadedOnlyUnderSafeNamesAndNeverKeepTheServersPath)
{
    const QString good = newUuid();
    const QString spaced = newUuid();
    const QString missing = newUuid();
    const QString climbing = newUuid();
    const QString nested = newUuid();
    served[QStringLiteral("file")] = {base::Json::array({fileJson(good, QStringLiteral("a.png")),
                                                          fileJson(spaced, QStringLiteral("my file&x.png")),
                                                          fileJson(missing, QStringLiteral("missing.png")),
                                                          fileJson(climbing, QStringLiteral("../x")),
                                                          fileJson(nested, QStringLiteral("a/b"))})};
    ServerDataImporter importer(source());
    const ImportResult result = runImport(importer);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.typeCounts.value(QStringLiteral("file")), 2);
    EXPECT_TRUE(readPaths.contains(QStringLiteral("tavrio/public/assets/my file&x.png")));
    EXPECT_EQ(readPaths.size(), 3) << "unsafe names were requested";
    auto &files = ZoltFileServiceImpl::getInstance(spaceId);
    const auto downloaded = wait(files.queryFile(good));
    ASSERT_TRUE(downloaded && downloaded->path);
    EXPECT_TRUE(downloaded->path->startsWith(spacePath));
    QFile copy(*downloaded->path);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "img");
    EXPECT_EQ(rows(QStringLiteral("zolt_file_info"), QStringLiteral("path = '/etc/passwd'")), QStringLiteral("0"));
    EXPECT_EQ(rows(QStringLiteral("zolt_file_info")), QStringLiteral("5"));
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const QString &l) { return l.startsWith(QStringLiteral("文件下载失败, 文件信息：")); }));
}

TEST_F(ServerImportTest, TheKeyIsNotSentAfterARedirectToAnotherHost)
{
    served[QStringLiteral("file")] = {base::Json::array({fileJson(newUuid(), QStringLiteral("moved.png"))})};
    ServerDataImporter importer(source());
    ASSERT_TRUE(runImport(importer).success);
    ASSERT_FALSE(other.calls.isEmpty());
    EXPECT_TRUE(other.calls.first().authorization.isEmpty());
    bool keyed = false;
    for (const auto &call : server.calls)
        if (call.group == u"zoltbakStorage")
            keyed = !call.authorization.isEmpty();
    EXPECT_TRUE(keyed);
}

TEST_F(ServerImportTest, WrongCredentialsFailPrepare)
{
    ServerDataImporter importer(source(QStringLiteral("wrong")));
    try {
        wait(importer.prepare());
        FAIL() << "signed in with a wrong password";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("认证失败: 用户名或密码错误"));
    }
}

} // namespace
} // namespace tavrio::test
