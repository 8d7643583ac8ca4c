// A pool thread that used the crypto library can still be ending as the
// process exits. Had the library freed every thread's state at exit, that
// thread would free its own again: the library's state stays until the end.
#include "backup/src/utils/zoltbak_crypt_util.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QThreadPool>

#include <openssl/crypto.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Registered before the library starts, so it runs after any exit handler of the library's.
void reportTheLibraryAtExit()
{
    std::printf("crypto library at exit: %s\n", OPENSSL_init_crypto(0, nullptr) == 1 ? "up" : "torn down");
    std::fflush(stdout);
}

TEST(CryptoExitTest, TheLibraryOutlivesTheExitOfAProcessWhosePoolThreadEncrypted)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=CryptoExitStep.DISABLED_EncryptsOnAPoolThread")});
    ASSERT_TRUE(child.waitForFinished(120'000)) << child.errorString().toStdString();
    const std::string output = child.readAll().toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
    EXPECT_NE(output.find("crypto library at exit: up"), std::string::npos) << output;
}

// Runs only as the child above.
TEST(CryptoExitStep, DISABLED_EncryptsOnAPoolThread)
{
    ASSERT_EQ(std::atexit(reportTheLibraryAtExit), 0);
    QThreadPool pool;
    pool.start([] {
        const backup::ZoltbakCryptUtil crypt(QStringLiteral("key"), QStringLiteral("secret"));
        EXPECT_EQ(crypt.decrypt(crypt.encrypt("plain")), QByteArray("plain"));
    });
    pool.waitForDone();
}

} // namespace
