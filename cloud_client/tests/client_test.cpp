#include "cloud_client/src/client.h"
#include "cloud_client/src/runtime/authentication_key_manager.h"
#include "cloud_client/src/runtime/cloud_client_exception.h"
#include "cloud_client/tests/fakes/fake_cloud_server.h"
#include "cloud_client/tests/fakes/memory_config_store.h"

#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QTcpServer>

using namespace cloud_client;
using base::Json;
using base::test::wait;
using test::FakeCloudServer;

namespace {

const char *kNote = R"({"uuid":"6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b","title":"分享","top":false,"favorite":false,"deleted":false})";

class ClientTest : public testing::Test
{
protected:
    ClientTest()
        : storage(std::make_shared<LocalSessionStorage>(config, QStringLiteral("p"))),
          keys(std::make_shared<AuthenticationKeyManager>(storage)),
          client(server.baseUrl(), keys)
    {
    }

    base::test::TempHome home;
    FakeCloudServer server;
    test::MemoryConfigStore config;
    std::shared_ptr<LocalSessionStorage> storage;
    std::shared_ptr<AuthenticationKeyManager> keys;
    Client client;
};

TEST_F(ClientTest, CallsWithoutArgumentsSendOnlyTheMethod)
{
    server.on("zoltUser", "getUserInfo", [](const auto &) { return FakeCloudServer::json(nullptr); });
    server.on("zoltNoteShare", "getSharePublicUrl",
              [](const auto &) { return FakeCloudServer::json("https://share.example/"); });

    EXPECT_FALSE(wait(client.zoltUser.getUserInfo()).has_value());
    EXPECT_EQ(wait(client.zoltNoteShare.getSharePublicUrl()), QStringLiteral("https://share.example/"));

    ASSERT_EQ(server.calls.size(), 2);
    EXPECT_EQ(server.calls[0].group, QStringLiteral("zoltUser"));
    EXPECT_EQ(server.calls[0].body.dump(), R"({"method":"getUserInfo"})");
    EXPECT_EQ(server.calls[1].body.dump(), R"({"method":"getSharePublicUrl"})");
    EXPECT_EQ(server.calls[0].contentType, QByteArray("application/json; charset=utf-8"));
    EXPECT_TRUE(server.calls[0].authorization.isEmpty());
}

TEST_F(ClientTest, ArgumentsTravelByNameWithTheSessionKey)
{
    keys->put(QStringLiteral("7:secret"));
    server.on("unifiedQuery", "queryCount", [](const auto &) {
        return FakeCloudServer::json(Json::parse(R"({"code":200,"data":{"counts":{"note":4}}})"));
    });
    server.on("zoltNoteShare", "createShare", [](const FakeCloudServer::Call &call) {
        return FakeCloudServer::json(call.body["share"]);
    });
    server.on("zoltbakStorage", "listFiles", [](const auto &) {
        return FakeCloudServer::json(Json::parse(R"({"code":200,"data":{"files":[{"path":"a","isDir":false}]}})"));
    });

    const auto counts = wait(client.unifiedQuery.queryCount());
    EXPECT_EQ((*counts.data)["counts"]["note"], 4);
    const ZoltNoteShare share{.noteId = UuidValue::generate(), .password = QStringLiteral("p1")};
    const auto created = wait(client.zoltNoteShare.createShare(share));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->uuid, share.uuid);
    wait(client.zoltbakStorage.listFiles(QStringLiteral("tavrio/public")));

    ASSERT_EQ(server.calls.size(), 3);
    EXPECT_EQ(server.calls[0].body.dump(), R"({"dataType":null,"method":"queryCount"})");
    EXPECT_EQ(server.calls[1].body["share"], share.toJson());
    EXPECT_EQ(server.calls[2].body.dump(), R"({"path":"tavrio/public","recursive":false,"method":"listFiles"})");
    EXPECT_EQ(server.calls[0].authorization, QByteArray("Basic ") + QByteArray("7:secret").toBase64());
}

TEST_F(ClientTest, NullableResultsReadJsonNull)
{
    server.on("zoltNoteShare", "queryShareNote", [](const FakeCloudServer::Call &call) {
        return FakeCloudServer::json(call.body["pwd"] == "right" ? Json::parse(kNote) : Json());
    });
    EXPECT_FALSE(wait(client.zoltNoteShare.queryShareNote(QStringLiteral("u"), QStringLiteral("wrong"))));
    const auto note = wait(client.zoltNoteShare.queryShareNote(QStringLiteral("u"), QStringLiteral("right")));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->title, QStringLiteral("分享"));
}

TEST_F(ClientTest, UnreadableResultsFail)
{
    server.on("zoltFile", "queryFileInfo", [](const auto &) { return FakeCloudServer::json(Json::parse(R"({"name":"a"})")); });
    EXPECT_THROW(wait(client.zoltFile.queryFileInfo(QStringLiteral("f"))), TypeError);
}

struct StatusCase
{
    int status;
    const char *body;
    const char *message;
};

class StatusMapping : public ClientTest, public testing::WithParamInterface<StatusCase> {};

TEST_P(StatusMapping, EveryOtherStatusFailsWithItsText)
{
    const StatusCase c = GetParam();
    server.on("zoltUser", "updateUserInfo", [c](const auto &) {
        FakeCloudServer::Answer answer;
        answer.status = c.status;
        answer.body = c.body;
        return answer;
    });
    try {
        wait(client.zoltUser.updateUserInfo(ZoltUserInfo{}));
        FAIL() << "no error";
    } catch (const CloudClientException &e) {
        EXPECT_EQ(e.statusCode(), c.status);
        EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(e.toString(), QStringLiteral("CloudClientException: %1, statusCode = %2")
                                    .arg(QString::fromUtf8(c.message).trimmed()).arg(c.status));
    }
}

INSTANTIATE_TEST_SUITE_P(Client, StatusMapping, testing::Values(
    StatusCase{400, "", "Bad request"},
    StatusCase{400, "missing userInfo", "Bad request: missing userInfo"},
    StatusCase{401, R"({"className":"ZoltResponse","data":{"code":200}})", "Unauthorized"},
    StatusCase{401, R"({"className":"Nonsense","data":1})", "Unauthorized"},
    StatusCase{403, "", "Forbidden"},
    StatusCase{404, "gone", "Not found"},
    StatusCase{500, "{}", "Internal server error"},
    StatusCase{418, "teapot", "Unknown error, data: teapot"}));

TEST_F(ClientTest, RedirectsAreNotFollowedWithTheKey)
{
    keys->put(QStringLiteral("1:k"));
    bool reached = false;
    server.on("zoltUser", "getUserInfo", [&](const auto &) {
        FakeCloudServer::Answer answer;
        answer.status = 302;
        answer.body = "";
        answer.location = server.baseUrl().toUtf8() + "elsewhere";
        return answer;
    });
    server.on("elsewhere", "getUserInfo", [&](const auto &) {
        reached = true;
        return FakeCloudServer::json(nullptr);
    });
    try {
        wait(client.zoltUser.getUserInfo());
        FAIL() << "no error";
    } catch (const CloudClientException &e) {
        EXPECT_EQ(e.statusCode(), 302);
    }
    EXPECT_FALSE(reached);
    EXPECT_EQ(server.calls.size(), 1);
}

TEST_F(ClientTest, NoAnswerInTimeFails)
{
    client.setRequestTimeout(std::chrono::milliseconds(300));
    server.on("zoltUser", "getUserInfo", [](const auto &) {
        FakeCloudServer::Answer answer;
        answer.hold = true;
        return answer;
    });
    EXPECT_THROW(wait(client.zoltUser.getUserInfo()), CloudTimeoutException);
    EXPECT_EQ(client.requestTimeout(), std::chrono::milliseconds(300));
    EXPECT_EQ(Client(server.baseUrl(), keys).requestTimeout(), std::chrono::milliseconds(20000));
}

TEST_F(ClientTest, UnreachableServerFails)
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    Client offline(QStringLiteral("http://127.0.0.1:%1/").arg(port), keys);
    try {
        wait(offline.zoltUser.getUserInfo());
        FAIL() << "no error";
    } catch (const CloudClientException &e) {
        EXPECT_EQ(e.statusCode(), 0);
    }
}

} // namespace

namespace {

TEST_F(ClientTest, ACallOutlivesItsClient)
{
    server.on("zoltUser", "getUserInfo", [](const auto &) { return FakeCloudServer::json(nullptr); });
    auto doomed = std::make_unique<Client>(server.baseUrl(), keys);
    auto task = doomed->zoltUser.getUserInfo();
    doomed.reset();
    EXPECT_FALSE(wait(std::move(task)).has_value());
}

} // namespace

namespace {

struct WireCase
{
    const char *group;
    const char *method;
    std::function<QCoro::Task<void>(Client &)> call;
    const char *answer;
    const char *body;
};

template<typename T>
QCoro::Task<void> discard(QCoro::Task<T> task)
{
    co_await std::move(task);
}

const ZoltNoteShare kShare{.uuid = UuidValue(QStringLiteral("11111111-2222-4333-8444-555555555555")),
                           .noteId = UuidValue(QStringLiteral("6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"))};

class WireNames : public ClientTest, public testing::WithParamInterface<WireCase> {};

TEST_P(WireNames, ArgumentsAndMethodOnTheWire)
{
    const WireCase c = GetParam();
    server.on(c.group, c.method, [c](const auto &) { return FakeCloudServer::json(Json::parse(c.answer)); });
    wait(c.call(client));
    ASSERT_EQ(server.calls.size(), 1);
    EXPECT_EQ(server.calls[0].group, QString::fromLatin1(c.group));
    EXPECT_EQ(server.calls[0].body.dump(), c.body);
}

const char *kOk = R"({"code":200})";

INSTANTIATE_TEST_SUITE_P(Client, WireNames, testing::Values(
    WireCase{"zoltNoteShare", "checkPassword", [](Client &c) { return discard(c.zoltNoteShare.checkPassword("u", "p")); },
             "true", R"({"uuid":"u","pwd":"p","method":"checkPassword"})"},
    WireCase{"zoltNoteShare", "isPublic", [](Client &c) { return discard(c.zoltNoteShare.isPublic("u")); },
             "null", R"({"uuid":"u","method":"isPublic"})"},
    WireCase{"zoltNoteShare", "queryShare", [](Client &c) { return discard(c.zoltNoteShare.queryShare("u")); },
             "null", R"({"uuid":"u","method":"queryShare"})"},
    WireCase{"zoltNoteShare", "updateShare", [](Client &c) { return discard(c.zoltNoteShare.updateShare(kShare)); },
             kOk, R"({"share":{"uuid":"11111111-2222-4333-8444-555555555555","noteId":"6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b","isPublic":false,"readCount":0,"deleted":false},"method":"updateShare"})"},
    WireCase{"zoltNoteShare", "deleteShare", [](Client &c) { return discard(c.zoltNoteShare.deleteShare({"a", "b"})); },
             kOk, R"({"uuidList":["a","b"],"method":"deleteShare"})"},
    WireCase{"zoltUser", "updateUserInfo", [](Client &c) {
                 return discard(c.zoltUser.updateUserInfo(ZoltUserInfo{
                     .uuid = UuidValue(QStringLiteral("11111111-2222-4333-8444-555555555555")), .userId = 3})); },
             kOk, R"({"userInfo":{"uuid":"11111111-2222-4333-8444-555555555555","userId":3,"deleted":false},"method":"updateUserInfo"})"},
    WireCase{"zoltFile", "queryFileInfo", [](Client &c) { return discard(c.zoltFile.queryFileInfo("f1")); },
             "null", R"({"fileId":"f1","method":"queryFileInfo"})"},
    WireCase{"zoltbakStorage", "createFolder", [](Client &c) { return discard(c.zoltbakStorage.createFolder("tavrio_test")); },
             kOk, R"({"path":"tavrio_test","method":"createFolder"})"},
    WireCase{"zoltbakStorage", "deleteFolder", [](Client &c) { return discard(c.zoltbakStorage.deleteFolder("tavrio_test")); },
             kOk, R"({"path":"tavrio_test","method":"deleteFolder"})"},
    WireCase{"zoltbakStorage", "deleteFile", [](Client &c) { return discard(c.zoltbakStorage.deleteFile("a/b.gz")); },
             kOk, R"({"remotePath":"a/b.gz","method":"deleteFile"})"},
    WireCase{"unifiedQuery", "queryPage", [](Client &c) { return discard(c.unifiedQuery.queryPage("note", 2, 500)); },
             kOk, R"({"dataType":"note","page":2,"pageSize":500,"method":"queryPage"})"}),
    [](const auto &info) { return std::string(info.param.method); });

} // namespace
