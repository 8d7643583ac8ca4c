// The desktop employee chat timed in one run:
// (a) a thread of 5,000 groups (texts, tool panels, file cards; more rows than
//     a 5,000-message session makes) opened and scrolled through, against a
//     QListView of the same texts: first paint and frame percentiles (goal: p95
//     under 16 ms, p99 under 25 ms);
// (b) a streamed reply updating its group every 50 ms, to the paint (goal p99
//     under 8 ms), against the same updates with the stored groups changed too,
//     which takes the whole row list again;
// (c) a 500 MiB pending file: hashing time against `sha256sum` of the same
//     file (goal within 1.3x) and the longest event-loop stall (goal under 50 ms);
// (d) a session of 5,000 stored messages opened from the agent database as the
//     app opens it, to the first paint (goal under 100 ms), newest page first
//     against the whole session read first;
// (e) that session, all read in, wheel-scrolled from its end back up as a
//     reader does, against a QListView of the same texts wheel-scrolled as far:
//     frame percentiles (goal p95 <= 16 ms, p99 <= 25 ms).
#include "app/view/desktop/ai/employee/chat/chat_input_section.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/chat_view_page_actions.h"
#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"
#include "app/view/desktop/ai/employee/chat/employee_chat_view.h"
#include "app/view/desktop/ai/employee/chat/thread_entry.h"
#include "app/view/desktop/ai/employee/chat/thread_item_factory.h"
#include "ui_kit/utils/indexed_list/indexed_list_view.h"
#include "ui_kit/utils/indexed_list/indexed_list_view_controller.h"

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
#include <QListView>
#include <QPaintEvent>
#include <QProcess>
#include <QRegion>
#include <QScrollBar>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tavrio;

namespace {

// The four kinds of group take turns, so there are 1,250 of each.
constexpr int kGroups = 5000;
// The thread and the QListView baselines share this size, so their texts wrap at comparable
// widths.
constexpr int kWidth = 960;
constexpr int kHeight = 800;
// How far the bar moves for each measured frame of scrollThrough.
constexpr int kScrollStep = 120;

// A chat whose session counts as loaded without an agent behind it.
class BenchChat final : public ChatViewController
{
public:
    using ChatViewController::ChatViewController;
    bool isSessionReady() const override { return true; }
};

// The date is fixed, so the rows do not differ from run to run. The id comes from the number
// alone.
ChatMessage message(int i, ChatMessageRole role, ChatMessageType type, const QString &content)
{
    return ChatMessage(QStringLiteral("m%1").arg(i), role, type, content, QDateTime(QDate(2026, 12, 18), QTime(9, 0)));
}

// The thread and the QListView of part (a) both take their texts from here, so they lay out the
// same words; the number keeps the rows apart.
QString textOf(int i)
{
    return QStringLiteral(
               "第 %1 条：同步模块把变更日志按小时写入块文件，设备之间按修改时间合并，冲突时保留较新的一方。")
        .arg(i);
}

// A finished tool call: the result is attached at once, so nothing is left pending. Its id comes
// from i, which is why a panel with two calls passes i and i + 5000: group 2 gets results r2 and
// r5002.
ToolCallEntry call(int i)
{
    ToolCallEntry entry{message(i * 10 + 1, ChatMessageRole::assistant, ChatMessageType::functionCall, QString()),
                        std::nullopt};
    entry.toolCall.functionName = QStringLiteral("read_file");
    entry.toolCall.functionArguments = QStringLiteral("{\"path\":\"src/a.cpp\"}");
    entry.result = ChatMessage::makeFunctionResult(QStringLiteral("read_file"), QStringLiteral("120 行"), std::nullopt,
                                                   QStringLiteral("r%1").arg(i), false);
    return entry;
}

// Fills the chat with groups in a fixed cycle of four kinds and, alongside, the texts for the
// baseline. benchThread relies on the cycle when it times rows by kind, so a change of order here
// must be made in its list of names too.
GroupedMessages thread(QStringList &texts)
{
    GroupedMessages g;
    for (int i = 0; i < kGroups; ++i) {
        switch (i % 4) {
        case 0:
            g.groups << MessageGroup(message(i, ChatMessageRole::user, ChatMessageType::text, textOf(i)),
                                     MessageGroupType::user);
            break;
        case 1:
            g.groups << MessageGroup::assistant(
                message(i, ChatMessageRole::assistant, ChatMessageType::text, textOf(i)), {call(i)});
            break;
        case 2:
            g.groups << MessageGroup(message(i, ChatMessageRole::assistant, ChatMessageType::text, textOf(i)),
                                     MessageGroupType::completedAction, {call(i), call(i + 5000)});
            break;
        default: {
            ChatMessage file = message(i, ChatMessageRole::assistant, ChatMessageType::file,
                                       QStringLiteral("报告%1.pdf").arg(i));
            file.metadata = base::Json{{"fileName", "report.pdf"}, {"fileSize", 20480}, {"fromDeviceId", ""}};
            g.groups << MessageGroup(file, MessageGroupType::file);
        }
        }
        // File cards get a text as well, which gives the baseline as many rows as there are
        // groups.
        texts << textOf(i);
    }
    return g;
}

// What one scroll measured. scrollThrough and wheelUp add frames to it, while the first paint is
// filled in by the caller. Every frame's time is kept, because percentiles cannot be worked out
// from a running total.
struct Scroll
{
    double firstPaintMs = 0;
    int frames = 0;
    int slowFrames = 0;
    double worstMs = 0;
    std::vector<double> times;
};

template <class Step>
void scrollThrough(QWidget &widget, QScrollBar *bar, Step step, Scroll &out)
{
    // The maximum is read again on each pass, so a range that changes as rows are measured is
    // followed. With a maximum of 1000 the values are 0, 120 and so on up to 960, which makes nine
    // frames.
    for (int value = bar->minimum(); value <= bar->maximum(); value += kScrollStep) {
        QElapsedTimer t;
        t.start();
        step(value);
        // A frame's turn of the event loop: layout requests, then the paint of
        // what the scroll made dirty, then the rows let go are deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCoreApplication::processEvents();
        // processEvents leaves deferred deletes waiting, so they are sent by hand. Without this,
        // rows let go would pile up and the cost of deleting them would be missing from the frame.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        (void)widget;
        const double ms = double(t.nsecsElapsed()) / 1e6;
        ++out.frames;
        out.worstMs = std::max(out.worstMs, ms);
        out.slowFrames += ms > 16.0 ? 1 : 0;
        out.times.push_back(ms);
    }
}

// One notch of the wheel up over the viewport, then the frame's turn of the loop.
void wheelUp(QWidget *viewport, int notches, Scroll &out)
{
    // The middle of the viewport, so the event's position lies over the rows.
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    for (int i = 0; i < notches; ++i) {
        QElapsedTimer t;
        t.start();
        // An angle delta of 120 is one notch of a common wheel, and a positive one scrolls up. The
        // pixel delta stays empty, as with a plain mouse.
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // Sent and not posted, so the view handles the notch before the call returns and within
        // the measured time.
        QCoreApplication::sendEvent(viewport, &wheel);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        ++out.frames;
        out.worstMs = std::max(out.worstMs, ms);
        out.slowFrames += ms > 16.0 ? 1 : 0;
        out.times.push_back(ms);
    }
}

// The area painted under a widget in one update: every paint event of it or a
// child, mapped into its coordinates and joined.
class PaintedArea final : public QObject
{
public:
    // The filter sits on the application, so it also sees children created after it was installed,
    // such as rows built during a scroll. The root is not owned and must outlive this object.
    explicit PaintedArea(QWidget *root) : _root(root) { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintedArea() override { QCoreApplication::instance()->removeEventFilter(this); }
    // Grows with each paint event until the caller empties it, so it has to be reset before each
    // update that is measured.
    QRegion region;
    // Names and rectangles of the widgets painted, for a look at one update.
    QStringList painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The widget check has to come before the cast below, since an application filter sees the
        // events of plain objects too.
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (widget != _root && !_root->isAncestorOf(widget))
            return false;
        // Paint regions are in the painted widget's own coordinates. A child at (20, 300) that
        // paints 100 x 40 from its corner is added as 100 x 40 at (20, 300).
        const QRegion part = static_cast<QPaintEvent *>(event)->region().translated(widget->mapTo(_root, QPoint()));
        region += part;
        const QRect r = part.boundingRect();
        painted << QStringLiteral("%1 %2x%3+%4+%5")
                       .arg(QString::fromLatin1(widget->metaObject()->className()))
                       .arg(r.width())
                       .arg(r.height())
                       .arg(r.x())
                       .arg(r.y());
        // False lets the event go on to its widget; the filter watches and changes nothing.
        return false;
    }

private:
    QWidget *_root;
};

// The rectangles of a region do not overlap, so a pixel painted by both a parent and its child
// counts once: two paints of the same 10 x 10 square give 100, not 200.
double areaOf(const QRegion &region)
{
    double area = 0;
    for (const QRect &r : region)
        area += double(r.width()) * r.height();
    return area;
}

// Takes the nearest rank without interpolating. For 120 values and p = 0.99, 0.99 * 119 + 0.5 is
// 118.31, so index 118, the second largest, is returned. The vector is a copy, so sorting leaves
// the caller's order alone, and an empty one gives 0.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// Parts (a) and (b) share one chat view: first paint, scroll, then the streamed reply. Then come
// the cost of single rows and the QListView baseline. Each stage has its own block, so its view is
// gone before the next is timed.
void benchThread()
{
    QStringList texts;
    BenchChat chat(QStringLiteral("emp"), QStringLiteral("s"));
    GroupedMessages groups = thread(texts);

    Scroll list;
    {
        QElapsedTimer t;
        t.start();
        chat.groupedMessages = groups;
        EmployeeChatView view(&chat);
        view.resize(kWidth, kHeight);
        view.show();
        // Paints at once instead of waiting for the event loop, so the time read next includes the
        // first paint.
        view.repaint();
        list.firstPaintMs = double(t.nsecsElapsed()) / 1e6;
        QApplication::processEvents();
        ui_kit::IndexedListView *l = view.list();
        // From the top down, as a reader scrolling back through the history:
        // through the bar, as the wheel moves it, so the thread stops following its end.
        QScrollBar *bar = l->verticalScrollBar();
        bar->setValue(0);
        l->layoutNow();
        scrollThrough(
            view, bar, [&](int v) { bar->setValue(v); }, list);
        std::printf("    widgets under the thread after the scroll: %lld\n",
                    static_cast<long long>(view.findChildren<QWidget *>().size()));

        // (b) a reply streaming into its group, one update every 50 ms.
        chat.groupedMessages.activeGroup = MessageGroup::assistant(
            message(99999, ChatMessageRole::assistant, ChatMessageType::text, QString()));
        chat.groupedMessages.activeGroup->message.isStreaming = true;
        // The reply is the last group, so the view goes to the end before the updates start;
        // further up, its changes would fall outside the visible part.
        view.scrollToEnd();
        std::vector<double> rebuilds;
        std::vector<double> rebuildOnly;
        // The timer's handler writes through these two pointers. Pointing them at other vectors
        // later sends the baseline's times elsewhere, with the same handler and timer.
        std::vector<double> *into = &rebuilds;
        std::vector<double> *intoOnly = &rebuildOnly;
        bool storedChanges = false;
        QString streamed;
        std::vector<double> paintedPixels;
        // Declared after the view, so the filter is removed before the view it points to is
        // destroyed.
        PaintedArea area(&view);
        const bool showPaints = qEnvironmentVariableIsSet("AI_TEAM_BENCH_PAINTS");
        QEventLoop loop;
        QTimer tick;
        tick.setInterval(50);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            // The baseline: the stored list is a new one each time, as a full regroup makes it.
            if (storedChanges)
                chat.groupedMessages.groups = QList<MessageGroup>(chat.groupedMessages.groups.cbegin(),
                                                                  chat.groupedMessages.groups.cend());
            streamed += QStringLiteral("继续输出一段内容，说明合并规则与冲突处理。");
            chat.groupedMessages.activeGroup->message.streamingContent = streamed;
            chat.groupedMessages.activeGroup->message.content = streamed;
            // Emptied before the rebuild, so the area counted below belongs to this update alone.
            area.region = QRegion();
            area.painted.clear();
            QElapsedTimer r;
            r.start();
            view.rebuild();
            // Read between the rebuild and the event loop, which separates the cost of the call
            // from that of the layout and paint that follow it.
            const double rebuilt = double(r.nsecsElapsed()) / 1e6;
            // To the paint: the re-measure, the follow to the end and the repaint
            // of what changed run from the loop.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            into->push_back(double(r.nsecsElapsed()) / 1e6);
            intoOnly->push_back(rebuilt);
            // Painted pixels are gathered for the streamed reply and not for the baseline run.
            if (!storedChanges) {
                paintedPixels.push_back(areaOf(area.region));
                if (showPaints && into->size() % 30 == 0)
                    std::printf("    update %zu painted: %s\n", into->size(),
                                qPrintable(area.painted.join(QStringLiteral("; "))));
            }
            // A series ends after 120 updates, which at one every 50 ms takes about six seconds or
            // longer.
            if (into->size() >= 120)
                loop.quit();
        });
        tick.start();
        loop.exec();
        std::vector<double> fullRebuilds, fullRebuildOnly;
        into = &fullRebuilds;
        intoOnly = &fullRebuildOnly;
        storedChanges = true;
        // The timer is still running and the pointers now lead to empty vectors, so the second run
        // counts its own 120 updates from zero.
        loop.exec();
        tick.stop();
        std::printf(
            "(b) baseline, the stored groups changing too: to the paint p50 %.2f ms, p95 %.2f ms, p99 %.2f ms\n",
            percentile(fullRebuilds, 0.5), percentile(fullRebuilds, 0.95), percentile(fullRebuilds, 0.99));
        std::vector<double> idle;
        // No data changes and no events are handled between these calls, so they show what a
        // rebuild costs when there is nothing to update.
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer e;
            e.start();
            view.rebuild();
            idle.push_back(double(e.nsecsElapsed()) / 1e6);
        }
        std::printf("    a rebuild with nothing changed: p50 %.2f ms\n", percentile(idle, 0.5));
        std::vector<double> entryTimes;
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer e;
            e.start();
            // The same list built on its own, to show how large its share of a rebuild is.
            const QList<ThreadEntry> rows = threadEntries(chat);
            entryTimes.push_back(double(e.nsecsElapsed()) / 1e6);
        }
        std::printf("    of which the row list with its signatures: p50 %.2f ms\n", percentile(entryTimes, 0.5));
        std::printf(
            "(b) streamed reply, %zu updates every 50 ms, to the paint: p50 %.2f ms, p95 %.2f ms, p99 %.2f ms, worst "
            "%.2f ms (goal p99 < 8 ms; %.1fx faster than the baseline at p99)\n",
            rebuilds.size(), percentile(rebuilds, 0.5), percentile(rebuilds, 0.95), percentile(rebuilds, 0.99),
            *std::max_element(rebuilds.begin(), rebuilds.end()),
            percentile(fullRebuilds, 0.99) / std::max(0.001, percentile(rebuilds, 0.99)));
        std::printf("    of which the rebuild call itself: p50 %.2f ms, p99 %.2f ms\n", percentile(rebuildOnly, 0.5),
                    percentile(rebuildOnly, 0.99));
        std::printf("    pixels painted in the thread per update: p50 %.0f, p99 %.0f (the view is %d x %d)\n",
                    percentile(paintedPixels, 0.5), percentile(paintedPixels, 0.99), view.width(), view.height());
    }

    // What one row costs to build, by kind of group.
    {
        // Puts the first groups back without the streamed reply, so the rows timed below come from
        // the fixed cycle.
        chat.groupedMessages = groups;
        ChatViewPageActions actions(&chat);
        ThreadItemFactory factory(&chat, &actions);
        const QList<ThreadEntry> rows = threadEntries(chat);
        const char *kinds[] = {"user text", "assistant text + tool call", "tool panel", "file card"};
        for (int kind = 0; kind < 4; ++kind) {
            std::vector<double> times;
            // Every fourth row is of the same kind, so each kind gets 50 samples: the tool panels
            // are rows 2, 6 and so on up to 198.
            for (int i = kind; i < 200; i += 4) {
                QElapsedTimer e;
                e.start();
                QWidget *w = factory.build(rows[i]);
                // Asking for the height at the real width makes the row measure itself, so its
                // layout counts along with its construction.
                w->resize(kWidth, w->heightForWidth(kWidth));
                times.push_back(double(e.nsecsElapsed()) / 1e6);
                // The row has no other owner here, and deleting it after the time is taken keeps
                // that out of the figure.
                delete w;
            }
            std::printf("    building one %s row: p50 %.2f ms\n", kinds[kind], percentile(times, 0.5));
        }
    }

    Scroll plain;
    {
        QElapsedTimer t;
        t.start();
        QStringListModel model(texts);
        QListView view;
        view.setWordWrap(true);
        // Makes the view measure rows one by one, as the thread has to with rows of different
        // heights.
        view.setUniformItemSizes(false);
        // With this mode the bar counts in pixels. By item, one step of 120 would jump over 120
        // rows and the frames could not be compared.
        view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view.setModel(&model);
        view.resize(kWidth, kHeight);
        view.show();
        view.repaint();
        plain.firstPaintMs = double(t.nsecsElapsed()) / 1e6;
        QApplication::processEvents();
        QScrollBar *bar = view.verticalScrollBar();
        scrollThrough(
            view, bar, [&](int v) { bar->setValue(v); }, plain);
    }
    std::printf(
        "(a) %d groups: first paint %.1f ms (QListView %.1f ms); scroll %d frames, %d over 16 ms, worst %.1f ms "
        "(QListView %d frames, %d over 16 ms, worst %.1f ms)\n",
        kGroups, list.firstPaintMs, plain.firstPaintMs, list.frames, list.slowFrames, list.worstMs, plain.frames,
        plain.slowFrames, plain.worstMs);
    std::printf(
        "    frames p50 %.2f / p95 %.2f / p99 %.2f ms (goal p95 <= 16, p99 <= 25); QListView p50 %.2f / p95 %.2f / "
        "p99 %.2f ms\n",
        percentile(list.times, 0.5), percentile(list.times, 0.95), percentile(list.times, 0.99),
        percentile(plain.times, 0.5), percentile(plain.times, 0.95), percentile(plain.times, 0.99));
}

// Writes the file, times sha256sum on it, then has the chat add the same file while a 1 ms timer
// watches the event loop. The two digests are compared at the end, so a fast but wrong hash shows
// up in the report.
void benchHashing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.bin"));
    {
        // Real bytes, not a hole: the file is read as a user's file would be.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        QByteArray block(1 << 20, Qt::Uninitialized);
        // The pattern varies within the block, and the same 1 MiB block is then written 500 times.
        for (int i = 0; i < block.size(); ++i)
            block[i] = char((i * 131) ^ (i >> 7));
        for (int i = 0; i < 500; ++i)
            f.write(block);
    }
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStringLiteral("sha256sum"), {path});
    p.waitForFinished(120000);
    const double sumMs = double(t.nsecsElapsed()) / 1e6;

    BenchChat chat(QStringLiteral("emp"), QStringLiteral("s"));
    qint64 last = 0;
    qint64 worstGap = 0;
    QElapsedTimer clock;
    clock.start();
    QTimer beat;
    beat.setInterval(1);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        // The gap between two beats is how long the loop was held: beats at 1005 and 1042 ms make
        // a gap of 37. A last of 0 means there was no earlier beat to measure from.
        const qint64 now = clock.elapsed();
        if (last)
            worstGap = std::max(worstGap, now - last);
        last = now;
    });
    beat.start();
    bool done = false;
    QEventLoop loop;
    t.restart();
    // The lambda captures nothing, because it is a temporary that is gone once the coroutine first
    // suspends. The path is copied into the coroutine, and the referenced locals stay alive
    // because the function waits for it to finish.
    [](BenchChat &c, QString file, bool &finished, QEventLoop &l) -> QCoro::Task<void> {
        co_await c.addPendingFile(file);
        finished = true;
        l.quit();
    }(chat, path, done, loop);
    // If the coroutine finished without suspending, its quit came before the loop ran and had no
    // effect, so exec would then wait for a quit that never comes.
    if (!done)
        loop.exec();
    const double hashMs = double(t.nsecsElapsed()) / 1e6;
    beat.stop();
    // sha256sum prints the digest, a space and then the file name, so the part before the first
    // space is compared. With no pending file the answer is DIFFERS, and first() is not called on
    // an empty list.
    const bool same = !chat.pendingFiles().isEmpty()
                      && chat.pendingFiles().first().value(QStringLiteral("sha256")).toString()
                             == QString::fromLatin1(p.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0);
    std::printf("(c) 500 MiB pending file: %.0f ms vs sha256sum %.0f ms (%.2fx, goal <= 1.3x), digest %s, longest "
                "event-loop stall %lld ms (goal < 50 ms)\n",
                hashMs, sumMs, hashMs / sumMs, same ? "equal" : "DIFFERS", static_cast<long long>(worstGap));
}

} // namespace

// A made-up conversation in a cycle of six: question, tool call, tool result, answer, question,
// answer. Parts (d) and (e) store these messages, and the baseline of (e) takes its texts from the
// same function.
agent::AgentMessage storedMessage(int i)
{
    agent::AgentMessage m;
    m.id = QStringLiteral("s%1").arg(i);
    // One second apart, so no two messages share a time and sorting by it gives the order of i.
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
        // Points to the call in the message before: message 8 is a result and answers c7, which
        // message 7 made.
        m.toolCallId = QStringLiteral("c%1").arg(i - 1);
        m.toolName = QStringLiteral("list_files");
        m.content = QStringLiteral(R"([{"name":"a.cpp","size":1200},{"name":"b.cpp","size":800}])");
        break;
    default:
        m.role = QStringLiteral("assistant");
        m.content = QStringLiteral("## 结果\n\n目录里有两个源文件，`a.cpp` 和 `b.cpp`，第 %1 条回复。").arg(i);
    }
    return m;
}

void benchStoreOpen()
{
    constexpr int kStored = 5000;
    const QString device = QStringLiteral("dev-b"), employee = QStringLiteral("emp-stored");
    QTemporaryDir home;
    // Set before the database manager is first asked for, so whatever reads it from then on finds
    // the temporary folder.
    qputenv("TAVRIO_HOME", home.path().toUtf8());
    base::setConsoleSinkForTesting([](const QString &) {});
    QDir().mkpath(home.filePath(QStringLiteral("db")));
    bool ready = false;
    [](QString dir, bool &done) -> QCoro::Task<void> {
        co_await agent::DatabaseManager::getInstance(QStringLiteral("dev-a")).initialize(dir);
        done = true;
    }(home.filePath(QStringLiteral("db")), ready);
    // The coroutine may need the event loop to go on, so the loop is turned here until the flag is
    // set.
    while (!ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Declared before the proxies that are given its address, so it is destroyed after them.
    agent::AgentEventSource events;
    std::shared_ptr<agent::AgentProxy> remote(
        agent::AgentProxy::remote(device, employee, &events, [](QString method, base::Json) -> QCoro::Task<base::Json> {
            // The device holds what this one stored: its catch-up finds nothing new.
            base::Json result = base::Json::object();
            // Ten times the number of stored messages, 50,000, as the device's highest sequence
            // number. Every other method gets an empty result marked as a success.
            if (method == QLatin1String("agentGetMaxSeq"))
                result = base::Json{{"maxSeq", kStored * 10}};
            co_return base::Json{{"success", true}, {"result", result}};
        }).release());
    agent::MessageStoreServiceImpl &store = agent::MessageStoreServiceImpl::getInstance(QStringLiteral("dev-a"));
    {
        agent::CachedAgentProxy writer(device, employee, store, agent::CachedAgentProxy::SessionSummarySynced(),
                                       remote);
        QList<agent::ChatMessage> rows;
        for (int i = 0; i < kStored; ++i) {
            // The proxy's own conversion makes the rows, so the benchmark does not keep a second
            // copy of that mapping. Employee and device are then set by hand on each row.
            agent::ChatMessage row = writer._agentMessageToChatMessage(storedMessage(i));
            row.employeeId = employee;
            row.deviceId = device;
            rows << row;
        }
        bool written = false;
        [](agent::MessageStoreServiceImpl &s, QString dev, QList<agent::ChatMessage> list,
           bool &done) -> QCoro::Task<void> {
            co_await s.addMessages(dev, std::move(list));
            done = true;
        }(store, device, rows, written);
        // The opens below must find the whole session, so nothing goes on before the write has
        // finished.
        while (!written)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // The results for one page size over all rounds. The times are kept per round, the longest
    // step is the worst of all rounds, and the row count is that of the last one.
    struct Open
    {
        std::vector<double> firstPaint, allIn;
        int firstRows = 0;
        double longestStep = 0;
    };
    // A fresh proxy each round: nothing of the session is kept from before.
    const auto open = [&](int pageSize, Open &out) {
        // With seven rounds, percentile at 0.5 picks index 3, the middle value, so one slow round
        // does not move the figure.
        for (int round = 0; round < 7; ++round) {
            agent::CachedAgentProxy cold(device, employee, store, agent::CachedAgentProxy::SessionSummarySynced(),
                                         remote);
            // Declared after the proxy it uses and before the view that shows it, so they go in
            // the safe order at the end of a round: view, controller, proxy.
            ChatViewController chat(employee, QStringLiteral("s-stored"));
            chat.agentProxy = &cold;
            chat.firstPageSize = pageSize;
            QElapsedTimer t;
            t.start();
            EmployeeChatView view(&chat);
            view.resize(kWidth, kHeight);
            view.show();
            [](QPointer<ChatViewController> c) -> QCoro::Task<void> {
                if (c)
                    co_await c->loadSession();
            }(&chat);
            QElapsedTimer limit;
            limit.start();
            // Turns the loop until the first rows are listed. The 20 second limit keeps an open
            // that never delivers from hanging the run, and the same clock goes on to bound the
            // older pages.
            while (view.entries().isEmpty() && limit.elapsed() < 20000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            view.repaint();
            out.firstPaint.push_back(double(t.nsecsElapsed()) / 1e6);
            // Read right after the first paint, so it tells how many messages that paint had to
            // wait for.
            out.firstRows = int(chat.messages.size());
            // The older pages, read as a reader scrolling up asks for them.
            while (chat.messages.size() < kStored && limit.elapsed() < 20000) {
                // Asks for a page when there is an older one and none is on its way, so requests
                // do not overlap. When the whole session came first, the surrounding loop has
                // nothing left to do.
                if (chat.hasOlderMessages() && !chat.isLoadingOlderMessages())
                    [](QPointer<ChatViewController> c) -> QCoro::Task<void> {
                        if (c)
                            co_await c->loadOlderMessages();
                    }(&chat);
                // One turn of the loop: a page merged and listed holds it this long.
                QElapsedTimer turn;
                turn.start();
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                // A turn longer than the one-millisecond allowance means that some handler held
                // the loop, which a user would feel as a stall.
                out.longestStep = std::max(out.longestStep, double(turn.nsecsElapsed()) / 1e6);
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            view.repaint();
            out.allIn.push_back(double(t.nsecsElapsed()) / 1e6);
            // Called after the last time is taken and while the proxy and the view still exist.
            chat.onDispose();
        }
    };
    Open whole, page;
    // A page size of 0 reads the whole session before anything is shown; 50 shows the newest page
    // and fetches the rest afterwards.
    open(0, whole);
    open(50, page);
    const double whole50 = percentile(whole.firstPaint, 0.5), page50 = percentile(page.firstPaint, 0.5);
    std::printf("(d) %d stored messages opened: whole session read first: first paint p50 %.1f ms (%d messages), all "
                "in p50 %.1f ms\n",
                kStored, whole50, whole.firstRows, percentile(whole.allIn, 0.5));
    std::printf("    newest page first: first paint p50 %.1f ms (%d messages), all in p50 %.1f ms; %.1fx faster to the "
                "first paint (goal <= 100 ms)\n",
                page50, page.firstRows, percentile(page.allIn, 0.5), page50 > 0 ? whole50 / page50 : 0.0);
    std::printf(
        "    older pages read in up to the first message: longest UI step %.1f ms over 7 rounds (goal <= 50 ms)\n",
        page.longestStep);

    // (e) the whole session read in, then the wheel from its end back up.
    {
        constexpr int kNotches = 1500;
        agent::CachedAgentProxy cold(device, employee, store, agent::CachedAgentProxy::SessionSummarySynced(), remote);
        // The chat area of the page: the thread under its floating composer. The stack lets the controller go.
        QPointer<ChatViewController> chat = new ChatViewController(employee, QStringLiteral("s-stored"));
        chat->agentProxy = &cold;
        // The whole session comes first, so no page is loaded during the scroll and the frames
        // measure scrolling alone.
        chat->firstPageSize = 0;
        auto stack = std::make_unique<DesktopEmployeeChatStack>(chat, ChatStackActions{});
        // A reference into the stack, so it must not be used after the stack is reset below.
        EmployeeChatView &view = *stack->chatView();
        stack->resize(kWidth, kHeight);
        stack->show();
        [](QPointer<ChatViewController> c) -> QCoro::Task<void> {
            if (c)
                co_await c->loadSession();
        }(chat);
        QElapsedTimer limit;
        limit.start();
        while (view.entries().isEmpty() && limit.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        view.scrollToEnd();
        // Brings the rows at the end into place before the offset is read; the scroll distance is
        // worked out from that offset.
        view.list()->layoutNow();
        QCoreApplication::processEvents();
        const int endOffset = view.list()->verticalScrollBar()->value();
        Scroll wheel;
        wheelUp(view.list()->viewport(), kNotches, wheel);
        // The distance really covered, not the number of notches times a step: from 90,000 up to
        // 30,000 is 60,000 px.
        const int scrolled = endOffset - view.list()->verticalScrollBar()->value();
        // The same scroll from the end again with the composer hidden (the rows measured by now): what its
        // floating over the thread costs a frame.
        stack->inputSection()->hide();
        view.scrollToEnd();
        view.list()->layoutNow();
        QCoreApplication::processEvents();
        Scroll bare;
        wheelUp(view.list()->viewport(), kNotches, bare);
        // Read before the reset, since the view goes away with the stack.
        const int rows = int(view.entries().size());
        stack.reset();
        // Widgets released with deleteLater are deleted now, so their removal does not fall into
        // the baseline's frames.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // The baseline lists each stored message's text as one row.
        QStringList texts;
        // A tool call has no content and becomes an empty row, which keeps one row per stored
        // message.
        for (int i = 0; i < kStored; ++i)
            texts << storedMessage(i).content.value_or(QString());
        QStringListModel model(texts);
        QListView plain;
        plain.setWordWrap(true);
        plain.setUniformItemSizes(false);
        plain.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        plain.setModel(&model);
        plain.resize(kWidth, kHeight);
        plain.show();
        QCoreApplication::processEvents();
        // Starts at the end, as the thread did, so the same upward notches have rows to pass.
        plain.verticalScrollBar()->setValue(plain.verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        Scroll baseline;
        wheelUp(plain.viewport(), kNotches, baseline);
        std::printf("(e) the %d stored messages (%d rows) in the chat area, wheel-scrolled up %d notches (%d px): "
                    "frames p50 %.2f / p95 %.2f / "
                    "p99 %.2f ms, %d over 16 ms, worst %.1f ms (goal p95 <= 16, p99 <= 25)\n",
                    kStored, rows, kNotches, scrolled, percentile(wheel.times, 0.5), percentile(wheel.times, 0.95),
                    percentile(wheel.times, 0.99), wheel.slowFrames, wheel.worstMs);
        std::printf("    the same with the composer hidden: p50 %.2f / p95 %.2f / p99 %.2f ms, %d over 16 ms\n",
                    percentile(bare.times, 0.5), percentile(bare.times, 0.95), percentile(bare.times, 0.99),
                    bare.slowFrames);
        // The floor of 0.001 in the ratio keeps a baseline of zero from dividing by zero.
        std::printf(
            "    QListView of the same texts: p50 %.2f / p95 %.2f / p99 %.2f ms, %d over 16 ms; p95 ratio %.2f\n",
            percentile(baseline.times, 0.5), percentile(baseline.times, 0.95), percentile(baseline.times, 0.99),
            baseline.slowFrames, percentile(wheel.times, 0.95) / std::max(0.001, percentile(baseline.times, 0.95)));
    }
    // Replaces the silent sink set at the start of this function with an empty one.
    base::setConsoleSinkForTesting({});
}

int main(int argc, char **argv)
{
    // Has to be set before QApplication is built, which chooses its platform then. Offscreen lets
    // the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // One part alone when asked: the thread (a, b) or the stored session (d, e).
    if (!qEnvironmentVariableIsSet("AI_TEAM_BENCH_STORE_ONLY")) {
        benchThread();
        // Read after the thread part has run. With both variables set, the store one wins, because
        // this block is then skipped altogether.
        if (qEnvironmentVariableIsSet("AI_TEAM_BENCH_THREAD_ONLY"))
            return 0;
        benchHashing();
    }
    benchStoreOpen();
    return 0;
}
