/*
 * Gives the assistant's function tools huge files, folders, command output or arguments, and
 * checks answer size, resident memory growth and the longest stall of the event loop. The fixture
 * resets the process-wide services, sets up one space in a temporary home and installs a
 * permission checker that raises no request. One test calls the catalogue's functions directly.
 * The other lets a scripted model server ask for a read through the chat service, then rebuilds
 * that service and loads the stored session. Big inputs are created on first use, so a test pays
 * only for those it needs.
 */
#include "app/service/ai/ai_config_service.h"
#include "app/service/ai/chat_functions.h"
#include "app/service/ai/chat_service_impl.h"
#include "app/service/ai/context_service.h"
#include "app/service/ai/function_executor.h"
#include "app/service/ai/permission_service.h"
#include "app/service/ai/retry_helper.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/tests/service/ai/llm_transcripts.h"
#include "base/console.h"
#include "base/testing/resident_memory.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "local_store/src/dao/ai_provider_config_dao.h"
#include "local_store/src/database/local_database.h"
#include "local_store/src/services/local_ai_chat_service.h"

#include "agent/src/agent/tool/tool_answer_bound.h"
#include "agent/tests/tool/loop_stall.h"

#include <QDir>
#include <QFile>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace tavrio;
using namespace tavrio::test;
using agent::test::FakeLlmServer;
using base::test::wait;

namespace {

// What one call may take on its way to its bounded answer; reading any of
// the sources below whole takes gigabytes.
constexpr qint64 kGrowthBound = qint64(256) << 20;
// Longest single stall of the event loop a test accepts. The comparison is strict, so 2000 ms
// itself fails.
constexpr qint64 kStallBoundMs = 2000;
// Length of each generated text argument: 2097152 characters.
constexpr qsizetype kHugeArgument = 2 * 1024 * 1024;

// Answers each check with an empty pointer, so there is no request object for a call to wait on.
class AllowAll final : public PermissionChecker
{
public:
    QCoro::Task<std::shared_ptr<PermissionRequest>> checkPermission(base::Json, QString, std::optional<QString>,
                                                                    QString) override
    {
        co_return std::shared_ptr<PermissionRequest>();
    }
};

// Writes copies of piece, cut to size - tail.size() bytes, and then tail, so the file has exactly
// size bytes as long as tail fits into it. piece must not be empty, or the block below would never
// fill. A failed ASSERT leaves only this function; the caller carries on.
void writeRepeated(const QString &path, const QByteArray &piece, qint64 size, const QByteArray &tail = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray block;
    // Growing a block of at least 1 MiB first keeps the number of writes low even for a one-byte
    // piece: a 64 MiB file takes 64 writes instead of millions.
    while (block.size() < (1 << 20))
        block += piece;
    for (qint64 written = 0; written < size - tail.size();) {
        // The last write is shortened to leave room for the tail. With 67108864 bytes and a
        // 17-byte tail, 63 full blocks are followed by one of 1048559 bytes.
        const qint64 n = std::min<qint64>(block.size(), size - tail.size() - written);
        ASSERT_EQ(file.write(block.constData(), n), n);
        written += n;
    }
    file.write(tail);
}

// The AI assistant's function tools, every one the chat offers, on a space of
// its own and real files.
class HugeFunctionResultsTest : public ::testing::Test
{
protected:
    struct Row
    {
        // A callable rather than a value, so that a row's file or folder is built only when the
        // test reaches that function.
        std::function<base::Json(HugeFunctionResultsTest &)> arguments;
        QString says; // what the answer says it left out
    };

    // The resets come before init so that nothing from an earlier test is carried over, and the
    // space is added before it is made current.
    void SetUp() override
    {
        base::setConsoleSinkForTesting([](const QString &) {});
        // Retries resume at once, so back-off delays cost the tests no real time.
        RetryHelper::setSleepForTesting([](int) -> QCoro::Task<void> { co_return; });
        ConfigServiceImpl::resetForTesting();
        local_store::LocalDatabase::resetForTesting();
        local_store::AIProviderConfigDao::resetForTesting();
        local_store::LocalAIChatService::resetForTesting();
        AIConfigService::resetForTesting();
        ContextService::resetForTesting();
        PermissionService::resetForTesting();
        ChatFunctions::clearForTesting();
        wait(ConfigServiceImpl::instance().init(home.file("config")));
        SpaceConfig s;
        s.uuid = "sp";
        s.storagePath = home.file("space");
        wait(SpaceConfigService::instance().addConfig(s));
        wait(SpaceConfigService::instance().updateCurrentSpace("sp"));
        ChatFunctions::install();
        // The executor keeps the address of a fixture member, so TearDown has to withdraw it
        // before the fixture is destroyed.
        FunctionExecutor::setChecker(&allow);
    }
    void TearDown() override
    {
        // The chat service goes first because it works on the services reset below.
        service.reset();
        // Pool workers may still be busy with files or services, so they finish before anything
        // under them is taken away.
        QThreadPool::globalInstance()->waitForDone();
        FunctionExecutor::setChecker(nullptr);
        ChatFunctions::clearForTesting();
        PermissionService::resetForTesting();
        AIConfigService::resetForTesting();
        local_store::AIProviderConfigDao::resetForTesting();
        local_store::LocalAIChatService::resetForTesting();
        // The close runs to its end before the database instance is reset.
        wait(local_store::LocalDatabase::close());
        local_store::LocalDatabase::resetForTesting();
        ContextService::resetForTesting();
        ConfigServiceImpl::resetForTesting();
        RetryHelper::setSleepForTesting({});
        base::setConsoleSinkForTesting({});
    }

    QString file(const QString &name) const { return home.file(QStringLiteral("files/") + name); }
    // Gets its 1073741824 bytes by resizing an empty file, so no data is written; the content
    // reads as zero bytes. An existing file is reused, which makes later calls cheap.
    QString gibibyteFile()
    {
        const QString path = file(QStringLiteral("sparse.txt"));
        if (!QFileInfo::exists(path)) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile sparse(path);
            EXPECT_TRUE(sparse.open(QIODevice::WriteOnly) && sparse.resize(qint64(1) << 30));
        }
        return path;
    }
    // 64 MiB without a line break, with the only match in the last 17 bytes, so a search cannot
    // stop early and the matching line is the whole file.
    QString oneLineFile()
    {
        const QString path = file(QStringLiteral("one-line.txt"));
        if (!QFileInfo::exists(path))
            writeRepeated(path, "a", qint64(64) << 20, "NEEDLE at the end");
        return path;
    }
    // Creates 1500 empty files whose names are 205 characters long, about 300000 characters of
    // names in total. An existing folder counts as complete and is not refilled.
    QString wideFolder()
    {
        const QString path = file(QStringLiteral("wide"));
        if (!QFileInfo::exists(path)) {
            QDir().mkpath(path);
            for (int i = 0; i < 1500; ++i) {
                // The number is padded to four digits, so 7 gives "0007-" and each name is unique.
                QFile f(path + QStringLiteral("/%1-").arg(i, 4, 10, QLatin1Char('0')) + QString(200, u'n'));
                EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            }
        }
        return path;
    }

    // The rows with a huge source of their own; every other function of the
    // catalogue gets a huge value in each of its text parameters.
    std::map<QString, Row> sources()
    {
        const auto text = [](const QString &p) { return p.toStdString(); };
        // The expected fragments carry the full size of the source: 1073741824 bytes, 67108864
        // characters, 1500 entries. Those for read_file and grep break off just before the amount
        // that was kept, so the test does not fix that amount.
        return {
            {"read_file",
             {[=](auto &t) {
            return base::Json{{"path", text(t.gibibyteFile())}};
              },
              QStringLiteral("文件过大（1073741824 字节），只读取了最后 ")}},
            {"grep",
             {[=](auto &t) {
            return base::Json{{"pattern", "NEEDLE"}, {"path", text(t.oneLineFile())}};
              },
              QStringLiteral("…[该行共 67108864 个字符，只显示了第 ")}},
            {"list_files",
             {[=](auto &t) {
            return base::Json{{"path", text(t.wideFolder())}};
              },
              QStringLiteral("文件数量过多 (1500 项)，仅显示统计信息")}},
            {"bash",
             {[](auto &) {
            // Turns 67108864 zero bytes into as many x characters on standard output, again
            // without a line break. The doubled backslash reaches the shell as a single one.
            return base::Json{{"command", "head -c 67108864 /dev/zero | tr '\\0' x"}};
              },
              QStringLiteral("\"truncated\":true")}},
            };
    }

    // Builds arguments from the function's parameter schema. A definition without properties gets
    // an empty object, and a parameter whose type is none of the four handled here, such as an
    // array, is left out.
    base::Json hugeArguments(const FunctionDefinition &definition) const
    {
        base::Json args = base::Json::object();
        const std::string huge(kHugeArgument, 'x');
        if (!definition.parameters.contains("properties"))
            return args;
        for (const auto &[key, property] : definition.parameters["properties"].items()) {
            // A property that states no type is treated as a string.
            const std::string type = property.value("type", std::string("string"));
            // A path stays inside the test's own folder, however long.
            if (type == "string" && (key == "path" || key == "workingDir"))
                args[key] = file(QString()).toStdString() + huge;
            else if (type == "string")
                args[key] = huge;
            else if (type == "number" || type == "integer")
                args[key] = 2147483647;
            else if (type == "boolean")
                args[key] = true;
        }
        return args;
    }

    // Declared before the service, so it is destroyed after it and the files outlast their user.
    base::test::TempHome home;
    AllowAll allow;
    // Number of requests the scripted server has answered; it decides which reply comes next.
    int served = 0;
    std::unique_ptr<ChatServiceImpl> service;
};

// Every function the AI assistant can call, each with a huge source or a huge
// value in every text it takes: the answer stays within one bound (saying
// what it left out), memory stays bounded and the event loop never waits.
TEST_F(HugeFunctionResultsTest, EveryFunctionAnswersWithinOneBound)
{
    std::map<QString, Row> rows = sources();
    const QList<FunctionDefinition> catalogue = ChatFunctions::_allDefinitions();
    // An empty catalogue would let the loop below pass without testing anything.
    ASSERT_FALSE(catalogue.isEmpty());
    // A row whose name matches no function would be skipped silently, and the function it was
    // meant for would get generic arguments instead.
    for (const auto &entry : rows) {
        const QString &name = entry.first;
        EXPECT_TRUE(std::any_of(catalogue.begin(), catalogue.end(), [&](const auto &d) { return d.name == name; }))
            << name.toStdString() << " is no function of the catalogue";
    }
    for (const FunctionDefinition &definition : catalogue) {
        SCOPED_TRACE(definition.name.toStdString());
        const auto own = rows.find(definition.name);
        // The arguments, including files made for them, are built before the two meters start, so
        // their cost is not charged to the call.
        const base::Json arguments = own != rows.end() ? own->second.arguments(*this) : hugeArguments(definition);

        base::test::PeakResident peak;
        agent::test::LoopStall stall;
        const FunctionResult result = wait(ChatFunctions::executeFunction(definition.name, arguments, std::nullopt,
                                                                          std::nullopt, QStringLiteral("sp")),
                                           std::chrono::seconds(120));
        // Both readings are taken before the result is dumped, so the test's own serialising does
        // not count.
        const qint64 longest = stall.longestMs();
        const qint64 growth = peak.growth();
        const std::string answer = result.toJson().dump();
        // The size is that of the whole dumped result in UTF-8 bytes, hence the extra 4096 above
        // the tool bound.
        EXPECT_LE(qsizetype(answer.size()), agent::kToolAnswerMaxChars + 4096);
        EXPECT_LT(growth, kGrowthBound);
        EXPECT_LT(longest, kStallBoundMs);
        // Only functions with their own source have a known notice to look for. On failure at most
        // the first and last 400 bytes are printed, to keep the log readable.
        if (own != rows.end())
            EXPECT_TRUE(QString::fromStdString(answer).contains(own->second.says))
                << answer.substr(0, 400) << " … " << answer.substr(answer.size() > 400 ? answer.size() - 400 : 0);
    }
}

// The assistant's own chat: the model asks read_file of a 1 GiB file; the
// stored row holds the bounded answer, and the chat reads it back after a restart.
TEST_F(HugeFunctionResultsTest, AHugeReadIsStoredBoundedAndReadsBackAfterARestart)
{
    // The first request is answered with a tool call and later ones with plain text, which ends
    // the exchange.
    FakeLlmServer server([this](const FakeLlmServer::Request &) {
        if (served++ == 0) {
            const base::Json args{{"path", gibibyteFile().toStdString()}};
            // The arguments travel as JSON text inside a JSON string, so they are dumped
            // separately.
            const base::Json call{{"index", 0},
                                  {"id", "call_1"},
                                  {"type", "function"},
                                  {"function", {{"name", "read_file"}, {"arguments", args.dump()}}}};
            // The inner braces make an array holding the one call.
            const base::Json chunk{{"tool_calls", {call}}};
            return Reply{200, FakeLlmServer::sse({oaChunk(QByteArray::fromStdString(chunk.dump())),
                                                  oaChunk("{}", "tool_calls"), "[DONE]"})};
        }
        return oaText("读完了");
    });
    AIConfigInfo config;
    config.uuid = QStringLiteral("cfg");
    config.name = QStringLiteral("测试");
    config.type = AIProviderType::openai;
    config.apiKey = QStringLiteral("sk-test");
    config.baseUrl = server.baseUrl();
    config.model = QStringLiteral("m1");
    config.isSelected = true;
    wait(AIConfigService::instance("sp").saveConfig(config));
    service = std::make_unique<ChatServiceImpl>(QStringLiteral("sp"));
    // Created ahead of the meters; the server's handler then finds the file in place.
    gibibyteFile();

    base::test::PeakResident peak;
    agent::test::LoopStall stall;
    wait(service->streamMessage(QStringLiteral("读一下这个大文件"), [](const StreamChatResponse &) { return true; }),
         std::chrono::seconds(120));
    EXPECT_LT(peak.growth(), kGrowthBound);
    EXPECT_LT(stall.longestMs(), kStallBoundMs);
    // One request for the question and one carrying the tool's result. A different count means the
    // tool call was not followed up exactly once.
    ASSERT_EQ(served, 2);
    const QString id = service->currentSession()->id;

    // Stands in for a restart: the chat service and the local chat service are dropped while the
    // database stays, so the session has to come from storage.
    service.reset();
    local_store::LocalAIChatService::resetForTesting();
    service = std::make_unique<ChatServiceImpl>(QStringLiteral("sp"));
    const auto session = wait(service->getSession(id));
    ASSERT_TRUE(session);
    std::optional<QString> stored;
    for (const ChatMessage &m : session->messages)
        if (m.type == ChatMessageType::functionResult)
            stored = m.functionResult;
    ASSERT_TRUE(stored);
    // Here the bare result is measured in QString characters, without a JSON wrapper, so the bound
    // applies with no extra.
    EXPECT_LE(stored->size(), agent::kToolAnswerMaxChars);
    EXPECT_TRUE(stored->contains(QStringLiteral("只读取了最后"))) << stored->left(300).toStdString();
    // If the session ends with an empty message, the text is expected in the one before it.
    EXPECT_EQ(session->messages.last().content.isEmpty() ? session->messages[session->messages.size() - 2].content
                                                         : session->messages.last().content,
              QStringLiteral("读完了"));
}

} // namespace
