// The desktop employee chat timed in one run:
// (a) a thread of 5,000 groups (texts, tool panels, file cards; more rows than
//     a 5,000-message session makes) opened and scrolled through, against a
//     QListView of the same texts: first paint and frame percentiles (goal: p95
//     under 16 ms, p99 under 25 ms);
// (b) a streamed reply updating its group every 50 ms, to the paint (goal p99
//     under 8 ms), against the same updates with the stored groups changed too,
//     which takes the whole row list again;
// (c) a 500 MiB pending file: hashing time against `sha256sum` of the same
//     file (goal within 1.3x) and the longest event-loop stall (goal under 50 ms).
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/chat_view_page_actions.h"
#include "app/view/desktop/ai/employee/chat/employee_chat_view.h"
#include "app/view/desktop/ai/employee/chat/thread_entry.h"
#include "app/view/desktop/ai/employee/chat/thread_item_factory.h"
#include "ui_kit/utils/indexed_list/indexed_list_view.h"
#include "ui_kit/utils/indexed_list/indexed_list_view_controller.h"

#include <qcoro/qcorotask.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QProcess>
#include <QScrollBar>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tavrio;

namespace {

constexpr int kGroups = 5000;
constexpr int kWidth = 960;
constexpr int kHeight = 800;
constexpr int kScrollStep = 120;

// A chat whose session counts as loaded without an agent behind it.
class BenchChat final : public ChatViewController
{
public:
    using ChatViewController::ChatViewController;
    bool isSessionReady() const override { return true; }
};

ChatMessage message(int i, ChatMessageRole role, ChatMessageType type, const QString &content)
{
    return ChatMessage(QStringLiteral("m%1").arg(i), role, type, content, QDateTime(QDate(2026, 12, 18), QTime(9, 0)));
}

QString textOf(int i)
{
    return QStringLiteral(
               "第 %1 条：同步模块把变更日志按小时写入块文件，设备之间按修改时间合并，冲突时保留较新的一方。")
        .arg(i);
}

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
        texts << textOf(i);
    }
    return g;
}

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
    for (int value = bar->minimum(); value <= bar->maximum(); value += kScrollStep) {
        QElapsedTimer t;
        t.start();
        step(value);
        // A frame's turn of the event loop: layout requests, then the paint of
        // what the scroll made dirty, then the rows let go are deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        (void)widget;
        const double ms = double(t.nsecsElapsed()) / 1e6;
        ++out.frames;
        out.worstMs = std::max(out.worstMs, ms);
        out.slowFrames += ms > 16.0 ? 1 : 0;
        out.times.push_back(ms);
    }
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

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
        view.scrollToEnd();
        std::vector<double> rebuilds;
        std::vector<double> rebuildOnly;
        std::vector<double> *into = &rebuilds;
        std::vector<double> *intoOnly = &rebuildOnly;
        bool storedChanges = false;
        QString streamed;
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
            QElapsedTimer r;
            r.start();
            view.rebuild();
            const double rebuilt = double(r.nsecsElapsed()) / 1e6;
            // To the paint: the re-measure, the follow to the end and the repaint
            // of what changed run from the loop.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            into->push_back(double(r.nsecsElapsed()) / 1e6);
            intoOnly->push_back(rebuilt);
            if (into->size() >= 120)
                loop.quit();
        });
        tick.start();
        loop.exec();
        std::vector<double> fullRebuilds, fullRebuildOnly;
        into = &fullRebuilds;
        intoOnly = &fullRebuildOnly;
        storedChanges = true;
        loop.exec();
        tick.stop();
        std::printf("(b) baseline, the stored groups changing too: to the paint p50 %.2f ms, p99 %.2f ms\n",
                    percentile(fullRebuilds, 0.5), percentile(fullRebuilds, 0.99));
        std::vector<double> idle;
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
            const QList<ThreadEntry> rows = threadEntries(chat);
            entryTimes.push_back(double(e.nsecsElapsed()) / 1e6);
        }
        std::printf("    of which the row list with its signatures: p50 %.2f ms\n", percentile(entryTimes, 0.5));
        std::printf(
            "(b) streamed reply, %zu updates every 50 ms, to the paint: p50 %.2f ms, p99 %.2f ms, worst %.2f ms "
            "(goal p99 < 8 ms; %.1fx faster than the baseline at p99)\n",
            rebuilds.size(), percentile(rebuilds, 0.5), percentile(rebuilds, 0.99),
            *std::max_element(rebuilds.begin(), rebuilds.end()),
            percentile(fullRebuilds, 0.99) / std::max(0.001, percentile(rebuilds, 0.99)));
        std::printf("    of which the rebuild call itself: p50 %.2f ms, p99 %.2f ms\n", percentile(rebuildOnly, 0.5),
                    percentile(rebuildOnly, 0.99));
    }

    // What one row costs to build, by kind of group.
    {
        chat.groupedMessages = groups;
        ChatViewPageActions actions(&chat);
        ThreadItemFactory factory(&chat, &actions);
        const QList<ThreadEntry> rows = threadEntries(chat);
        const char *kinds[] = {"user text", "assistant text + tool call", "tool panel", "file card"};
        for (int kind = 0; kind < 4; ++kind) {
            std::vector<double> times;
            for (int i = kind; i < 200; i += 4) {
                QElapsedTimer e;
                e.start();
                QWidget *w = factory.build(rows[i]);
                w->resize(kWidth, w->heightForWidth(kWidth));
                times.push_back(double(e.nsecsElapsed()) / 1e6);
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
        view.setUniformItemSizes(false);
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
    std::printf("    frames p50 %.2f / p95 %.2f / p99 %.2f ms (goal p95 <= 16, p99 <= 25); QListView p50 %.2f / p95 %.2f / "
                "p99 %.2f ms\n",
                percentile(list.times, 0.5), percentile(list.times, 0.95), percentile(list.times, 0.99),
                percentile(plain.times, 0.5), percentile(plain.times, 0.95), percentile(plain.times, 0.99));
}

void benchHashing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.bin"));
    {
        // Real bytes, not a hole: the file is read as a user's file would be.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        QByteArray block(1 << 20, Qt::Uninitialized);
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
        const qint64 now = clock.elapsed();
        if (last)
            worstGap = std::max(worstGap, now - last);
        last = now;
    });
    beat.start();
    bool done = false;
    QEventLoop loop;
    t.restart();
    [](BenchChat &c, QString file, bool &finished, QEventLoop &l) -> QCoro::Task<void> {
        co_await c.addPendingFile(file);
        finished = true;
        l.quit();
    }(chat, path, done, loop);
    if (!done)
        loop.exec();
    const double hashMs = double(t.nsecsElapsed()) / 1e6;
    beat.stop();
    const bool same = !chat.pendingFiles().isEmpty()
                      && chat.pendingFiles().first().value(QStringLiteral("sha256")).toString()
                             == QString::fromLatin1(p.readAllStandardOutput()).section(QLatin1Char(' '), 0, 0);
    std::printf("(c) 500 MiB pending file: %.0f ms vs sha256sum %.0f ms (%.2fx, goal <= 1.3x), digest %s, longest "
                "event-loop stall %lld ms (goal < 50 ms)\n",
                hashMs, sumMs, hashMs / sumMs, same ? "equal" : "DIFFERS", static_cast<long long>(worstGap));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchThread();
    benchHashing();
    return 0;
}
