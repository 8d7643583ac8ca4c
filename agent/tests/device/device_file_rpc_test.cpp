#include "agent/src/agent/rpc/agent_rpc_methods.h"
#include "agent/src/agent/tool/builtin/read_size_limit.h"
#include "agent/src/device/device_services.h"
#include "agent/src/device/impl/device_rpc_handler.h"
#include "agent/src/device/impl/file_transfer_token_manager.h"
#include "agent/src/entity/binary_chunk_frame.h"
#include "agent/src/rpc/rpc_stream.h"
#include "agent/tests/lan/lan_test_support.h"

#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

namespace agent {
namespace {

using base::Json;
namespace m = agent_rpc_method;

class NoAgents final : public LocalAgentSource
{
public:
    QCoro::Task<AgentImpl *> ensureLocalAgentForRpc(QString) override
    {
        throw base::Error(QStringLiteral("no agents here"));
        co_return nullptr;
    }
    AgentImpl *getLocalAgent(const QString &) const override { return nullptr; }
    int localAgentCount() const override { return 0; }
};

class RecordingChannel final : public BinaryChannel
{
public:
    bool connected = true;
    std::vector<BinaryChunkEvent> frames;
    bool isConnected() const override { return connected; }
    void sendBinaryMessage(const QByteArray &frame) override { frames.push_back(*decodeBinaryFrame(frame)); }
};

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A device whose skills folder and one shared folder are reachable, with a
// private folder beside them that is not.
class DeviceFileRpcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FileTransferTokenManager::resetForTesting();
        skills = home.file(QStringLiteral("skills"));
        shared = home.file(QStringLiteral("shared"));
        secret = home.file(QStringLiteral("private"));
        for (const QString &dir : {skills, shared, secret})
            QDir().mkpath(dir);
        handler = std::make_unique<DeviceRpcHandler>(DeviceServices::of(QStringLiteral("dev-b")), agents, skills);
        handler->fileRoots().addFolder(shared);
        handler->setBinaryChannel(&channel);
        for (auto &[name, h] : handler->fileMethods())
            methods[name] = h;
    }

    void TearDown() override { FileTransferTokenManager::resetForTesting(); }

    Json call(const QString &method, Json params) { return base::test::wait(methods.at(method)(std::move(params))); }
    static std::string s(const QString &text) { return text.toStdString(); }

    base::test::TempHome home;
    QString skills, shared, secret;
    NoAgents agents;
    RecordingChannel channel;
    std::unique_ptr<DeviceRpcHandler> handler;
    std::map<QString, DeviceRpcHandler::Handler> methods;
};

TEST_F(DeviceFileRpcTest, WholeFileReadsStopAtTheToolReadLimit)
{
    const QString atLimit = shared + QStringLiteral("/at.bin");
    const QString over = shared + QStringLiteral("/over.bin");
    writeBytes(atLimit, QByteArray(kToolReadMaxBytes, 'a'));
    writeBytes(over, QByteArray(kToolReadMaxBytes + 1, 'b'));

    const Json whole = call(m::readFile, Json{{"path", s(atLimit)}});
    EXPECT_TRUE(whole["success"].get<bool>());
    EXPECT_EQ(whole["length"], 204800);
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(whole["contentBase64"])).size(), 204800);
    EXPECT_FALSE(whole["truncated"].get<bool>());

    const Json tooBig = call(m::readFile, Json{{"path", s(over)}});
    EXPECT_FALSE(tooBig["success"].get<bool>());
    EXPECT_EQ(tooBig["error"], "文件过大: 200.0 KB，超过限制: 200.0 KB");
    EXPECT_EQ(tooBig["fileSize"], 204801);
    EXPECT_FALSE(tooBig.contains("contentBase64"));
}

TEST_F(DeviceFileRpcTest, RangeReadsClampToTheFile)
{
    const QString file = shared + QStringLiteral("/hundred.bin");
    QByteArray bytes;
    for (int i = 0; i < 100; ++i)
        bytes.append(char('0' + i % 10));
    writeBytes(file, bytes);
    struct Case
    {
        Json range;
        qint64 offset, length;
        bool truncated;
    };
    const Case cases[] = {
        {Json{{"offset", 90}, {"limit", 50}}, 90, 10, false},
        {Json{{"offset", 150}}, 100, 0, false},
        {Json{{"limit", 10}}, 0, 10, true},
        {Json{{"offset", -5}, {"limit", 3}}, 0, 3, true},
    };
    for (const Case &c : cases) {
        Json params = c.range;
        params["path"] = s(file);
        const Json r = call(m::readFile, params);
        SCOPED_TRACE(c.range.dump());
        EXPECT_TRUE(r["success"].get<bool>());
        EXPECT_EQ(r["offset"], c.offset);
        EXPECT_EQ(r["length"], c.length);
        EXPECT_EQ(r["truncated"], c.truncated);
        EXPECT_EQ(r["fileSize"], 100);
        EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(r["contentBase64"])), bytes.mid(c.offset, c.length));
    }
}

TEST_F(DeviceFileRpcTest, FileSizesReadAsTheAnswersWriteThem)
{
    const std::pair<qint64, const char *> cases[] = {
        {1023, "1023 B"}, {1024, "1.0 KB"}, {1048575, "1024.0 KB"}, {1048576, "1.0 MB"}, {1073741824, "1.0 GB"},
        {1536, "1.5 KB"},
    };
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(DeviceRpcHandler::formatFileSize(bytes), QString::fromUtf8(text)) << bytes;
}

TEST_F(DeviceFileRpcTest, WritesAppendReplaceAndCreateParents)
{
    const QString file = shared + QStringLiteral("/new/deeper/notes.txt");
    auto write = [&](const QByteArray &data, bool append) {
        return call(m::writeFile, Json{{"path", s(file)}, {"contentBase64", data.toBase64().toStdString()}, {"append", append}});
    };
    EXPECT_EQ(write("one", false)["bytesWritten"], 3);
    EXPECT_EQ(readBytes(file), "one");
    EXPECT_TRUE(write("two", true)["success"].get<bool>());
    EXPECT_EQ(readBytes(file), "onetwo");
    write("three", false);
    EXPECT_EQ(readBytes(file), "three");
    const Json bad = call(m::writeFile, Json{{"path", s(file)}, {"contentBase64", "@@not base64@@"}});
    EXPECT_FALSE(bad["success"].get<bool>());
    EXPECT_TRUE(QString::fromStdString(bad["error"]).startsWith(QStringLiteral("写入文件失败: ")));
    EXPECT_EQ(readBytes(file), "three");
}

TEST_F(DeviceFileRpcTest, ListingPutsFoldersFirstThenNamesCaseBlind)
{
    writeBytes(shared + QStringLiteral("/b.txt"), "b");
    writeBytes(shared + QStringLiteral("/a.txt"), "a");
    QDir().mkpath(shared + QStringLiteral("/A"));
    const Json r = call(m::listDirectory, Json{{"path", s(shared)}});
    ASSERT_EQ(r["items"].size(), 3u);
    EXPECT_EQ(r["items"][0]["name"], "A");
    EXPECT_TRUE(r["items"][0]["isDirectory"].get<bool>());
    EXPECT_EQ(r["items"][1]["name"], "a.txt");
    EXPECT_EQ(r["items"][2]["name"], "b.txt");
    EXPECT_EQ(r["items"][2]["size"], 1);
    EXPECT_EQ(r["items"][2]["path"], s(shared + QStringLiteral("/b.txt")));

    const Json onFile = call(m::listDirectory, Json{{"path", s(shared + QStringLiteral("/a.txt"))}});
    EXPECT_TRUE(onFile["items"].empty());
    EXPECT_EQ(onFile["error"], "目录不存在");
}

// "/" is where the explorers start; shared nowhere, it lists the roots, and
// nothing else about it opens up.
TEST_F(DeviceFileRpcTest, TheTopLevelListsTheRootsThatExistAndStaysClosedItself)
{
    const QString work = home.file(QStringLiteral("work/shared"));
    QDir().mkpath(work);
    handler->fileRoots().setWorkFolders({work, home.file(QStringLiteral("gone")), shared});
    const Json top = call(m::listDirectory, Json{{"path", "/"}});
    EXPECT_FALSE(top.contains("error")) << top.dump();
    std::vector<std::pair<std::string, std::string>> listed;
    for (const Json &item : top["items"]) {
        EXPECT_TRUE(item["isDirectory"].get<bool>());
        listed.emplace_back(item["name"], item["path"]);
    }
    // The skills folder goes by its label, two roots named "shared" by their
    // whole paths; a missing one is left out.
    const std::vector<std::pair<std::string, std::string>> expected{
        {s(QDir::cleanPath(shared)), s(QDir::cleanPath(shared))},
        {s(QDir::cleanPath(work)), s(QDir::cleanPath(work))},
        {"技能", s(QDir::cleanPath(skills))},
    };
    auto sorted = listed;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, expected);
    // Each entry opens as the folder it names.
    for (const auto &[name, path] : listed)
        EXPECT_FALSE(call(m::listDirectory, Json{{"path", path}}).contains("error")) << path;

    const QString refusal = QStringLiteral("无权访问该路径: ");
    EXPECT_TRUE(QString::fromStdString(call(m::getFileInfo, Json{{"path", "/"}})["error"]).startsWith(refusal));
    const Json written = call(m::writeFile, Json{{"path", "/top.txt"}, {"contentBase64", "eA=="}});
    EXPECT_FALSE(written["success"].get<bool>());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/top.txt")));
    EXPECT_FALSE(call(m::createDirectory, Json{{"path", "/made"}})["success"].get<bool>());
    EXPECT_TRUE(QString::fromStdString(call(m::listDirectory, Json{{"path", "/etc"}})["error"]).startsWith(refusal));
}

TEST_F(DeviceFileRpcTest, DeleteRenameAndInfoInsideARoot)
{
    writeBytes(shared + QStringLiteral("/dir/inner.txt"), "x");
    writeBytes(shared + QStringLiteral("/old.txt"), "1234");
    const Json info = call(m::getFileInfo, Json{{"path", s(shared + QStringLiteral("/old.txt"))}});
    EXPECT_TRUE(info["exists"].get<bool>());
    EXPECT_EQ(info["name"], "old.txt");
    EXPECT_EQ(info["size"], 4);
    EXPECT_FALSE(QString::fromStdString(info["modified"]).endsWith(u'Z'));

    EXPECT_TRUE(call(m::renameFile, Json{{"oldPath", s(shared + QStringLiteral("/old.txt"))},
                                         {"newPath", s(shared + QStringLiteral("/new.txt"))}})["success"]
                    .get<bool>());
    EXPECT_EQ(readBytes(shared + QStringLiteral("/new.txt")), "1234");
    EXPECT_TRUE(call(m::deleteFile, Json{{"path", s(shared + QStringLiteral("/dir"))}})["success"].get<bool>());
    EXPECT_FALSE(QFileInfo::exists(shared + QStringLiteral("/dir")));
    const Json missing = call(m::deleteFile, Json{{"path", s(shared + QStringLiteral("/dir"))}});
    EXPECT_EQ(missing["error"], "路径不存在");
    EXPECT_FALSE(call(m::getFileInfo, Json{{"path", s(shared + QStringLiteral("/dir"))}})["exists"].get<bool>());
    const Json check = call(m::checkPathExists, Json{{"path", s(skills)}});
    EXPECT_TRUE(check["exists"].get<bool>());
    EXPECT_TRUE(check["isDirectory"].get<bool>());
}

TEST_F(DeviceFileRpcTest, PathsOutsideTheRootsAreRefusedAndLeftUntouched)
{
    const QString privateFile = secret + QStringLiteral("/key.txt");
    writeBytes(privateFile, "secret");
    // A link planted inside a root still points outside it.
    ASSERT_TRUE(QFile::link(privateFile, shared + QStringLiteral("/link.txt")));
    ASSERT_TRUE(QFile::link(secret, shared + QStringLiteral("/linkdir")));
    ASSERT_TRUE(QFile::link(secret + QStringLiteral("/planted.txt"), shared + QStringLiteral("/dangling.txt")));
    const QString escapes[] = {
        privateFile,
        shared + QStringLiteral("/../private/key.txt"),
        shared + QStringLiteral("/link.txt"),
        shared + QStringLiteral("/linkdir/key.txt"),
        shared + QStringLiteral("/dangling.txt"),
        QStringLiteral("private/key.txt"),
        QStringLiteral("/etc/passwd"),
    };
    const QString refusal = QStringLiteral("无权访问该路径: ");
    for (const QString &path : escapes) {
        SCOPED_TRACE(path.toStdString());
        const std::string p = s(path);
        struct Probe
        {
            QString method;
            Json params;
            const char *flag;
        };
        const Probe probes[] = {
            {m::readFile, Json{{"path", p}}, "success"},
            {m::writeFile, Json{{"path", p}, {"contentBase64", QByteArray("pwned").toBase64().toStdString()}}, "success"},
            {m::deleteFile, Json{{"path", p}}, "success"},
            {m::renameFile, Json{{"oldPath", p}, {"newPath", s(shared + QStringLiteral("/stolen.txt"))}}, "success"},
            {m::renameFile, Json{{"oldPath", s(shared + QStringLiteral("/x"))}, {"newPath", p}}, "success"},
            {m::getFileInfo, Json{{"path", p}}, "exists"},
            {m::checkPathExists, Json{{"path", p}}, "exists"},
            {m::downloadFile, Json{{"path", p}}, "success"},
            {m::uploadFile, Json{{"path", p}}, "success"},
            {m::createDirectory, Json{{"path", p + "/made"}}, "success"},
        };
        for (const Probe &probe : probes) {
            const Json r = call(probe.method, probe.params);
            EXPECT_FALSE(r[probe.flag].get<bool>()) << probe.method.toStdString();
            EXPECT_TRUE(QString::fromStdString(r["error"]).startsWith(refusal)) << probe.method.toStdString();
        }
        const Json listed = call(m::listDirectory, Json{{"path", s(QFileInfo(path).path())}});
        if (!QFileInfo(path).path().startsWith(shared) || path.contains(QStringLiteral("linkdir")))
            EXPECT_TRUE(QString::fromStdString(listed.value("error", std::string())).startsWith(refusal));
        EXPECT_THROW(handler->readFileStream(Json{{"path", p}}), base::Error);
    }
    EXPECT_EQ(readBytes(privateFile), "secret");
    EXPECT_FALSE(QFileInfo::exists(shared + QStringLiteral("/stolen.txt")));
    EXPECT_FALSE(QFileInfo::exists(secret + QStringLiteral("/planted.txt")));
    EXPECT_EQ(FileTransferTokenManager::size(), 0);
    // Changing a root itself is refused; reading it is not.
    EXPECT_FALSE(call(m::deleteFile, Json{{"path", s(shared)}})["success"].get<bool>());
    EXPECT_TRUE(QFileInfo(shared).isDir());
}

TEST_F(DeviceFileRpcTest, AnAnnouncedFileIsReachableAloneAndOnlyItself)
{
    const QString announced = secret + QStringLiteral("/report.pdf");
    writeBytes(announced, "pdf");
    writeBytes(secret + QStringLiteral("/other.pdf"), "no");
    handler->fileRoots().addFile(announced);
    EXPECT_TRUE(call(m::readFile, Json{{"path", s(announced)}})["success"].get<bool>());
    const Json ticket = call(m::downloadFile, Json{{"path", s(announced)}});
    EXPECT_TRUE(ticket["success"].get<bool>());
    EXPECT_EQ(ticket["fileName"], "report.pdf");
    EXPECT_EQ(ticket["expiresIn"], 300);
    EXPECT_FALSE(call(m::readFile, Json{{"path", s(secret + QStringLiteral("/other.pdf"))}})["success"].get<bool>());
    EXPECT_FALSE(call(m::listDirectory, Json{{"path", s(secret)}})["items"].size());
}

TEST_F(DeviceFileRpcTest, StreamSendsOneFramePerChunkThenTheDoneEvent)
{
    const QString file = shared + QStringLiteral("/big.bin");
    QByteArray bytes(150000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 31 % 251);
    writeBytes(file, bytes);

    auto stream = handler->readFileStream(Json{{"path", s(file)}, {"_requestId", "req-1"}, {"_fromDeviceId", "dev-a"}});
    int chunks = 0;
    std::optional<Json> done;
    stream->listen([&](const RpcStreamEvent &event) {
        if (event.isDone)
            done = event.result;
        else
            ++chunks;
    });
    ASSERT_TRUE(test::waitUntil([&] { return done.has_value(); }, 5000));
    ASSERT_EQ(channel.frames.size(), 3u);
    const int sizes[] = {65536, 65536, 18928};
    QByteArray joined;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(channel.frames[i].data.size(), sizes[i]);
        EXPECT_EQ(channel.frames[i].requestId, QStringLiteral("req-1"));
        EXPECT_EQ(channel.frames[i].isLast, i == 2);
        joined += channel.frames[i].data;
    }
    EXPECT_EQ(joined, bytes);
    EXPECT_EQ(chunks, 3);
    EXPECT_EQ((*done)["fileSize"], 150000);
    EXPECT_EQ((*done)["fileName"], "big.bin");
}

TEST_F(DeviceFileRpcTest, EmptyFileStreamsNoFrameAndADisconnectedLinkFailsFirst)
{
    const QString file = shared + QStringLiteral("/empty.bin");
    writeBytes(file, {});
    auto stream = handler->readFileStream(Json{{"path", s(file)}});
    std::optional<Json> done;
    stream->listen([&](const RpcStreamEvent &event) {
        if (event.isDone)
            done = event.result;
    });
    ASSERT_TRUE(test::waitUntil([&] { return done.has_value(); }, 5000));
    EXPECT_EQ((*done)["fileSize"], 0);
    EXPECT_TRUE(channel.frames.empty());

    channel.connected = false;
    try {
        handler->readFileStream(Json{{"path", s(file)}});
        ADD_FAILURE() << "no failure";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("LanClient 未连接，无法发送二进制数据"));
    }
    try {
        handler->readFileStream(Json{{"path", s(shared + QStringLiteral("/none.bin"))}});
        ADD_FAILURE() << "no failure";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("文件不存在: ") + shared + QStringLiteral("/none.bin"));
    }
}

} // namespace
} // namespace agent

namespace agent {
namespace {

TEST_F(DeviceFileRpcTest, ASkillFolderIsPackedOnlyFromInsideTheRootsAndItsArchiveAloneBecomesReadable)
{
    writeBytes(skills + QStringLiteral("/demo/SKILL.md"), "# demo");
    writeBytes(skills + QStringLiteral("/demo/ref/a.md"), "a");
    writeBytes(secret + QStringLiteral("/keys/SKILL.md"), "secret");
    // A relative name is found inside the skills folder, and the archive is named after the folder.
    const Json packed = call(m::packSkillFolder, Json{{"folderPath", "demo"}});
    ASSERT_TRUE(packed["success"].get<bool>()) << packed.dump();
    const QString zip = QString::fromStdString(packed["zipFilePath"].get<std::string>());
    EXPECT_EQ(QFileInfo(zip).fileName(), QStringLiteral("demo.zip"));
    EXPECT_TRUE(QFileInfo(zip).dir().dirName().startsWith(QStringLiteral("skill_pack_")));
    EXPECT_EQ(packed["zipSize"], QFileInfo(zip).size());
    EXPECT_EQ(packed["folderName"], "demo");
    EXPECT_EQ(packed["skillId"], "");
    EXPECT_EQ(packed["sha256"].get<std::string>().size(), 64u);
    EXPECT_TRUE(handler->fileRoots().allows(zip));
    EXPECT_FALSE(handler->fileRoots().allows(QFileInfo(zip).absolutePath() + QStringLiteral("/other.zip")));
    // A skill id names the archive, and cannot lead it out of its folder.
    const Json named = call(m::packSkillFolder, Json{{"folderPath", s(skills + QStringLiteral("/demo"))}, {"skillId", "../s1"}});
    ASSERT_TRUE(named["success"].get<bool>()) << named.dump();
    EXPECT_EQ(QFileInfo(QString::fromStdString(named["zipFilePath"].get<std::string>())).fileName(), QStringLiteral("s1.zip"));
    for (const QString &outside : QStringList{secret + QStringLiteral("/keys"), QStringLiteral("../private/keys"), QStringLiteral("missing")}) {
        const Json refused = call(m::packSkillFolder, Json{{"folderPath", s(outside)}});
        EXPECT_FALSE(refused["success"].get<bool>()) << outside.toStdString();
        EXPECT_EQ(refused["error"], s(QStringLiteral("文件夹不存在: ") + outside));
    }
    for (const QString &path : QStringList{zip, QString::fromStdString(named["zipFilePath"].get<std::string>())})
        QDir(QFileInfo(path).absolutePath()).removeRecursively();
}

} // namespace
} // namespace agent
