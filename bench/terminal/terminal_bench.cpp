// `cat` of a 20 MB coloured log through the pseudo-terminal, the screen model
// and the painting view, against the same bytes read through the
// pseudo-terminal and dropped. Also the longest stall of the UI loop.
#include "app/view/desktop/terminal/emulator/terminal_emulator.h"
#include "app/view/desktop/terminal/emulator/terminal_screen_view.h"
#include "app/view/desktop/terminal/emulator/terminal_view_controller.h"
#include "base/platform/pty_process.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using base::platform::PtyProcess;

namespace {

constexpr qint64 kLogBytes = 20 * 1024 * 1024;

QString writeLog(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("colour.log"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the log");
    const char *levels[] = {"\x1b[32mINFO \x1b[0m", "\x1b[33mWARN \x1b[0m", "\x1b[1;31mERROR\x1b[0m", "\x1b[36mDEBUG\x1b[0m"};
    qint64 written = 0;
    for (int i = 0; written < kLogBytes; ++i) {
        const QByteArray line = QByteArray("2025-06-01 12:00:") + QByteArray::number(i % 60).rightJustified(2, '0') + ' ' +
                                levels[i % 4] + " \x1b[38;5;244mworker-" + QByteArray::number(i % 16) +
                                "\x1b[0m request " + QByteArray::number(i) + " 处理完成 in " + QByteArray::number(i % 997) +
                                " ms \x1b[48;5;236m payload=" + QByteArray(40 + i % 30, 'x') + "\x1b[0m\n";
        file.write(line);
        written += line.size();
    }
    return path;
}

struct Run
{
    qint64 ms = 0;
    qint64 bytes = 0;
    qint64 maxStallMs = 0;
    int paints = 0;
};

enum class Through { nothing, emulator, emulatorAndView };

Run runCat(const QString &log, Through through)
{
    Run run;
    std::unique_ptr<tavrio::TerminalEmulator> terminal;
    std::unique_ptr<tavrio::TerminalViewController> selection;
    std::unique_ptr<tavrio::TerminalScreenView> view;
    if (through != Through::nothing)
        terminal = std::make_unique<tavrio::TerminalEmulator>(40, 120);
    if (through == Through::emulatorAndView) {
        selection = std::make_unique<tavrio::TerminalViewController>();
        view = std::make_unique<tavrio::TerminalScreenView>(terminal.get(), selection.get());
        view->resize(1100, 720);
        view->show();
        QCoreApplication::processEvents();
    }
    QString error;
    QElapsedTimer clock;
    clock.start();
    auto pty = PtyProcess::spawn({QStringLiteral("/bin/cat"), {log}, QString(), {}, 40, 120}, &error);
    if (!pty)
        qFatal("spawn failed: %s", qPrintable(error));
    bool done = false;
    QObject::connect(pty.get(), &PtyProcess::output, [&](const QByteArray &bytes) {
        run.bytes += bytes.size();
        if (terminal)
            terminal->write(bytes);
    });
    QObject::connect(pty.get(), &PtyProcess::finished, [&](int) { done = true; });
    // The loop's heartbeat: the longest gap between two 5 ms ticks is the worst stall.
    QElapsedTimer beat;
    beat.start();
    QTimer heart;
    heart.setInterval(5);
    QObject::connect(&heart, &QTimer::timeout, [&] {
        run.maxStallMs = qMax(run.maxStallMs, beat.restart());
    });
    heart.start();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The last frame lands within one frame time.
    if (view) {
        QElapsedTimer tail;
        tail.start();
        while (tail.elapsed() < 2 * tavrio::TerminalScreenView::kFrameMs)
            QCoreApplication::processEvents();
        run.paints = view->paintCount();
    }
    run.ms = clock.elapsed();
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString log = writeLog(dir);
    const Run baseline = runCat(log, Through::nothing);
    const Run model = runCat(log, Through::emulator);
    const Run full = runCat(log, Through::emulatorAndView);
    std::printf("terminal_bench: %.1f MB coloured log via cat\n", double(QFile(log).size()) / (1024 * 1024));
    std::printf("  baseline (pty read, dropped): %lld ms, %lld bytes, max loop stall %lld ms\n", baseline.ms,
                baseline.bytes, baseline.maxStallMs);
    std::printf("  pty + emulator (no view):     %lld ms, max loop stall %lld ms\n", model.ms, model.maxStallMs);
    std::printf("  pty + emulator + view:        %lld ms, %lld bytes, max loop stall %lld ms, %d paints\n", full.ms,
                full.bytes, full.maxStallMs, full.paints);
    std::printf("  ratio %.2fx (goal <= 3x), stall goal <= 50 ms\n", double(full.ms) / double(qMax<qint64>(1, baseline.ms)));
    return 0;
}
