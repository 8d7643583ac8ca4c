#include "base/platform/pty_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>

using base::platform::PtyProcess;

namespace {

bool waitFor(const std::function<bool()> &done, int ms = 10'000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QHash<QString, QString> environment()
{
    QHash<QString, QString> env;
    const auto system = QProcessEnvironment::systemEnvironment();
    for (const QString &key : system.keys())
        env.insert(key, system.value(key));
    // Quiet, predictable prompts for every shell, and nothing written to the
    // person's history file.
    env.insert(QStringLiteral("PS1"), QStringLiteral("$ "));
    env.insert(QStringLiteral("ENV"), QString());
    env.insert(QStringLiteral("HISTFILE"), QString());
    return env;
}

// One shell on a pty with everything it printed.
struct Session
{
    std::unique_ptr<PtyProcess> pty;
    QByteArray seen;
    std::optional<int> exit;

    explicit Session(const QString &shell, QStringList args = {})
    {
        QString error;
        pty = PtyProcess::spawn({shell, args, QString(), environment(), 24, 80}, &error);
        EXPECT_TRUE(pty) << error.toStdString();
        if (!pty)
            return;
        QObject::connect(pty.get(), &PtyProcess::output, [this](const QByteArray &b) { seen += b; });
        QObject::connect(pty.get(), &PtyProcess::finished, [this](int code) { exit = code; });
    }
    bool waitText(const QByteArray &text) { return waitFor([&] { return seen.contains(text); }); }
    void type(const QByteArray &line) { pty->write(line + "\r"); }
};

bool processGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

class PtyShells : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(QString::fromUtf8(GetParam())))
            GTEST_SKIP() << GetParam() << " is not installed";
    }
    QString shell() const { return QString::fromUtf8(GetParam()); }
    // No rc file of the person's: a prompt or an alias there would change what the shell prints.
    QStringList args() const
    {
        if (shell().endsWith(QLatin1String("zsh")))
            return {QStringLiteral("-f")};
        if (shell().endsWith(QLatin1String("bash")))
            return {QStringLiteral("--norc")};
        return {};
    }
};

TEST_P(PtyShells, EchoRoundTripAndSizeAfterResize)
{
    Session s(shell(), args());
    ASSERT_TRUE(s.pty);
    s.type("echo round$((1+1))trip");
    EXPECT_TRUE(s.waitText("round2trip"));
    s.pty->resize(33, 101);
    s.type("stty size");
    EXPECT_TRUE(s.waitText("33 101"));
}

TEST_P(PtyShells, ExitCodeArrivesAfterTheLastOutput)
{
    Session s(shell(), args());
    ASSERT_TRUE(s.pty);
    s.type("echo bye; exit 3");
    ASSERT_TRUE(waitFor([&] { return s.exit.has_value(); }));
    EXPECT_EQ(*s.exit, 3);
    EXPECT_TRUE(s.seen.contains("bye"));
    EXPECT_FALSE(s.pty->isRunning());
}

TEST_P(PtyShells, CloseLeavesNoBackgroundGrandchild)
{
    Session s(shell(), args());
    ASSERT_TRUE(s.pty);
    s.type("sleep 100 & echo bg=$!=");
    const QRegularExpression pidPattern(QStringLiteral("bg=(\\d+)="));
    QRegularExpressionMatch match;
    ASSERT_TRUE(waitFor([&] { return (match = pidPattern.match(QString::fromUtf8(s.seen))).hasMatch(); }));
    const qint64 sleeper = match.captured(1).toLongLong();
    EXPECT_FALSE(processGone(sleeper));
    const qint64 shellPid = s.pty->pid();
    s.pty->kill();
    EXPECT_TRUE(waitFor([&] { return s.exit.has_value(); }));
    EXPECT_TRUE(waitFor([&] { return processGone(sleeper) && processGone(shellPid); }));
}

INSTANTIATE_TEST_SUITE_P(RealShells, PtyShells, ::testing::Values("/bin/bash", "/bin/sh", "/bin/zsh"));

TEST(PtyProcess, MissingProgramOrFolderFailsWithAReason)
{
    struct Row
    {
        QString program;
        QString folder;
        const char *reason;
    };
    const Row rows[] = {
        {QStringLiteral("/no/such/shell"), QString(), "executable not found: /no/such/shell"},
        {QStringLiteral("no-such-shell-xyz"), QString(), "executable not found: no-such-shell-xyz"},
        {QStringLiteral("/bin/sh"), QStringLiteral("/no/such/folder"), "working directory not found: /no/such/folder"},
    };
    for (const Row &row : rows) {
        QString error;
        EXPECT_FALSE(PtyProcess::spawn({row.program, {}, row.folder, environment()}, &error));
        EXPECT_EQ(error, QString::fromUtf8(row.reason));
    }
}

TEST(PtyProcess, WorkingFolderTermAndBytesPassThrough)
{
    const QByteArray word = "中文";
    QString error;
    auto pty = PtyProcess::spawn({QStringLiteral("/bin/sh"),
                                  {QStringLiteral("-c"), QStringLiteral("pwd; echo $TERM; printf '\\344\\270'; sleep 0.2; printf '\\255\\n'")},
                                  QStringLiteral("/tmp"), {}},
                                 &error);
    ASSERT_TRUE(pty) << error.toStdString();
    QByteArray seen;
    bool done = false;
    QObject::connect(pty.get(), &PtyProcess::output, [&](const QByteArray &b) { seen += b; });
    QObject::connect(pty.get(), &PtyProcess::finished, [&](int) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_TRUE(seen.contains("/tmp\r\n"));
    EXPECT_TRUE(seen.contains("xterm-256color"));
    // The two halves of 中 arrive in separate reads and join unchanged.
    EXPECT_TRUE(seen.contains(QByteArray("中")));
    (void)word;
}

} // namespace
