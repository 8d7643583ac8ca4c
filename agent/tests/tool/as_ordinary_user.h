#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace agent::test {

// Root reads and searches every folder whatever its mode, so a test of a
// refused read cannot show the refusal as root. Run as root, this runs the
// current test again in a child process as the user nobody, reports the
// child's outcome and answers true: the caller then returns. As an ordinary
// user it answers false and the caller runs the test itself.
inline bool ranAsOrdinaryUser(int deadlineMs = 60'000)
{
    if (::geteuid() != 0)
        return false;
    const passwd *nobody = ::getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    // The run's own folders may be root's alone (a checkout in a folder of mode 0700, a
    // private TMPDIR): the child gets a folder of its own under /tmp and a copy of this
    // binary there, which it can reach and run.
    QTemporaryDir home(QStringLiteral("/tmp/tavrio-ordinary-user-XXXXXX"));
    const QString binary = home.filePath(QStringLiteral("tests"));
    const auto owned = [&](const QString &path) { return ::chown(QFile::encodeName(path).constData(), uid, gid) == 0; };
    if (!home.isValid() || !owned(home.path()) || !QFile::copy(QCoreApplication::applicationFilePath(), binary)
        || !owned(binary)) {
        ADD_FAILURE() << "no folder for the ordinary user";
        return true;
    }
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("TMPDIR"), home.path());
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setChildProcessModifier([uid, gid] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(126);
    });
    child.start(binary, {QStringLiteral("--gtest_filter=%1.%2")
                             .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))});
    if (!child.waitForFinished(deadlineMs)) {
        child.kill();
        child.waitForFinished(5000);
        ADD_FAILURE() << "the run as user " << uid << " did not finish: " << child.errorString().toStdString() << "\n"
                      << child.readAll().toStdString();
        return true;
    }
    const std::string output = child.readAll().toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
    EXPECT_EQ(output.find("[  SKIPPED ]"), std::string::npos) << output;
    return true;
}

} // namespace agent::test
