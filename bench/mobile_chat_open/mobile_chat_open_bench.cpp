// The mobile chat page opened on a session of 5,000 messages (plain text,
// Markdown replies, tool calls with their results) and scrolled from the
// newest row to the oldest, in a 390 x 844 window. Baseline in the same run:
// grouping the same messages in the base controller. Prints the first screen
// against the baseline (goal: within 300 ms of it), the frame times while
// scrolling (goal: under 16 ms), the session opened from the store newest
// page first and scrolled up to its first message (longest UI step, goal
// under 50 ms, and apart the longest of the steps that take a page in), and
// the UI loop's longest stall while a 500 MB pending file is hashed (goal:
// under 30 ms).
#include "app/service/employee_chat/chat_controller_base.h"
#include "app/theme/theme_installer.h"
#include "app/view/mobile/ai/chat/mobile_ai_chat_page.h"
#include "app/view/mobile/ai/chat/mobile_chat_list_view.h"
#include "app/view/mobile/ai/chat/mobile_chat_view_controller.h"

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
#include <QFile>
#include <QLoggingCategory>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tavrio;

namespace {

constexpr int kMessages = 5000;
// 500 * 1024 * 1024 bytes.
constexpr qint64 kHashBytes = 524288000;

// Overrides nothing, so the time it takes to group is the base class's own, without the mobile
// controller's additions.
class BaseOnly final : public ChatControllerBase
{
public:
    using ChatControllerBase::ChatControllerBase;
};

// Builds the session oldest first. A turn is a question and a reply, and when its number divides
// by 3 also a tool call and its result. The turn number is the list's length when the turn starts,
// so the ids are unique but have gaps: u0, c0, r0, a0, then u4, a4, then u6.
QList<ChatMessage> session()
{
    QList<ChatMessage> out;
    const QDateTime start(QDate(2026, 12, 1), QTime(9, 0));
    int n = 0;
    // Each call moves the clock on by 5 seconds, so creation times rise in list order.
    const auto at = [&] { return start.addSecs(n++ * 5); };
    while (out.size() < kMessages) {
        const int turn = int(out.size());
        ChatMessage ask(QStringLiteral("u%1").arg(turn), ChatMessageRole::user, ChatMessageType::text,
                        QStringLiteral("第 %1 轮：请检查同步模块的冲突处理，并给出修改建议。").arg(turn), at());
        ask.processingStatus = MessageProcessingStatus::completed;
        out << ask;
        if (turn % 3 == 0) {
            const QString callId = QStringLiteral("call_%1").arg(turn);
            ChatMessage call(QStringLiteral("c%1").arg(turn), ChatMessageRole::assistant, ChatMessageType::functionCall,
                             QString(), at());
            call.functionName = QStringLiteral("read_file");
            call.functionArguments = QStringLiteral("{\"path\":\"src/sync/merge.cpp\"}");
            // The same toolCallId goes into the call's and the result's metadata; it is what links
            // the two messages.
            call.metadata = base::Json{{"toolCallId", callId.toStdString()}};
            out << call;
            ChatMessage result = ChatMessage::makeFunctionResult(QStringLiteral("read_file"),
                                                                 QStringLiteral("读取完成：120 行"), std::nullopt,
                                                                 QStringLiteral("r%1").arg(turn), false);
            result.createdAt = at();
            result.metadata = base::Json{{"toolCallId", callId.toStdString()}};
            out << result;
        }
        QString reply =
            turn % 2 ? QStringLiteral("好的，结论如下：合并按修改时间进行，较新的一方胜出。")
                     : QStringLiteral(
                         "## 检查结果\n\n- **冲突**：按 `modifyTime` 合并\n- 失败时保留本地版本\n\n"
                         "```cpp\nco_await store.upsert(row);\n```\n\n| 步骤 | 耗时 |\n|---|---:|\n| 合并 | 15 ms |\n");
        out << ChatMessage(QStringLiteral("a%1").arg(turn), ChatMessageRole::assistant, ChatMessageType::text, reply,
                           at());
    }
    // A turn is added whole, so the list can overshoot. The last one starts at 4,998 and adds four
    // messages; cutting 5,002 back to 5,000 keeps its question and tool call and drops the result
    // and the reply.
    return out.mid(0, kMessages);
}

// A stored row of the session opened from the store: questions, tool calls with
// their results and replies, as the agent writes them.
agent::AgentMessage storedMessage(int i)
{
    agent::AgentMessage m;
    m.id = QStringLiteral("s%1").arg(i);
    // One second apart, so sorting by time gives the same order as sorting by i.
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
        m.toolCalls = QList<agent::ToolCall>{
            {QStringLiteral("c%1").arg(i), QStringLiteral("list_files"), base::Json{{"path", "/home/user/project"}}}};
        break;
    case 2:
        m.role = QStringLiteral("tool");
        // The call is the row just before, so its id carries i - 1: row 8 answers c7 from row 7.
        m.toolCallId = QStringLiteral("c%1").arg(i - 1);
        m.toolName = QStringLiteral("list_files");
        m.content = QStringLiteral(R"([{"name":"a.cpp","size":1200},{"name":"b.cpp","size":800}])");
        break;
    // Covers remainders 3 and 5, the replies.
    default:
        m.role = QStringLiteral("assistant");
        m.content = QStringLiteral("## 结果\n\n目录里有两个源文件，`a.cpp` 和 `b.cpp`，第 %1 条回复。").arg(i);
    }
    return m;
}

// The index is p * (n - 1), cut to a whole number: five rounds at 0.5 give index 2, the median,
// and 100 frames at 0.95 give index 94. An empty list yields 0, so a part that recorded nothing
// still prints.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[size_t(std::min<double>(double(values.size() - 1), p * double(values.size() - 1)))];
}

// Handling one layout request can post more layout or paint events, so a single pass may leave
// work queued. Four passes let such chains run on, but this waits for no condition; callers that
// need loaded data check for it themselves.
void pump()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the application and so destroyed after it; the directory and the database in
    // it are removed at the end of main. The variable is set before any of the app's code runs.
    QTemporaryDir home;
    qputenv("TAVRIO_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    // The chat writes its step timings only when asked to.
    QLoggingCategory::setFilterRules(QStringLiteral("tavrio.ai.chatperf.debug=true"));
    installTheme(app);
    // Static, because the sink below captures nothing and can reach it just that way. It holds the
    // last 60 matching lines, which are printed if the session doesn't open from the store.
    static QStringList storeOpenLines;
    base::setConsoleSinkForTesting([](const QString &line) {
        if (line.contains(QLatin1String("emp-stored")) || line.contains(QLatin1String("ChatPerf")))
            storeOpenLines << line;
        if (storeOpenLines.size() > 60)
            storeOpenLines.removeFirst();
    });

    QDir().mkpath(home.filePath(QStringLiteral("db")));
    bool ready = false;
    // The directory and flag are parameters, not captures: parameters live in the coroutine's
    // frame, while captures would go with the temporary lambda at the end of this statement. The
    // flag is a reference, so it has to outlive the coroutine, which the loop below ensures by
    // waiting for it.
    [](QString dir, bool &done) -> QCoro::Task<void> {
        co_await agent::DatabaseManager::getInstance(QStringLiteral("dev-a")).initialize(dir);
        done = true;
    }(home.filePath(QStringLiteral("db")), ready);
    // The coroutine may be resumed from the event loop, so waiting has to keep turning it.
    while (!ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    agent::AgentEventSource events;
    // Stands in for the other device: each request succeeds at once with an empty result, so no
    // network time enters the figures. release() passes ownership to the shared_ptr.
    std::shared_ptr<agent::AgentProxy> remote(
        agent::AgentProxy::remote(QStringLiteral("dev-b"), QStringLiteral("emp-1"), &events,
                                  [](QString, base::Json) -> QCoro::Task<base::Json> {
                                      co_return base::Json{{"success", true}, {"result", base::Json::object()}};
                                  })
            .release());
    agent::CachedAgentProxy proxy(QStringLiteral("dev-b"), QStringLiteral("emp-1"),
                                  agent::MessageStoreServiceImpl::getInstance(QStringLiteral("dev-a")),
                                  agent::CachedAgentProxy::SessionSummarySynced(), remote);
    // Built once, outside the timers, and given to the baseline and to the page alike.
    const QList<ChatMessage> messages = session();

    // Baseline: the base controller groups the session.
    std::vector<double> baseline;
    for (int round = 0; round < 5; ++round) {
        // A new controller each round, so no round starts from groups that an earlier one made.
        BaseOnly base(QStringLiteral("emp-1"), QStringLiteral("s1"));
        QElapsedTimer t;
        t.start();
        base.messages = messages;
        base._regroupMessagesIfNeeded(true);
        baseline.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    // The page: the same grouping, then the list's first screen built and painted.
    std::vector<double> firstScreen;
    // Filled in the first round alone, while firstScreen gets a value from each of the five.
    std::vector<double> frames;
    std::vector<double> scrollParts;
    std::vector<double> settleParts;
    int builtAtOpen = 0;
    for (int round = 0; round < 5; ++round) {
        QWidget window;
        window.resize(390, 844);
        auto *chat = new mobile::ChatViewController(QStringLiteral("emp-1"), QStringLiteral("s1"));
        chat->agentProxy = &proxy;
        QElapsedTimer t;
        // The clock runs from building the page through grouping and layout to grab(), which
        // renders the window into a pixmap and so forces the first paint.
        t.start();
        auto *page = new mobile::MobileAiChatPage(chat, &window, false);
        // The window has no layout, so the page is sized by hand.
        page->resize(390, 844);
        window.show();
        chat->messages = messages;
        chat->_regroupMessagesIfNeeded(true);
        chat->scheduleUpdateView();
        pump();
        window.grab();
        firstScreen.push_back(double(t.nsecsElapsed()) / 1e6);
        builtAtOpen = int(page->list()->builtKeys().size());
        if (round == 0) {
            // Scrolled from the newest row to the oldest, one frame per step.
            QScrollBar *bar = page->list()->verticalScrollBar();
            // Caps the number of scroll frames for a shorter run. Unset or zero means no cap.
            const int limit = qEnvironmentVariableIntValue("MOBILE_CHAT_BENCH_FRAMES");
            // The loop counts down its own value instead of reading the bar back, so range changes
            // while rows are built don't alter the steps. From a maximum of 300 it sets 180, 60
            // and 0: three frames, the last one clamped.
            for (int value = bar->maximum(); value > 0 && (limit <= 0 || int(frames.size()) < limit); value -= 120) {
                QElapsedTimer frame;
                frame.start();
                bar->setValue(std::max(0, value - 120));
                // Two readings split the frame: up to here is the scroll call itself, from here to
                // settled is layout, events and freeing rows, and the rest is painting.
                const qint64 scrolled = frame.nsecsElapsed();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QCoreApplication::processEvents();
                // What the event loop does between frames: rows that left the band are freed.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                const qint64 settled = frame.nsecsElapsed();
                // Painted as a frame of the event loop paints: what the scroll exposed or rebuilt.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
                QCoreApplication::processEvents();
                frames.push_back(double(frame.nsecsElapsed()) / 1e6);
                scrollParts.push_back(double(scrolled) / 1e6);
                settleParts.push_back(double(settled - scrolled) / 1e6);
            }
        }
        // Deleted before the window, which then no longer has it as a child. processEvents()
        // leaves deleteLater() objects alone when called outside a running event loop, so they are
        // flushed here and don't weigh on the next round.
        delete page;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opened from the store as the app opens a session: a fresh proxy each round,
    // the controller's own load, timed to the first painted screen and to the
    // whole session in. Baseline in the same run: the whole session read first.
    const QString storedEmployee = QStringLiteral("emp-stored");
    std::shared_ptr<agent::AgentProxy> storedRemote(
        agent::AgentProxy::remote(QStringLiteral("dev-b"), storedEmployee, &events,
                                  [](QString method, base::Json) -> QCoro::Task<base::Json> {
                                      // The device holds what this one stored: its catch-up finds nothing new.
                                      base::Json result = base::Json::object();
                                      if (method == QLatin1String("agentGetMaxSeq"))
                                          result = base::Json{{"maxSeq", kMessages * 10}};
                                      co_return base::Json{{"success", true}, {"result", result}};
                                  })
            .release());
    agent::MessageStoreServiceImpl &store = agent::MessageStoreServiceImpl::getInstance(QStringLiteral("dev-a"));
    {
        // Used to convert the agent's rows into stored ones; the rows themselves go straight into
        // the store below.
        agent::CachedAgentProxy writer(QStringLiteral("dev-b"), storedEmployee, store,
                                       agent::CachedAgentProxy::SessionSummarySynced(), storedRemote);
        QList<agent::ChatMessage> rows;
        for (int i = 0; i < kMessages; ++i) {
            agent::ChatMessage row = writer._agentMessageToChatMessage(storedMessage(i));
            // The employee and device have to match those the proxies below are opened with.
            row.employeeId = storedEmployee;
            row.deviceId = QStringLiteral("dev-b");
            rows << row;
        }
        bool written = false;
        // The list is taken by value, so it lives in the coroutine's frame for as long as the
        // write needs it.
        [](agent::MessageStoreServiceImpl &s, QList<agent::ChatMessage> list, bool &done) -> QCoro::Task<void> {
            co_await s.addMessages(QStringLiteral("dev-b"), std::move(list));
            done = true;
        }(store, rows, written);
        while (!written)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Results of one way of opening. firstPaint and allIn get one value per round, firstRows holds
    // the last round's count, and the paging fields come from the first round alone.
    struct StoreOpen
    {
        std::vector<double> firstPaint, allIn;
        int firstRows = 0;
        // Paging up to the first message (newest page first only).
        double longestStepMs = 0;
        // The number of messages loaded when the longest step ended, to show whether steps grow
        // with the session.
        int longestStepAt = 0;
        // Of the steps in which a page was taken in.
        double longestPageStepMs = 0;
        int pageSteps = 0;
        int stepsOver50 = 0;
        double pagingMs = 0;
        int pagedRows = 0;
        int wheels = 0;
    };
    // A page size of 0 is the baseline that reads the whole session first; 50 reads the newest
    // page first. The first paint is recorded before any paging, so scrolling doesn't affect it.
    const auto openFromStore = [&](int pageSize, StoreOpen &out) {
        for (int round = 0; round < 7; ++round) {
            // Declared before the window, so it outlives the page and window that use it through
            // the controller.
            agent::CachedAgentProxy cold(QStringLiteral("dev-b"), storedEmployee, store,
                                         agent::CachedAgentProxy::SessionSummarySynced(), storedRemote);
            QWidget window;
            window.resize(390, 844);
            auto *chat = new mobile::ChatViewController(storedEmployee, QStringLiteral("s-stored"));
            chat->agentProxy = &cold;
            chat->firstPageSize = pageSize;
            bool painted = false;
            // The window is the connection's context, so the connection ends with it at the end of
            // the round.
            QObject::connect(chat, &ChatControllerBase::viewUpdated, &window, [&] { painted = true; });
            QElapsedTimer t;
            t.start();
            auto *page = new mobile::MobileAiChatPage(chat, &window, true);
            page->resize(390, 844);
            window.show();
            QElapsedTimer limit;
            limit.start();
            // Both conditions are needed: a view update that arrives while there are no groups yet
            // doesn't end the wait. The same 20-second limit also covers the wait for the whole
            // session further down.
            while ((!painted || chat->groupedMessages.groups.isEmpty()) && limit.elapsed() < 20000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            pump();
            window.grab();
            out.firstPaint.push_back(double(t.nsecsElapsed()) / 1e6);
            // Read after the first paint, so it includes whatever had arrived by then and can
            // exceed the page size.
            out.firstRows = int(chat->messages.size());
            if (pageSize > 0 && round == 0) {
                // The reader scrolls up to the first message with the wheel; the
                // older pages come in as the list nears its top. A 1 ms timer
                // notes the longest the UI loop went without turning.
                QElapsedTimer paging;
                paging.start();
                // Restarted at each tick, so it holds the time since the loop last got round to
                // the timer.
                QElapsedTimer sinceTick;
                sinceTick.start();
                QTimer tick;
                tick.setInterval(1);
                // The count at the previous tick. A change means that messages came in during the
                // step just ended.
                qsizetype inBefore = chat->messages.size();
                // An idle loop ticks about every millisecond, so a longer step is time the UI was
                // blocked. If work holds the loop for 60 ms, the next tick sees a step of about
                // 60, raises longestStepMs if it is the largest so far, and adds one to
                // stepsOver50. If the message count also changed, it counts as a page step too.
                QObject::connect(&tick, &QTimer::timeout, [&] {
                    const double step = double(sinceTick.nsecsElapsed()) / 1e6;
                    if (chat->messages.size() != inBefore) {
                        inBefore = chat->messages.size();
                        out.longestPageStepMs = std::max(out.longestPageStepMs, step);
                        ++out.pageSteps;
                    }
                    if (step > out.longestStepMs) {
                        out.longestStepMs = step;
                        out.longestStepAt = int(chat->messages.size());
                    }
                    out.stepsOver50 += step > 50 ? 1 : 0;
                    sinceTick.restart();
                });
                tick.start();
                QScrollBar *bar = page->list()->verticalScrollBar();
                // Being at the top isn't enough to stop, since an older page may still exist or be
                // on its way; being out of pages isn't either, since the list may still have rows
                // above. Two minutes is the limit.
                while ((chat->hasOlderMessages() || chat->isLoadingOlderMessages() || bar->value() > 0)
                       && paging.elapsed() < 120000) {
                    // An angle delta of 120 is one wheel notch, so 1,200 is ten notches, and
                    // positive means up. It goes to the viewport, where a scroll area receives its
                    // wheel events.
                    QWheelEvent up(QPointF(100, 300), page->list()->viewport()->mapToGlobal(QPointF(100, 300)),
                                   QPoint(), QPoint(0, 1200), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                    QApplication::sendEvent(page->list()->viewport(), &up);
                    // Lets the pending load go on and the timer fire between wheel steps; without
                    // turning the loop, neither could happen.
                    for (int i = 0; i < 3; ++i)
                        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                    ++out.wheels;
                }
                // Stopped before the pump below, so settling and closing the page don't count as
                // scroll steps.
                tick.stop();
                out.pagedRows = int(chat->messages.size());
                out.pagingMs = double(paging.nsecsElapsed()) / 1e6;
            } else {
                while (chat->messages.size() < kMessages && limit.elapsed() < 20000)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            }
            pump();
            out.allIn.push_back(double(t.nsecsElapsed()) / 1e6);
            delete page;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Nothing was loaded, so further rounds would tell nothing. The kept console lines are
            // printed to show how far the load got.
            if (out.firstRows == 0) {
                std::printf("the session did not open from the store:\n");
                for (const QString &line : std::as_const(storeOpenLines))
                    std::printf("  %s\n", qPrintable(line));
                break;
            }
        }
    };
    // The baseline goes first, and both use the same stored rows.
    StoreOpen wholeFirst, pageFirst;
    openFromStore(0, wholeFirst);
    openFromStore(50, pageFirst);

    // The UI loop while a 500 MB pending file is hashed.
    const QString big = home.filePath(QStringLiteral("big.bin"));
    {
        // resize() extends the file without writing its content from here. The block closes it
        // before hashing starts.
        QFile f(big);
        f.open(QIODevice::WriteOnly);
        f.resize(kHashBytes);
    }
    double longestStall = 0;
    qint64 hashMs = 0;
    {
        // A controller without a page, so the loop has no chat view to paint while the file is
        // hashed.
        mobile::ChatViewController chat(QStringLiteral("emp-1"), QStringLiteral("s2"));
        bool done = false;
        QElapsedTimer total;
        total.start();
        [](mobile::ChatViewController &c, QString path, bool &finished) -> QCoro::Task<void> {
            // The flag is set once the file has been added, so the total time covers the whole
            // call and not just its start.
            co_await c.addPendingFile(path);
            finished = true;
        }(chat, big, done);
        QElapsedTimer gap;
        gap.start();
        QTimer tick;
        tick.setInterval(1);
        // The same way of measuring as for the paging: the longest gap between two 1 ms ticks is
        // the longest time the loop was held up.
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestStall = std::max(longestStall, double(gap.nsecsElapsed()) / 1e6);
            gap.restart();
        });
        tick.start();
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        hashMs = total.elapsed();
        // A failed hash is reported, but the figures are printed all the same.
        if (chat.pendingFiles().size() != 1)
            std::printf("hashing failed\n");
    }

    // Medians of five rounds. The page's time includes the same grouping as the baseline, so the
    // printed difference is what the page, list and paint add.
    const double base50 = percentile(baseline, 0.5);
    const double open50 = percentile(firstScreen, 0.5);
    std::printf("mobile_chat_open: %d messages, %d rows built at open\n", kMessages, builtAtOpen);
    std::printf("  baseline (group in base controller): p50 %.1f ms\n", base50);
    std::printf("  first screen (group + page + list + paint): p50 %.1f ms, +%.1f ms over baseline (goal <= 300)\n",
                open50, open50 - base50);
    std::printf("  scroll end to end: %zu frames, p50 %.2f ms, p95 %.2f ms, p99 %.2f ms, max %.2f ms (goal p95 <= 16, "
                "p99 <= 25)\n",
                frames.size(), percentile(frames, 0.5), percentile(frames, 0.95), percentile(frames, 0.99),
                percentile(frames, 1.0));
    // The medians are taken separately for each part, so together with painting they needn't add
    // up to the median frame.
    std::printf("    of which scroll and build p50 %.2f ms, layout and events p50 %.2f ms, the rest painting\n",
                percentile(scrollParts, 0.5), percentile(settleParts, 0.5));
    const double whole50 = percentile(wholeFirst.firstPaint, 0.5);
    const double page50 = percentile(pageFirst.firstPaint, 0.5);
    std::printf("  opened from the store, %d messages:\n", kMessages);
    std::printf("    baseline, whole session read first: first paint p50 %.1f ms (%d messages), all in p50 %.1f ms\n",
                whole50, wholeFirst.firstRows, percentile(wholeFirst.allIn, 0.5));
    // The ratio is guarded because percentile() gives 0 for an empty list.
    std::printf(
        "    newest page first: first paint p50 %.1f ms (%d messages); %.1fx faster to the first paint (goal <= "
        "100 ms)\n",
        page50, pageFirst.firstRows, page50 > 0 ? whole50 / page50 : 0.0);
    std::printf("    scrolled up with the wheel to the first message: %d wheel steps, %.0f ms, %d messages read in, "
                "longest UI step %.1f ms with %d messages in (goal <= 50), %d steps over 50 ms\n",
                pageFirst.wheels, pageFirst.pagingMs, pageFirst.pagedRows, pageFirst.longestStepMs,
                pageFirst.longestStepAt, pageFirst.stepsOver50);
    std::printf("      the %d steps that took a page in: longest %.1f ms (goal <= 16-25)\n", pageFirst.pageSteps,
                pageFirst.longestPageStepMs);
    std::printf("  hashing 500 MB: %lld ms, longest UI stall %.1f ms (goal < 30)\n", static_cast<long long>(hashMs),
                longestStall);
    std::fflush(stdout);
    // The sink is removed before main returns, so lines logged during shutdown don't reach the
    // static list.
    base::setConsoleSinkForTesting({});
    // The goals are printed for the reader to compare; missing one doesn't change the exit code.
    return 0;
}
