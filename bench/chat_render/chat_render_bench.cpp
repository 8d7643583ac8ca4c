// A reply streamed into the desktop employee chat, timed from each update to
// the last paint of the growing bubble that the update's turn of the event
// loop brings (the row measured again and the list following its end), against a QTextEdit of the same size
// appending the same deltas in the same run. Three replies: one paragraph that
// grows to 2,000 characters (each delta lands inside the paragraph being laid
// out), a 20,000-character Markdown reply (headings, lists, a table, code,
// long paragraphs), and a 300-line code block followed by a 100-row table
// (each delta lands in the block that grows). The first two also come as the
// agent's stream events through the chat controller, as in the app. Prints
// p50/p95/p99 of both and the p99 ratio; goal: the bubble's p99 at most 8 ms.
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/employee_chat_view.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"
#include "app/widgets/ai/markdown/card_markdown_view.h"
#include "ui_kit/utils/indexed_list/indexed_list_view.h"

#include "agent/src/agent/client/agent_event_source.h"
#include "agent/src/agent/client/agent_proxy.h"
#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/service/message_store_service.h"

#include "base/console.h"

#include <qcoro/qcorotask.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 800;

// A chat whose session counts as loaded without an agent behind it.
class RenderBenchChat final : public tavrio::ChatViewController
{
public:
    using ChatViewController::ChatViewController;
    bool isSessionReady() const override { return true; }
    void notify() { updateView(); }
};

tavrio::ChatMessage benchMessage(int i, tavrio::ChatMessageRole role, const QString &content)
{
    return tavrio::ChatMessage(QStringLiteral("m%1").arg(i), role, tavrio::ChatMessageType::text, content,
                               QDateTime(QDate(2026, 12, 18), QTime(9, 0)));
}

QString paragraphReply(int length)
{
    QString text;
    while (text.size() < length)
        text += QStringLiteral("同步模块把变更日志按小时写入块文件，设备之间按修改时间合并，冲突时保留较新的一方；"
                               "each device reads the new blocks and merges rows in one transaction. ");
    return text.left(length);
}

QString markdownReply(int length)
{
    QString text;
    int section = 0;
    while (text.size() < length) {
        ++section;
        text += QStringLiteral("## 第 %1 节：同步与冲突处理\n\n").arg(section);
        text += paragraphReply(900) + QStringLiteral("\n\n");
        text += QStringLiteral("- 读取新块文件并校验 SHA-256\n- 按修改时间合并行\n  - 较新的一方胜出\n"
                               "- 发布数据变更事件\n\n1. 上传\n2. 下载\n3. 合并\n\n");
        text += QStringLiteral("| 步骤 | 耗时 | 说明 |\n|---|---:|---|\n| 上传 | 120 ms | 压缩后加密 |\n"
                               "| 下载 | 80 ms | 按索引拉取 |\n| 合并 | 15 ms | 单个事务 |\n\n");
        text += QStringLiteral("```cpp\nQCoro::Task<void> merge(Rows rows)\n{\n    for (const auto &row : rows)\n"
                               "        co_await store.upsert(row);\n}\n```\n\n");
        text += QStringLiteral("> 注意：合并在一个事务里完成，中途失败不会留下半个结果。\n\n");
    }
    return text.left(length);
}

// A reply that is mostly one long code block, then one long table: each update
// lands inside the block that grows.
QString longBlocksReply()
{
    QString text = QStringLiteral("下面是合并函数的完整实现：\n\n```cpp\n");
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("    co_await store.upsert(rows[%1]); // 第 %1 行\n").arg(i);
    text += QStringLiteral("```\n\n| 步骤 | 耗时 | 说明 |\n|---|---:|---|\n");
    for (int i = 0; i < 100; ++i)
        text += QStringLiteral("| 第 %1 步 | %2 ms | 按索引拉取并合并 |\n").arg(i).arg(i * 7 % 130);
    return text;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

// Counts the paints a widget receives and notes when the last one ended.
class PaintProbe final : public QObject
{
public:
    int paints = 0;
    const QElapsedTimer *clock = nullptr;
    double lastPaintMs = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            // After the paint itself: the filter runs first, so the widget paints now.
            static_cast<QWidget *>(watched)->removeEventFilter(this);
            QCoreApplication::sendEvent(watched, event);
            watched->installEventFilter(this);
            if (clock)
                lastPaintMs = double(clock->nsecsElapsed()) / 1e6;
            return true;
        }
        return false;
    }
};

// Runs the loop until the probe saw a paint (or a second passed), then lets
// what that turn queued run (the row measured again, the list following its
// end) and returns the time of the last paint of the update.
double waitForPaint(PaintProbe &probe, int before, const QElapsedTimer &clock)
{
    probe.clock = &clock;
    QElapsedTimer limit;
    limit.start();
    while (probe.paints == before && limit.elapsed() < 1000) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    for (int turn = 0; turn < 2; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    return probe.paints == before ? double(clock.nsecsElapsed()) / 1e6 : probe.lastPaintMs;
}

struct Figures
{
    std::vector<double> bubble;
    std::vector<double> baseline;
    int missedPaints = 0;
};

// The agent behind the chat: a local store and a device that answers every
// call, so the chat counts as sending while the reply streams (the bubble
// sweeps its text then, as in the app).
struct BenchAgent
{
    QTemporaryDir home;
    agent::AgentEventSource events;
    std::shared_ptr<agent::AgentProxy> remote;
    std::unique_ptr<agent::CachedAgentProxy> proxy;

    BenchAgent()
    {
        qputenv("TAVRIO_HOME", home.path().toUtf8());
        QDir().mkpath(home.filePath(QStringLiteral("db")));
        bool ready = false;
        [](QString dir, bool &done) -> QCoro::Task<void> {
            co_await agent::DatabaseManager::getInstance(QStringLiteral("dev-a")).initialize(dir);
            done = true;
        }(home.filePath(QStringLiteral("db")), ready);
        while (!ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        remote.reset(
            agent::AgentProxy::remote(QStringLiteral("dev-b"), QStringLiteral("emp"), &events,
                                      [](QString, base::Json) -> QCoro::Task<base::Json> {
                                          co_return base::Json{{"success", true}, {"result", base::Json::object()}};
                                      })
                .release());
        proxy = std::make_unique<agent::CachedAgentProxy>(
            QStringLiteral("dev-b"), QStringLiteral("emp"),
            agent::MessageStoreServiceImpl::getInstance(QStringLiteral("dev-a")),
            agent::CachedAgentProxy::SessionSummarySynced(), remote);
    }
};

// How a delta reaches the chat: written into the open group by the bench, or
// as the agent's stream event through the chat controller, as the app gets it.
enum class Feed { group, agentEvents };

Figures stream(BenchAgent *agent, const QString &reply, int delta, const char *pngPath, Feed feed = Feed::group)
{
    Figures out;
    RenderBenchChat chat(QStringLiteral("emp"), QStringLiteral("s"));
    if (agent)
        chat.agentProxy = agent->proxy.get();
    agent::AgentStateSnapshot streaming;
    streaming.status = agent::AgentStatus::streaming;
    streaming.isStreaming = true;
    chat.agentStateSnapshot = streaming;
    for (int i = 0; i < 12; ++i)
        chat.groupedMessages.groups << tavrio::MessageGroup(
            benchMessage(i, i % 2 ? tavrio::ChatMessageRole::assistant : tavrio::ChatMessageRole::user,
                         QStringLiteral("第 %1 条：先看一下目录里的文件，再把结果整理成表格。").arg(i)),
            i % 2 ? tavrio::MessageGroupType::assistant : tavrio::MessageGroupType::user);
    const auto sendDelta = [&chat](const QString &piece) {
        agent::AgentEvent event;
        event.type = agent::AgentEventType::streamDelta;
        event.data = base::Json{{"content", piece.toStdString()}};
        event.employeeId = QStringLiteral("emp");
        chat.handleAgentEvent(event);
    };
    if (feed == Feed::group) {
        chat.groupedMessages.activeGroup = tavrio::MessageGroup::assistant(
            benchMessage(999, tavrio::ChatMessageRole::assistant, QString()));
        chat.groupedMessages.activeGroup->message.isStreaming = true;
        chat.groupedMessages.activeGroup->message.streamingContent = reply.left(delta);
    } else {
        sendDelta(reply.left(delta));
    }

    tavrio::EmployeeChatView view(&chat);
    view.resize(kWidth, kHeight);
    view.show();
    QCoreApplication::processEvents();
    view.scrollToEnd();
    QCoreApplication::processEvents();

    QTextEdit plain;
    plain.setReadOnly(true);
    plain.resize(int(kWidth * 0.78), kHeight);
    plain.show();
    QCoreApplication::processEvents();

    PaintProbe bubbleProbe, plainProbe;
    plain.viewport()->installEventFilter(&plainProbe);
    tavrio::CardMarkdownView *body = nullptr;
    for (int at = delta; at < reply.size();) {
        const int next = std::min<int>(int(reply.size()), at + delta);
        const QString piece = reply.mid(at, next - at);
        at = next;
        if (!body) {
            const QString id = feed == Feed::group ? QStringLiteral("m999") : chat.streamedReply()->id;
            body = view.findChild<tavrio::CardMarkdownView *>(QStringLiteral("bubbleCardMarkdown_") + id);
            if (body)
                body->installEventFilter(&bubbleProbe);
        }
        {
            const int before = bubbleProbe.paints;
            QElapsedTimer t;
            t.start();
            if (feed == Feed::group) {
                chat.groupedMessages.activeGroup->message.streamingContent += piece;
                chat.notify();
            } else {
                sendDelta(piece);
            }
            const double painted = waitForPaint(bubbleProbe, before, t);
            if (bubbleProbe.paints == before)
                ++out.missedPaints;
            out.bubble.push_back(painted);
        }
        {
            const int before = plainProbe.paints;
            QElapsedTimer t;
            t.start();
            QTextCursor end(plain.document());
            end.movePosition(QTextCursor::End);
            end.insertText(piece);
            plain.verticalScrollBar()->setValue(plain.verticalScrollBar()->maximum());
            out.baseline.push_back(waitForPaint(plainProbe, before, t));
        }
        if (pngPath && at >= reply.size() / 2 && at - delta < reply.size() / 2) {
            // Settled, as a reader sees it between deltas.
            QElapsedTimer settle;
            settle.start();
            while (settle.elapsed() < 200)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            view.grab().save(QString::fromUtf8(pngPath));
        }
    }
    return out;
}

void report(const char *name, const Figures &f)
{
    const double bubble99 = percentile(f.bubble, 0.99), plain99 = percentile(f.baseline, 0.99);
    std::printf("%s: %zu updates\n", name, f.bubble.size());
    std::printf("  chat bubble  p50 %6.2f  p95 %6.2f  p99 %6.2f ms  (paints missed: %d)\n", percentile(f.bubble, 0.5),
                percentile(f.bubble, 0.95), bubble99, f.missedPaints);
    std::printf("  QTextEdit    p50 %6.2f  p95 %6.2f  p99 %6.2f ms\n", percentile(f.baseline, 0.5),
                percentile(f.baseline, 0.95), plain99);
    std::printf("  p99 ratio bubble/QTextEdit %.2f  (goal: bubble p99 <= 8 ms: %s)\n",
                bubble99 / std::max(plain99, 1e-6), bubble99 <= 8 ? "met" : "missed");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    base::setConsoleSinkForTesting([](const QString &) {});
    BenchAgent agent;
    // A PNG of the bubble mid-stream when a path is given.
    const char *png = argc > 1 ? argv[1] : nullptr;
    // Sending: the text sweeps and the status line animates, so frames of
    // those animations land between the deltas and count where they delay the
    // delta's paint. Idle: the same bubble with only the deltas moving it.
    report("sending, one paragraph to 2,000 characters, 20 per update", stream(&agent, paragraphReply(2000), 20, png));
    report("sending, Markdown reply to 20,000 characters, 50 per update",
           stream(&agent, markdownReply(20000), 50, nullptr));
    report("idle, one paragraph to 2,000 characters, 20 per update",
           stream(nullptr, paragraphReply(2000), 20, nullptr));
    report("idle, Markdown reply to 20,000 characters, 50 per update",
           stream(nullptr, markdownReply(20000), 50, nullptr));
    report("idle, a 300-line code block then a 100-row table, 50 per update",
           stream(nullptr, longBlocksReply(), 50, nullptr));
    // The app's own path: each delta an agent stream event the chat controller takes.
    report("sending, agent stream events, one paragraph to 2,000 characters, 20 per update",
           stream(&agent, paragraphReply(2000), 20, nullptr, Feed::agentEvents));
    report("sending, agent stream events, Markdown reply to 20,000 characters, 50 per update",
           stream(&agent, markdownReply(20000), 50, nullptr, Feed::agentEvents));
    base::setConsoleSinkForTesting({});
    return 0;
}
