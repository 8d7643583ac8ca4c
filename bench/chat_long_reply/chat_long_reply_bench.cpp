// A long model reply (64 KiB, 1 MiB and 4 MiB characters of Markdown:
// headings, paragraphs, lists, tables, code) streamed by a loopback model
// server on a thread of its own through a real local agent into the desktop
// employee chat, as the app runs it; against the same reply through the same
// agent into a QPlainTextEdit that appends each streamed piece at its end, in
// the same run. Times the event loop's longest block (the longest the window
// went without turning, from the send to the last paint), how many blocks
// passed 50 ms, and the time from the reply's last piece to the paint that
// shows it: the fold under "阅读全文" for the chat, the last line for the
// plain view. Goal: no block over 50 ms at any size.
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"

#include "app/service/ai/permission_service.h"
#include "app/tests/service/employee_chat/chat_controller_fixture.h"
#include "app/theme/app_theme.h"
#include "app/widgets/ai/chat_message_bubble/full_content_dialog.h"
#include "app/widgets/ai/markdown/card_markdown_parts.h"
#include "app/widgets/ai/markdown/card_markdown_style.h"
#include "app/widgets/ai/markdown/card_markdown_view.h"
#include "app/widgets/ai/markdown/markdown_viewer_controller.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/client/agent_proxy.h"
#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/agent/entity/message_input.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/service/message_store_service.h"
#include "agent/tests/fakes/fake_llm_server.h"

#include "base/console.h"
#include "base/json_util.h"
#include "base/pending_work.h"

#include <qcoro/qcorotask.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QThread>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using agent::test::FakeLlmServer;

constexpr int kPieceChars = 64;
constexpr int kEventsPerChunk = 64;
constexpr int kRunLimitMs = 240'000;

QString paragraph(int length)
{
    QString text;
    while (text.size() < length)
        text += QStringLiteral("同步模块把变更日志按小时写入块文件，设备之间按修改时间合并，冲突时保留较新的一方；"
                               "each device reads the new blocks and merges rows in one transaction. ");
    return text.left(length);
}

// A model's long answer: sections of a heading, a long paragraph, lists, a
// table, a code block and a quote, repeated to `length` characters.
QString markdownReply(qsizetype length)
{
    QString text;
    text.reserve(length + 2048);
    int section = 0;
    while (text.size() < length) {
        ++section;
        text += QStringLiteral("## 第 %1 节：同步与冲突处理\n\n").arg(section);
        text += paragraph(900) + QStringLiteral("\n\n");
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

// The reply as the model's SSE events, a few dozen to an HTTP chunk.
QList<QByteArray> sseOf(const QString &reply)
{
    QList<QByteArray> chunks;
    QByteArray chunk;
    int events = 0;
    for (qsizetype at = 0; at < reply.size(); at += kPieceChars) {
        qsizetype length = std::min<qsizetype>(kPieceChars, reply.size() - at);
        if (at + length < reply.size() && reply.at(at + length - 1).isHighSurrogate())
            ++length;
        const base::Json event{
            {"choices", {{{"index", 0}, {"delta", {{"content", reply.mid(at, length).toStdString()}}}}}}};
        chunk += "data: " + QByteArray::fromStdString(event.dump()) + "\n\n";
        if (length > kPieceChars)
            ++at;
        if (++events == kEventsPerChunk) {
            chunks << std::exchange(chunk, QByteArray());
            events = 0;
        }
    }
    chunk += "data: {\"choices\":[{\"index\":0,\"delta\":{},\"finish_reason\":\"stop\"}]}\n\ndata: [DONE]\n\n";
    chunks << chunk;
    return chunks;
}

void runTask(QCoro::Task<void> task)
{
    bool done = false;
    [](QCoro::Task<void> t, bool &finished) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "set-up failed: %s\n", e.what());
        }
        finished = true;
    }(std::move(task), done);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Employee emp-1 on a real agent of device dev-a whose model is the loopback
// server, which answers every request with `chunks` from a thread of its own,
// so its writes never count as the window's.
struct BenchAgent
{
    QTemporaryDir home;
    QThread serverThread;
    QObject serverContext;
    FakeLlmServer *server = nullptr;
    std::unique_ptr<agent::AgentImpl> agentImpl;
    std::shared_ptr<agent::AgentProxy> proxy;
    std::unique_ptr<agent::CachedAgentProxy> cached;
    tavrio::test::FakeChatDevice device;

    explicit BenchAgent(QList<QByteArray> chunks)
    {
        qputenv("TAVRIO_HOME", home.path().toUtf8());
        serverThread.start();
        serverContext.moveToThread(&serverThread);
        QMetaObject::invokeMethod(
            &serverContext,
            [this, chunks] {
            server = new FakeLlmServer([chunks](const FakeLlmServer::Request &) {
                return FakeLlmServer::Reply{200, chunks};
            });
            },
            Qt::BlockingQueuedConnection);

        agent::DatabaseManager::resetForTesting();
        agent::MessageStoreServiceImpl::resetForTesting();
        tavrio::PermissionService::resetForTesting();
        QDir().mkpath(home.filePath(QStringLiteral("db")));
        runTask(agent::DatabaseManager::getInstance("dev-a").initialize(home.filePath(QStringLiteral("db"))));
        const agent::ProviderConfig config = agent::ProviderConfig::fromMap(
            base::Json{{"provider", "openai"},
                       {"model", "gpt-4o"},
                       {"apiKey", "sk-test"},
                       {"baseUrl", server->baseUrl().toStdString()}});
        auto adapter = std::make_shared<agent::LlmChatAdapter>();
        adapter->configurePersistence(QStringLiteral("dev-a"), &agent::MessageStoreServiceImpl::getInstance("dev-a"));
        agentImpl = std::make_unique<agent::AgentImpl>(adapter, QStringLiteral("dev-a"), QStringLiteral("emp-1"));
        runTask(agentImpl->initialize(QStringLiteral("emp-1")));
        runTask(agentImpl->setProvider(config));
        proxy.reset(
            agent::AgentProxy::local(QStringLiteral("dev-a"), QStringLiteral("emp-1"), agentImpl.get()).release());
        cached = std::make_unique<agent::CachedAgentProxy>(QStringLiteral("dev-a"), QStringLiteral("emp-1"),
                                                           agent::MessageStoreServiceImpl::getInstance("dev-a"),
                                                           agent::CachedAgentProxy::SessionSummarySynced(), proxy);
        proxy->attach();
        runTask(cached->initialize());
        agent::AiEmployeeEntity employee;
        employee.uuid = QStringLiteral("emp-1");
        employee.name = QStringLiteral("小写");
        employee.currentDeviceId = QStringLiteral("dev-a");
        device.employees[employee.uuid] = employee;
        device.proxies[QStringLiteral("dev-a")] = cached.get();
        QObject::connect(agentImpl.get(), &agent::IAgent::onEvent, &device, [this](const agent::AgentEvent &event) {
            agent::AgentEvent republished = event;
            republished.employeeId = QStringLiteral("emp-1");
            republished.fromDeviceId = QStringLiteral("dev-a");
            Q_EMIT device.agentEvent(republished);
        });
    }

    ~BenchAgent()
    {
        runTask(cached->dispose());
        cached.reset();
        proxy.reset();
        runTask(agentImpl->dispose());
        agentImpl.reset();
        base::PendingWork::drain(std::chrono::seconds(30));
        tavrio::PermissionService::resetForTesting();
        agent::MessageStoreServiceImpl::resetForTesting();
        agent::DatabaseManager::resetForTesting();
        QMetaObject::invokeMethod(
            &serverContext, [this] { delete server; }, Qt::BlockingQueuedConnection);
        serverThread.quit();
        serverThread.wait();
    }

    // The agent has no turn running.
    bool idle() const { return agentImpl->getStateSnapshot().status == agent::AgentStatus::idle; }
};

// Times every event the loop delivers (the outermost of nested ones) and
// keeps the longest, to name what a long block was.
class TimedApplication final : public QApplication
{
public:
    using QApplication::QApplication;
    double longestEventMs = 0;
    QString longestEvent;
    // The events over a millisecond since the loop last turned, and those of the longest turn.
    QList<QPair<double, QString>> turn;
    QList<QPair<double, QString>> longestTurn;
    void resetLongest()
    {
        longestEventMs = 0;
        longestEvent.clear();
        turn.clear();
        longestTurn.clear();
    }

    bool notify(QObject *receiver, QEvent *event) override
    {
        struct Depth
        {
            int &depth;
            ~Depth() { --depth; }
        } depth{_depth};
        if (_depth++ > 0)
            return QApplication::notify(receiver, event);
        QElapsedTimer clock;
        clock.start();
        const QString what = QString::fromLatin1(receiver->metaObject()->className()) + u' ' + receiver->objectName()
                             + u' ' + QString::number(int(event->type()));
        const bool handled = QApplication::notify(receiver, event);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (ms > longestEventMs) {
            longestEventMs = ms;
            longestEvent = what;
        }
        if (ms > 1)
            turn.append({ms, what});
        return handled;
    }

private:
    int _depth = 0;
};

TimedApplication *timedApp()
{
    return static_cast<TimedApplication *>(QCoreApplication::instance());
}

QString turnText()
{
    QStringList parts;
    for (const auto &[ms, what] : std::as_const(timedApp()->longestTurn))
        parts << QStringLiteral("%1 ms %2").arg(ms, 0, 'f', 1).arg(what);
    return parts.join(QStringLiteral("; "));
}

// The loop's turns, timed by a timer that fires on every one of them.
struct LoopGaps
{
    QTimer beat;
    QElapsedTimer gap;
    double longestMs = 0;
    int over50 = 0;

    LoopGaps()
    {
        beat.setInterval(0);
        QObject::connect(&beat, &QTimer::timeout, [this] {
            const double ms = double(gap.nsecsElapsed()) / 1e6;
            auto *app = static_cast<TimedApplication *>(QCoreApplication::instance());
            if (ms > longestMs)
                app->longestTurn = app->turn;
            app->turn.clear();
            longestMs = std::max(longestMs, ms);
            over50 += ms > 50 ? 1 : 0;
            gap.restart();
        });
        gap.start();
        beat.start();
    }
};

// Notes when a widget of a name paints, and when the last streamed piece came.
class Watch final : public QObject
{
public:
    QString name;
    QElapsedTimer clock;
    double lastPieceMs = -1;
    double paintedMs = -1;
    bool armed = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (armed && event->type() == QEvent::Paint && watched->objectName() == name)
            paintedMs = double(clock.nsecsElapsed()) / 1e6;
        return false;
    }
};

// The heap in use, in kB: unlike what is resident it drops when memory is freed.
qint64 heapKb()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64((info.uordblks + info.hblkhd) / 1024);
}

// What the heap holds over `beforeKb`, in MB, once what a turn leaves to
// later turns (parts to delete, store writes) has had half a second.
double heldSince(qint64 beforeKb)
{
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return double(heapKb() - beforeKb) / 1024;
}

struct Figures
{
    QString longestEvent;
    double longestEventMs = 0;
    QString longestTurn;
    bool finished = false;
    double longestBlockMs = 0;
    int blocksOver50 = 0;
    double toPaintMs = 0;
    double totalMs = 0;
    // What the process held once the reply was folded, over what it held before the send, in MB.
    double heldMb = 0;
    // "阅读全文" pressed on the folded reply, until the dialog holds all of it.
    bool readAllShown = false;
    double readAllBlockMs = 0;
    double readAllMs = 0;
};

// The open full-text dialog holds the whole text: every part laid out, or the
// read-only editor built and measured.
bool fullTextShown()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        for (auto *dialog : top->findChildren<tavrio::FullContentDialog *>()) {
            if (!dialog->isVisible())
                continue;
            if (auto *parts = dialog->findChild<tavrio::CardMarkdownView *>())
                return parts->markdownParts().isComplete();
            return dialog->controller()->isReady() && dialog->controller()->contentHeight().has_value();
        }
    return false;
}

void closeFullText()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *host = qobject_cast<tavrio::DesktopDialogHost *>(top); host && host->isVisible())
            host->dismiss();
}

// With `show` false nothing takes the pieces: the agent's own share of the window's time.
Figures runPlain(const QString &reply, bool show = true)
{
    BenchAgent agent(sseOf(reply));
    QPlainTextEdit plain;
    plain.setReadOnly(true);
    plain.resize(960, 760);
    plain.viewport()->setObjectName(QStringLiteral("plainViewport"));
    plain.show();
    Watch watch;
    watch.name = plain.viewport()->objectName();
    watch.clock.start();
    qApp->installEventFilter(&watch);
    qsizetype received = 0;
    QString pending;
    QObject::connect(&agent.device, &tavrio::AIDeviceClient::agentEvent, &plain, [&](const agent::AgentEvent &event) {
        if (event.type != agent::AgentEventType::streamDelta)
            return;
        if (!show) {
            received += QString::fromStdString(event.data.value("content", std::string())).size();
            watch.lastPieceMs = double(watch.clock.nsecsElapsed()) / 1e6;
            watch.paintedMs = watch.lastPieceMs;
            return;
        }
        // The pieces of one turn of the loop go in at once, as the chat takes them.
        if (pending.isEmpty())
            QTimer::singleShot(0, &plain, [&] {
                QTextCursor end(plain.document());
                end.movePosition(QTextCursor::End);
                end.insertText(pending);
                plain.verticalScrollBar()->setValue(plain.verticalScrollBar()->maximum());
                received += pending.size();
                pending.clear();
                watch.paintedMs = -1;
                watch.armed = true;
            });
        pending += QString::fromStdString(event.data.value("content", std::string()));
        watch.lastPieceMs = double(watch.clock.nsecsElapsed()) / 1e6;
    });
    QCoreApplication::processEvents();
    LoopGaps gaps;
    timedApp()->resetLongest();
    const qint64 beforeKb = heapKb();
    QElapsedTimer total;
    total.start();
    agent::MessageInput input;
    input.content = QStringLiteral("写一份很长的同步说明");
    [](agent::AgentImpl *a, agent::MessageInput in) -> QCoro::Task<void> {
        co_await a->sendMessage(std::move(in));
    }(agent.agentImpl.get(), input);
    while (total.elapsed() < kRunLimitMs && !(received >= reply.size() && watch.paintedMs > 0 && agent.idle()))
        QCoreApplication::processEvents();
    Figures out;
    out.finished = received >= reply.size() && watch.paintedMs > 0;
    out.longestBlockMs = gaps.longestMs;
    out.blocksOver50 = gaps.over50;
    out.toPaintMs = out.finished ? watch.paintedMs - watch.lastPieceMs : -1;
    out.totalMs = double(total.elapsed());
    out.longestEvent = timedApp()->longestEvent;
    out.longestEventMs = timedApp()->longestEventMs;
    out.longestTurn = turnText();
    out.heldMb = heldSince(beforeKb);
    qApp->removeEventFilter(&watch);
    return out;
}

Figures runChat(const QString &reply, const QString &pngPath)
{
    BenchAgent agent(sseOf(reply));
    QPointer<tavrio::ChatViewController> chat = new tavrio::ChatViewController(QStringLiteral("emp-1"),
                                                                               QStringLiteral("emp-1"), &agent.device);
    Figures out;
    {
        QWidget window;
        window.resize(1000, 760);
        auto *stack = new tavrio::DesktopEmployeeChatStack(chat, {}, &window);
        stack->setGeometry(window.rect());
        window.show();
        QElapsedTimer open;
        open.start();
        while (open.elapsed() < 20000 && !(chat && chat->agentProxy && chat->isSessionReady()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        Watch watch;
        watch.name = QStringLiteral("bubbleReadAll");
        watch.clock.start();
        qApp->installEventFilter(&watch);
        QObject::connect(&agent.device, &tavrio::AIDeviceClient::agentEvent, &window, [&](const agent::AgentEvent &e) {
            if (e.type == agent::AgentEventType::streamDelta) {
                watch.lastPieceMs = double(watch.clock.nsecsElapsed()) / 1e6;
                watch.armed = true;
            }
        });
        QCoreApplication::processEvents();
        LoopGaps gaps;
        timedApp()->resetLongest();
        const qint64 beforeKb = heapKb();
        QElapsedTimer total;
        total.start();
        [](QPointer<tavrio::ChatViewController> c) -> QCoro::Task<void> {
            if (c)
                co_await c->sendMessage(QStringLiteral("写一份很长的同步说明"));
        }(chat);
        const auto folded = [&] {
            return watch.paintedMs > 0 && chat && !chat->isSending()
                   && chat->chatWindowStatus() == tavrio::ChatWindowStatus::idle;
        };
        while (total.elapsed() < kRunLimitMs && !folded())
            QCoreApplication::processEvents();
        out.finished = folded();
        out.longestBlockMs = gaps.longestMs;
        out.blocksOver50 = gaps.over50;
        out.toPaintMs = out.finished ? watch.paintedMs - watch.lastPieceMs : -1;
        out.totalMs = double(total.elapsed());
        out.heldMb = heldSince(beforeKb);
        out.longestEvent = timedApp()->longestEvent;
        out.longestEventMs = timedApp()->longestEventMs;
        out.longestTurn = turnText();
        qApp->removeEventFilter(&watch);
        if (!pngPath.isEmpty())
            window.grab().save(pngPath);
        if (auto *bar = qobject_cast<QAbstractButton *>(window.findChild<QWidget *>(QStringLiteral("bubbleReadAll")));
            bar && out.finished) {
            LoopGaps readGaps;
            QElapsedTimer read;
            read.start();
            bar->click();
            while (read.elapsed() < kRunLimitMs && !fullTextShown())
                QCoreApplication::processEvents();
            out.readAllShown = fullTextShown();
            QCoreApplication::processEvents();
            out.readAllMs = double(read.nsecsElapsed()) / 1e6;
            out.readAllBlockMs = readGaps.longestMs;
            closeFullText();
            QCoreApplication::processEvents();
        }
        // What the turn still writes ends before the agent goes.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 60000 && !agent.idle())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    delete chat;
    QCoreApplication::processEvents();
    return out;
}

// The whole reply given at once to a shown Markdown body (a stored reply
// opened whole), against a QPlainTextEdit given the same text: the longest
// block until every part is laid out, and how long that took.
void runWhole(const char *size, const QString &reply)
{
    const tavrio::CardMarkdownStyle style = tavrio::CardMarkdownStyle::forBubble(tavrio::AppTheme::current(), false,
                                                                                 QColor(0x17, 0x20, 0x2b));
    double viewMs = 0;
    double viewBlock = 0;
    double viewMb = 0;
    int parts = 0;
    {
        QScrollArea area;
        area.setWidgetResizable(true);
        auto *view = new tavrio::CardMarkdownView;
        area.setWidget(view);
        area.resize(760, 760);
        area.show();
        QCoreApplication::processEvents();
        LoopGaps gaps;
        QElapsedTimer clock;
        clock.start();
        view->setMarkdown(reply, style);
        while (clock.elapsed() < kRunLimitMs && !view->markdownParts().isComplete())
            QCoreApplication::processEvents();
        viewMs = double(clock.nsecsElapsed()) / 1e6;
        QCoreApplication::processEvents();
        viewBlock = gaps.longestMs;
        viewMb = double(heapKb()) / 1024;
        parts = view->markdownParts().partCount();
    }
    // What the parts held: the heap once they are gone (deleted a turn's share at a time).
    viewMb -= heldSince(0);
    double plainMs = 0;
    double plainBlock = 0;
    {
        QPlainTextEdit plain;
        plain.resize(760, 760);
        plain.show();
        QCoreApplication::processEvents();
        LoopGaps gaps;
        QElapsedTimer clock;
        clock.start();
        plain.setPlainText(reply);
        QCoreApplication::processEvents();
        plainMs = double(clock.nsecsElapsed()) / 1e6;
        plainBlock = gaps.longestMs;
    }
    std::printf("%s reply given whole:\n", size);
    std::printf("  Markdown body    longest block %8.1f ms, all %d parts laid out after %8.0f ms, holding %.0f MB\n",
                viewBlock, parts, viewMs, viewMb);
    std::printf("  QPlainTextEdit   longest block %8.1f ms, shown after %8.0f ms\n", plainBlock, plainMs);
}

void report(const char *size, const Figures &chat, const Figures &plain, const Figures &bare)
{
    const auto line = [](const char *name, const Figures &f) {
        if (!f.finished) {
            std::printf("  %-16s NOT DONE after %.0f s: longest block %.1f ms, %d blocks over 50 ms\n", name,
                        f.totalMs / 1000, f.longestBlockMs, f.blocksOver50);
            return;
        }
        std::printf("  %-16s longest block %8.1f ms, %4d blocks over 50 ms, last piece to paint %8.1f ms, "
                    "send to paint %8.0f ms\n",
                    name, f.longestBlockMs, f.blocksOver50, f.toPaintMs, f.totalMs);
        std::printf("  %-16s held once the reply is shown: %.0f MB\n", "", f.heldMb);
        if (f.readAllShown)
            std::printf("  %-16s 阅读全文: longest block %8.1f ms, whole text shown after %8.0f ms\n", "",
                        f.readAllBlockMs, f.readAllMs);
        if (qEnvironmentVariableIsSet("CHAT_LONG_REPLY_EVENTS"))
            std::printf("  %-16s longest event %.1f ms: %s\n  %-16s longest turn: %s\n", "", f.longestEventMs,
                        qPrintable(f.longestEvent), "", qPrintable(f.longestTurn));
    };
    std::printf("%s reply:\n", size);
    line("employee chat", chat);
    line("QPlainTextEdit", plain);
    line("no view", bare);
    std::printf("  longest block chat/plain %.2f  (goal: chat <= 50 ms: %s)\n",
                chat.longestBlockMs / std::max(plain.longestBlockMs, 1e-6),
                chat.finished && chat.longestBlockMs <= 50 ? "met" : "missed");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only the figures go out: the platform's and the highlighter's notes would bury them.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    TimedApplication app(argc, argv);
    base::setConsoleSinkForTesting([](const QString &) {});
    // A PNG of the folded 4 MiB reply when a folder is given ("-" for none).
    const QString pngDir = argc > 1 && QByteArray(argv[1]) != "-" ? QString::fromLocal8Bit(argv[1]) : QString();
    const struct
    {
        const char *name;
        qsizetype chars;
    } sizes[] = {{"64 KiB", 64 * 1024}, {"1 MiB", 1024 * 1024}, {"4 MiB", 4 * 1024 * 1024}};
    // Only the sizes up to this many KiB when given (a profile of one size).
    const qsizetype upTo = argc > 2 ? QByteArray(argv[2]).toLongLong() * 1024 : sizes[2].chars;
    const qsizetype from = argc > 3 ? QByteArray(argv[3]).toLongLong() * 1024 : 0;
    for (const auto &size : sizes) {
        if (size.chars > upTo || size.chars < from)
            continue;
        const QString reply = markdownReply(size.chars);
        const Figures bare = runPlain(reply, false);
        const Figures plain = runPlain(reply);
        const QString png = pngDir.isEmpty() || size.chars < 4 * 1024 * 1024
                                ? QString()
                                : QDir(pngDir).filePath(QStringLiteral("chat_long_reply_4mib.png"));
        const Figures chat = runChat(reply, png);
        report(size.name, chat, plain, bare);
        runWhole(size.name, reply);
        std::fflush(stdout);
    }
    base::setConsoleSinkForTesting({});
    return 0;
}
