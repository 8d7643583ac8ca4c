// Time from the quit request (SIGTERM) to the end of the real app, with
// nothing pending and with 20 notes just edited, against a bare process that
// leaves its event loop on the same signal. Goals: 300 ms and 1 s.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

int g_pipe[2] = {-1, -1};

// The baseline: this binary started with --bare leaves its loop on SIGTERM.
int runBare(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe);
    QSocketNotifier notifier(g_pipe[1], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    struct sigaction action = {};
    action.sa_handler = [](int) {
        const char byte = 1;
        [[maybe_unused]] auto n = ::write(g_pipe[0], &byte, 1);
    };
    ::sigaction(SIGTERM, &action, nullptr);
    std::printf("[ExitDrill] ready\n");
    std::fflush(stdout);
    return app.exec();
}

// One run: start, wait for the drill's "ready", SIGTERM, time until it ends.
// -1 when it did not end with status 0, -2 when the drill did not get ready.
double timeOneExit(const QString &program, const QStringList &args, int notes)
{
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVRIO_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TAVRIO_EXIT_DRILL"), QStringLiteral("signal"));
    env.insert(QStringLiteral("TAVRIO_EXIT_DRILL_NOTES"), QString::number(notes));
    env.insert(QStringLiteral("TAVRIO_EXIT_DRILL_TEXT"), QStringLiteral("bench edit"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    if (!process.waitForStarted(10000))
        return -1;
    QByteArray output;
    QElapsedTimer wait;
    wait.start();
    while (!output.contains("[ExitDrill] ready") && process.state() == QProcess::Running && wait.elapsed() < 120000) {
        process.waitForReadyRead(50);
        output += process.readAll();
    }
    if (!output.contains("[ExitDrill] ready")) {
        std::printf("  not ready (%d notes): %s\n", notes, output.right(600).constData());
        process.kill();
        process.waitForFinished(5000);
        return -2;
    }
    QElapsedTimer clock;
    clock.start();
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    const bool ended = process.waitForFinished(30000);
    const double ms = clock.nsecsElapsed() / 1e6;
    if (!ended || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        output += process.readAll();
        std::printf("  ended badly (%d notes, status %d, code %d): %s\n", notes, int(process.exitStatus()),
                    process.exitCode(), output.right(600).constData());
        process.kill();
        process.waitForFinished(5000);
        return -1;
    }
    return ms;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--bare")
        return runBare(argc, argv);
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    const QString tavrio = QStringLiteral(TAVRIO_APP_PATH);
    constexpr int kRuns = 5;
    std::vector<double> bare, idle, edited;
    int failed = 0, notReady = 0;
    for (int i = 0; i < kRuns; ++i) {
        for (auto [list, program, args, notes] :
             {std::tuple{&bare, self, QStringList{QStringLiteral("--bare")}, 0},
              std::tuple{&idle, tavrio, QStringList{}, 0}, std::tuple{&edited, tavrio, QStringList{}, 20}}) {
            const double ms = timeOneExit(program, args, notes);
            if (ms == -2)
                ++notReady;
            else if (ms < 0)
                ++failed;
            else
                list->push_back(ms);
        }
    }
    const double b = median(bare), i = median(idle), e = median(edited);
    std::printf("app_exit_bench: quit request (SIGTERM) to process end, median of %d runs\n", kRuns);
    std::printf("  bare QCoreApplication   %8.1f ms\n", b);
    std::printf("  app, nothing pending    %8.1f ms  (goal <= 300 ms)  ratio to bare %.1f\n", i, b > 0 ? i / b : 0.0);
    std::printf("  app, 20 notes edited    %8.1f ms  (goal <= 1000 ms) ratio to nothing pending %.2f\n", e,
                i > 0 ? e / i : 0.0);
    if (notReady)
        std::printf("  %d runs left out: the drill did not get its notes ready\n", notReady);
    if (failed)
        std::printf("  %d runs did not end with status 0\n", failed);
    return failed ? 1 : 0;
}
