// Program output through the pseudo-terminal, the screen model and the
// painting view, against the same output read through the pseudo-terminal and
// dropped: `seq` (short lines, where the per-line cost shows) and `cat` of a
// coloured log (long lines). Also the longest stall of the UI loop, and the
// screen library alone fed the same bytes in a bare loop (its own floor), and
// its parser and state without its screen. Both runs are also timed
// with every line through the library, as they would go without the paths
// that keep runs of lines out of its screen.
#include "app/view/desktop/terminal/emulator/terminal_emulator.h"
#include "app/view/desktop/terminal/emulator/terminal_screen_view.h"
#include "app/view/desktop/terminal/emulator/terminal_view_controller.h"
#include "base/platform/pty_process.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <vterm.h>

#include <cstdio>

using base::platform::PtyProcess;

namespace {

// A lower bound: writing stops after the first line that reaches it, so the file ends on a whole
// line.
constexpr qint64 kLogBytes = 8 * 1024 * 1024;
constexpr int kSeqLines = 500'000;
// The same grid goes to the pseudo-terminal, the emulator and the bare library, so lines wrap
// alike in all of them.
constexpr int kRows = 43;
constexpr int kColumns = 164;

// The file object closes on return, which flushes it before another program reads the path. The
// file lives as long as the caller's directory.
QString writeLog(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("colour.log"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the log");
    const char *levels[] = {"\x1b[32mINFO \x1b[0m", "\x1b[33mWARN \x1b[0m", "\x1b[1;31mERROR\x1b[0m",
                            "\x1b[36mDEBUG\x1b[0m"};
    qint64 written = 0;
    for (int i = 0; written < kLogBytes; ++i) {
        const QByteArray line = QByteArray("2025-06-01 12:00:") + QByteArray::number(i % 60).rightJustified(2, '0')
                                + ' ' + levels[i % 4] + " \x1b[38;5;244mworker-" + QByteArray::number(i % 16)
                                + "\x1b[0m request " + QByteArray::number(i) + " 处理完成 in "
                                + QByteArray::number(i % 997)
                                + " ms \x1b[48;5;236m payload=" + QByteArray(40 + i % 30, 'x') + "\x1b[0m\n";
        file.write(line);
        written += line.size();
    }
    return path;
}

// Fields that need an emulator or a view stay 0 in runs without one, such as maxWriteMs and paints
// in the baseline.
struct Run
{
    qint64 ms = 0;
    qint64 bytes = 0;
    qint64 maxStallMs = 0;
    qint64 maxWriteMs = 0;
    int paints = 0;
    qint64 plainRunLines = 0;
    qint64 styledRunLines = 0;
};

// Each value adds one layer to the one before it, so the difference between two runs is the cost
// of that layer.
enum class Through { nothing, emulator, emulatorAndView };

// Runs the program to its end on the event loop of the calling thread and returns its figures.
// With plainRuns false the emulator's fast path for runs of lines is switched off before the first
// byte.
Run runProgram(const QString &program, const QStringList &args, Through through, bool plainRuns = true)
{
    Run run;
    // The view holds plain pointers to the emulator and the selection, so it is declared last of
    // the three and destroyed first.
    std::unique_ptr<tavrio::TerminalEmulator> terminal;
    std::unique_ptr<tavrio::TerminalViewController> selection;
    std::unique_ptr<tavrio::TerminalScreenView> view;
    if (through != Through::nothing)
        terminal = std::make_unique<tavrio::TerminalEmulator>(kRows, kColumns);
    if (terminal)
        terminal->setPlainRunsFastPath(plainRuns);
    if (through == Through::emulatorAndView) {
        selection = std::make_unique<tavrio::TerminalViewController>();
        view = std::make_unique<tavrio::TerminalScreenView>(terminal.get(), selection.get());
        view->resize(1400, 760);
        view->show();
        QCoreApplication::processEvents();
        // Showing the view may have fitted the grid to its pixels; this sets the common grid again
        // before the program starts.
        terminal->resize(kRows, kColumns);
    }
    QString error;
    QElapsedTimer clock;
    // Started before the spawn, so process start-up is in the baseline as well as in the other
    // runs and does not favour one of them.
    clock.start();
    auto pty = PtyProcess::spawn({program, args, QString(), {}, kRows, kColumns}, &error);
    if (!pty)
        qFatal("spawn failed: %s", qPrintable(error));
    bool done = false;
    // The handler writes to locals by reference, which holds because the process object is
    // destroyed before them. Without an emulator the bytes are counted and dropped, and that is
    // the baseline.
    QObject::connect(pty.get(), &PtyProcess::output, [&](const QByteArray &bytes) {
        run.bytes += bytes.size();
        if (terminal) {
            QElapsedTimer one;
            one.start();
            terminal->write(bytes);
            // Whole milliseconds, so a write shorter than one counts as 0.
            run.maxWriteMs = qMax(run.maxWriteMs, one.elapsed());
        }
    });
    QObject::connect(pty.get(), &PtyProcess::finished, [&](int) { done = true; });
    // Passes the emulator's backlog signal on to the reader, so output can be held back while the
    // emulator catches up.
    if (terminal)
        terminal->onBacklog = [&pty](bool paused) { pty->setReadPaused(paused); };
    // The loop's heartbeat: the longest gap between two 5 ms ticks is the worst stall.
    QElapsedTimer beat;
    beat.start();
    QTimer heart;
    heart.setInterval(5);
    // restart() returns the gap and begins the next one in a single step. An idle loop already
    // reads about 5 ms, so the figure is the gap between ticks and not just the time blocked.
    QObject::connect(&heart, &QTimer::timeout, [&] { run.maxStallMs = qMax(run.maxStallMs, beat.restart()); });
    heart.start();
    // The end of the program is not the end of the work: the emulator may still hold bytes it has
    // taken but not processed.
    while (!done || (terminal && terminal->pendingBytes() > 0))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The last frame lands within one frame time.
    if (view) {
        // This wait of two frame times is part of run.ms, so runs with a view carry it on top of
        // their processing.
        QElapsedTimer tail;
        tail.start();
        while (tail.elapsed() < 2 * tavrio::TerminalScreenView::kFrameMs)
            QCoreApplication::processEvents();
        run.paints = view->paintCount();
    }
    run.ms = clock.elapsed();
    if (terminal) {
        run.plainRunLines = terminal->plainRunLines();
        run.styledRunLines = terminal->styledRunLines();
    }
    return run;
}

// The screen library alone, with a screen and scrollback callback as the model
// has, fed the bytes the terminal delivered in 64 KB slices.
qint64 bareLibrary(const QByteArray &bytes)
{
    // Creating and freeing the terminal are inside the time as well as the parsing.
    QElapsedTimer clock;
    clock.start();
    VTerm *vt = vterm_new(kRows, kColumns);
    // The log contains Chinese text, which the library would otherwise read as single bytes.
    vterm_set_utf8(vt, 1);
    VTermScreen *screen = vterm_obtain_screen(vt);
    // Static because the library keeps the pointer and does not copy the table. The entries go by
    // position: the first takes damage, the seventh takes lines pushed to scrollback. Returning 1
    // reports the event as handled.
    static const VTermScreenCallbacks callbacks = {
        [](VTermRect, void *) { return 1; },
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        [](int, const VTermScreenCell *, void *) { return 1; },
        nullptr,
    };
    vterm_screen_set_callbacks(screen, &callbacks, nullptr);
    // Damage is merged across scrolls and held back until it is flushed, hence the flush after
    // each slice below.
    vterm_screen_set_damage_merge(screen, VTERM_DAMAGE_SCROLL);
    vterm_screen_reset(screen, 1);
    for (qsizetype at = 0; at < bytes.size(); at += 65536) {
        // The last slice is cut to what is left: 150,000 bytes go in as 65,536, 65,536 and 18,928.
        vterm_input_write(vt, bytes.constData() + at, size_t(qMin<qsizetype>(65536, bytes.size() - at)));
        vterm_screen_flush_damage(screen);
    }
    // The screen belongs to the terminal and is freed with it.
    vterm_free(vt);
    return clock.elapsed();
}

// The library's parser and state alone, no screen: what is left of its cost
// once the screen's per-line scroll is out of the way.
qint64 bareLibraryState(const QByteArray &bytes)
{
    QElapsedTimer clock;
    clock.start();
    VTerm *vt = vterm_new(kRows, kColumns);
    vterm_set_utf8(vt, 1);
    // No screen is obtained here, because it would put its own callbacks on the state.
    VTermState *state = vterm_obtain_state(vt);
    static const VTermStateCallbacks callbacks = {
        [](VTermGlyphInfo *, VTermPos, void *) { return 1; },
        nullptr,
        [](VTermRect, int, int, void *) {
        // Reports the scroll as handled, so the library does not go on to split it into a move and
        // an erase.
        return 1;
        },
        [](VTermRect, VTermRect, void *) {
        return 1;
    },
                                     [](VTermRect, int, void *) { return 1; }, nullptr,
                                     [](VTermAttr, VTermValue *, void *) { return 1; }, nullptr, nullptr, nullptr,
                                     nullptr,
                                     };
    vterm_state_set_callbacks(state, &callbacks, nullptr);
    vterm_state_reset(state, 1);
    // There is no flush as in bareLibrary, since merged damage is kept by the screen.
    for (qsizetype at = 0; at < bytes.size(); at += 65536)
        vterm_input_write(vt, bytes.constData() + at, size_t(qMin<qsizetype>(65536, bytes.size() - at)));
    vterm_free(vt);
    return clock.elapsed();
}

QByteArray seqBytes()
{
    // What the terminal hands on: each newline as CR LF.
    QByteArray out;
    // Gives 3,888,895 bytes: 2,888,895 digits and two line-end bytes for each of the 500,000
    // lines.
    for (int i = 1; i <= kSeqLines; ++i)
        out += QByteArray::number(i) + "\r\n";
    return out;
}

// Ratios are taken against the baseline's time, raised to at least 1 ms so a baseline that rounds
// to 0 cannot divide by zero. A null everyLine leaves its line out.
void report(const char *name, const Run &baseline, qint64 bare, qint64 bareState, const Run &model, const Run &full,
            const Run *everyLine = nullptr)
{
    std::printf("%s\n", name);
    std::printf("  baseline (pty read, dropped): %lld ms, %lld bytes, max loop stall %lld ms\n", baseline.ms,
                baseline.bytes, baseline.maxStallMs);
    std::printf("  screen library alone:         %lld ms (%.2fx)\n", bare,
                double(bare) / double(qMax<qint64>(1, baseline.ms)));
    std::printf("  its parser and state alone:   %lld ms (%.2fx)\n", bareState,
                double(bareState) / double(qMax<qint64>(1, baseline.ms)));
    std::printf("  pty + emulator (no view):     %lld ms, max loop stall %lld ms, longest write %lld ms\n", model.ms,
                model.maxStallMs, model.maxWriteMs);
    std::printf("  pty + emulator + view:        %lld ms, %lld bytes, max loop stall %lld ms, %d paints, "
                "%lld lines kept as plain text, %lld as styled text\n",
                full.ms, full.bytes, full.maxStallMs, full.paints, full.plainRunLines, full.styledRunLines);
    if (everyLine)
        std::printf("  same, every line through the screen library: %lld ms, max loop stall %lld ms (%.2fx)\n",
                    everyLine->ms, everyLine->maxStallMs, double(everyLine->ms) / double(qMax<qint64>(1, baseline.ms)));
    // 300 ms with the view over a 100 ms baseline prints 3.00x. The goals are printed beside the
    // figures, not judged.
    std::printf("  ratio %.2fx (goal <= 3x), stall goal <= 50 ms\n",
                double(full.ms) / double(qMax<qint64>(1, baseline.ms)));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList seqArgs{QStringLiteral("1"), QString::number(kSeqLines)};
    const Run seqBase = runProgram(QStringLiteral("seq"), seqArgs, Through::nothing);
    const qint64 seqBare = bareLibrary(seqBytes());
    const qint64 seqBareState = bareLibraryState(seqBytes());
    const Run seqModel = runProgram(QStringLiteral("seq"), seqArgs, Through::emulator);
    const Run seqFull = runProgram(QStringLiteral("seq"), seqArgs, Through::emulatorAndView);
    // Same as the run before but with the fast path off, so the two differ only in how lines reach
    // the screen.
    const Run seqEveryLine = runProgram(QStringLiteral("seq"), seqArgs, Through::emulatorAndView, false);
    std::printf("terminal_bench at %dx%d\n", kRows, kColumns);
    report(qPrintable(QStringLiteral("seq 1 %1 (short lines)").arg(kSeqLines)), seqBase, seqBare, seqBareState,
           seqModel, seqFull, &seqEveryLine);

    QTemporaryDir dir;
    // The directory lives until main returns, so the log is there for the four runs and for the
    // read below.
    const QString log = writeLog(dir);
    const Run catBase = runProgram(QStringLiteral("/bin/cat"), {log}, Through::nothing);
    const Run catModel = runProgram(QStringLiteral("/bin/cat"), {log}, Through::emulator);
    const Run catFull = runProgram(QStringLiteral("/bin/cat"), {log}, Through::emulatorAndView);
    const Run catEveryLine = runProgram(QStringLiteral("/bin/cat"), {log}, Through::emulatorAndView, false);
    QFile logFile(log);
    if (!logFile.open(QIODevice::ReadOnly))
        qFatal("cannot read the log");
    // The pseudo-terminal turns each newline into CR LF on the way out, so the bare library gets
    // the same change to parse what the emulator parsed.
    const QByteArray logBytes = logFile.readAll().replace("\n", "\r\n");
    const qint64 catBare = bareLibrary(logBytes);
    const qint64 catBareState = bareLibraryState(logBytes);
    report(qPrintable(
               QStringLiteral("cat of a %1 MB coloured log").arg(double(QFile(log).size()) / (1024 * 1024), 0, 'f', 1)),
           catBase, catBare, catBareState, catModel, catFull, &catEveryLine);
    return 0;
}
