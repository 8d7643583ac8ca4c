// One employee chat of 5,000 stored messages (a third of them tool calls and
// their results): the time of the chat controller's reload, with the list
// unchanged and with one new message each round, against the conversion of the
// same list alone in the same run. Median of the rounds; the controller reads
// this device's copy of the session from its agent database as the app does.

#include "app/service/employee_chat/agent_message_converter.h"
#include "app/service/employee_chat/chat_controller_base.h"

#include "agent/src/agent/client/agent_event_source.h"
#include "agent/src/agent/client/agent_proxy.h"
#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/service/message_store_service.h"

#include "base/console.h"
#include "base/testing/wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using base::Json;

namespace {

constexpr int kMessages = 5000;
// An odd number, so the median is one measured round: the 11th of 21 sorted values.
constexpr int kRounds = 21;
// The employee sits on dev-b while the message store below is that of dev-a, so the chat is read
// from dev-a's copy of another device's session.
const QString kDevice = QStringLiteral("dev-b");
const QString kEmployee = QStringLiteral("emp-1");

class BenchController final : public tavrio::ChatControllerBase
{
public:
    using ChatControllerBase::ChatControllerBase;
    // The console sink in main picks out the step timings by this text; the two have to change
    // together.
    QString perfLogTag() const override { return QStringLiteral("ChatPerf:Bench"); }
};

// Builds message i in a cycle of six: 0 and 4 are user questions, 1 a tool call, 2 its result, 3
// and 5 plain replies. The result depends on i alone, so the same index always gives the same
// message.
agent::AgentMessage message(int i)
{
    agent::AgentMessage m;
    m.id = QStringLiteral("m%1").arg(i);
    // Messages lie one second apart, so their order by time is their order by index.
    m.createdAt = base::DateTime::fromMs(1'773'316'800'000 + qint64(i) * 1000);
    m.status = QStringLiteral("completed");
    switch (i % 6) {
    case 0:
    case 4:
        m.role = QStringLiteral("user");
        m.content = QStringLiteral("第 %1 个问题：帮我看一下这个目录里的文件，再把结果整理一下").arg(i);
        break;
    case 1:
        m.role = QStringLiteral("assistant");
        m.toolCalls = QList<agent::ToolCall>{{QStringLiteral("c%1").arg(i), QStringLiteral("list_files"),
                                              Json{{"path", "/home/user/project"}, {"pattern", "*.cpp"}}}};
        break;
    case 2:
        m.role = QStringLiteral("tool");
        // Points back to the call just before: message 8 answers c7, which message 7 made. The
        // pairing holds only while the result directly follows its call.
        m.toolCallId = QStringLiteral("c%1").arg(i - 1);
        m.toolName = QStringLiteral("list_files");
        m.content = QStringLiteral(R"([{"name":"a.cpp","size":1200},{"name":"b.cpp","size":800}])");
        break;
    default:
        m.role = QStringLiteral("assistant");
        m.content = QStringLiteral("目录里有两个源文件，a.cpp 和 b.cpp，一共两千字节左右。第 %1 条回复。").arg(i);
    }
    return m;
}

// Takes a copy, so the caller's order is kept. The list must not be empty; with an even count this
// gives the upper of the two middle values.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The chat writes its step timings only when asked to.
    QLoggingCategory::setFilterRules(QStringLiteral("tavrio.ai.chatperf.debug=true"));
    // The controller's step timings of the last reload are kept for the report.
    static QStringList perfLines;
    // The getSessionMessages line is taken as the start of a reload: it clears the list and is
    // then its first entry. perfLines is static, so the lambda can use it without a capture.
    base::setConsoleSinkForTesting([](const QString &line) {
        if (line.contains(QLatin1String("ChatPerf:Bench"))) {
            if (line.contains(QLatin1String("getSessionMessages")))
                perfLines.clear();
            perfLines << line;
        }
    });
    QTemporaryDir home;
    // Set before the first service call, so that code reading it finds the temporary folder.
    qputenv("TAVRIO_HOME", home.path().toLocal8Bit());
    const QString db = home.filePath(QStringLiteral("db"));
    QDir().mkpath(db);
    base::test::wait(agent::DatabaseManager::getInstance("dev-a").initialize(db));

    agent::AgentEventSource events;
    // Stands in for the remote device: it answers every method at once with success, and with an
    // empty result except for the token usage. No network time enters the figures.
    auto invoke = [](QString method, Json) -> QCoro::Task<Json> {
        Json result = Json::object();
        if (method == QLatin1String("agentGetTokenUsage"))
            result = Json{{"sessionUsage", {{"totalTokens", 1}}}};
        co_return Json{{"success", true}, {"result", result}};
    };
    std::shared_ptr<agent::AgentProxy> remote(agent::AgentProxy::remote(kDevice, kEmployee, &events, invoke).release());
    agent::MessageStoreServiceImpl &store = agent::MessageStoreServiceImpl::getInstance("dev-a");
    agent::CachedAgentProxy proxy(kDevice, kEmployee, store, {}, remote);
    base::test::wait(proxy.initialize());

    QList<agent::AgentMessage> list;
    QList<agent::ChatMessage> rows;
    for (int i = 0; i < kMessages; ++i) {
        list << message(i);
        // The stored rows come from the same messages as `list`, so the conversion alone and the
        // reload work on equal content.
        agent::ChatMessage row = proxy._agentMessageToChatMessage(list.last());
        row.employeeId = kEmployee;
        row.deviceId = kDevice;
        rows << row;
    }
    base::test::wait(store.addMessages(kDevice, rows), std::chrono::minutes(5));

    std::vector<double> convertMs;
    for (int r = 0; r < kRounds; ++r) {
        // The yardstick for the ratios below: conversion of the list in memory, without the
        // database or the controller.
        QElapsedTimer t;
        t.start();
        const auto converted = tavrio::AgentMessageConverter::convert(list, {});
        convertMs.push_back(t.nsecsElapsed() / 1e6);
        if (converted.messages.isEmpty())
            return 1;
    }

    BenchController controller(kEmployee, QStringLiteral("s1"));
    controller.agentProxy = &proxy;
    // The first load is not timed, so the rounds below measure reloads of a chat that is already
    // filled.
    base::test::wait(controller.loadMessages());
    std::vector<double> unchangedMs, newMessageMs;
    for (int r = 0; r < kRounds; ++r) {
        QElapsedTimer t;
        t.start();
        base::test::wait(controller.loadMessages());
        unchangedMs.push_back(t.nsecsElapsed() / 1e6);
    }
    // A 1 ms timer notes the longest the event loop went without turning
    // while the reloads after a new message ran.
    double longestStallMs = 0;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestStallMs = std::max(longestStallMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    for (int r = 0; r < kRounds; ++r) {
        // 5,003 % 6 is 5 and each round adds 6, so every new message is a plain assistant reply,
        // never half of a tool pair. Its id is new and its time later than everything stored.
        agent::ChatMessage row = proxy._agentMessageToChatMessage(message(kMessages + r * 6 + 3));
        row.employeeId = kEmployee;
        row.deviceId = kDevice;
        base::test::wait(store.addMessage(kDevice, row));
        // Started after the row is stored, so the write does not count towards the reload.
        QElapsedTimer t;
        t.start();
        // Restarted for each round; otherwise the first tick would count the store write between
        // two rounds as a stall.
        sinceTick.start();
        tick.start();
        base::test::wait(controller.loadMessages());
        tick.stop();
        newMessageMs.push_back(t.nsecsElapsed() / 1e6);
    }
    // Medians keep one slow round from moving the result. The ratios divide by `convert`: 12 ms
    // against 4 ms prints as 3.00x.
    const double convert = median(convertMs);
    const double unchanged = median(unchangedMs);
    const double added = median(newMessageMs);
    std::printf("stored messages: %d, grouped: %lld groups\n", kMessages,
                static_cast<long long>(controller.groupedMessages.groups.size()));
    std::printf("convert alone:          %8.2f ms\n", convert);
    std::printf("reload, unchanged:      %8.2f ms  (%.2fx convert)\n", unchanged, unchanged / convert);
    std::printf("reload, one new message:%8.2f ms  (%.2fx convert), longest UI stall %.2f ms\n", added, added / convert,
                longestStallMs);
    std::printf("steps of the last reload:\n");
    for (const QString &line : perfLines)
        std::printf("  %s\n", qPrintable(line));
    // The controller holds a plain pointer to the proxy, so it is disposed of first. The shared
    // store and database are reset only after both are done.
    controller.onDispose();
    base::test::wait(proxy.dispose());
    agent::MessageStoreServiceImpl::resetForTesting();
    agent::DatabaseManager::resetForTesting();
    base::setConsoleSinkForTesting({});
    return 0;
}
