/*
 * Runs the update service against a local HTTP server and a temporary home, from the download
 * through to the start of the updater. Each download ends in completed, failed or cancelled, and
 * the tests then look at the status, the texts and what lies in the update folder. The fixture
 * redirects the app folder, permits loopback HTTP and catches the exit through process-wide hooks,
 * which must be set before a service is used and taken back afterwards.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/version/windows_update_service.h"
#include "app/tests/fakes/fake_version_service.h"
#include "app/tests/support/timed_wait.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tavrio;
using test::finishWithin;
using test::waitUntil;

namespace {

// Gives lower-case hex; the first test upper-cases it to show that the digest is compared without
// regard to case.
QString sha(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

class UpdateServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The configuration is a process-wide singleton, so what an earlier test left is dropped
        // before it is opened in this test's own folder.
        ConfigServiceImpl::resetForTesting();
        base::test::wait(ConfigServiceImpl::instance().init(home.file("config")));
        WindowsUpdateService::setAppDirForTesting(home.file("app"));
        WindowsUpdateService::setAllowLoopbackHttpForTesting(true);
        // Records the code instead of ending the test process; exitCode stays -1 as long as no
        // exit was asked for.
        WindowsUpdateService::setExitForTesting([this](int code) { exitCode = code; });
        // 200,000 / 1024 = 195.3, the size text the first test expects.
        payload = QByteArray(200'000, 'z');
        fake.files.insert("pkg.zip", {payload});
    }
    void TearDown() override
    {
        // These settings are static and outlive the fixture, and the exit hook holds its address,
        // so they are undone here.
        WindowsUpdateService::setAppDirForTesting(std::nullopt);
        WindowsUpdateService::setAllowLoopbackHttpForTesting(false);
        WindowsUpdateService::setExitForTesting({});
        ConfigServiceImpl::resetForTesting();
    }
    QString target(const QString &name = "pkg.zip") const { return home.file("app/update/" + name); }

    base::test::TempHome home;
    test::FakeVersionService fake;
    QByteArray payload;
    int exitCode = -1;
};

} // namespace

TEST_F(UpdateServiceTest, VerifiedDownloadReplacesAnOlderFile)
{
    // The folder and an older file under the same name exist beforehand, so the download has to
    // replace and not just create.
    QDir().mkpath(home.file("app/update"));
    QFile old(target());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("stale");
    old.close();

    WindowsUpdateService service;
    QList<WindowsUpdateStatus> seen;
    QObject::connect(&service, &WindowsUpdateService::changed, [&] { seen << service.status(); });
    finishWithin(service.downloadUpdate(fake.fileUrl("pkg.zip"), "pkg.zip", {payload.size(), sha(payload).toUpper()}));
    EXPECT_EQ(service.status(), WindowsUpdateStatus::completed);
    // The first signal must already report downloading, otherwise a listener would miss the start.
    EXPECT_EQ(seen.first(), WindowsUpdateStatus::downloading);
    EXPECT_EQ(service.progressText(), "100%");
    EXPECT_EQ(service.totalSizeText(), "195.3 KB");
    EXPECT_EQ(*service.filePath(), target());
    QFile done(target());
    ASSERT_TRUE(done.open(QIODevice::ReadOnly));
    EXPECT_EQ(done.readAll(), payload);
}

TEST_F(UpdateServiceTest, WithoutALengthTheTotalIsUnknownUntilTheEnd)
{
    // With no length from the server there is no total to divide by: the percentage stays at 0%
    // throughout and jumps to 100% on completion.
    fake.files["pkg.zip"].sendLength = false;
    WindowsUpdateService service;
    QStringList percents;
    QStringList totals;
    QObject::connect(&service, &WindowsUpdateService::changed, [&] {
        if (service.status() == WindowsUpdateStatus::downloading) {
            percents << service.progressText();
            totals << service.totalSizeText();
        }
    });
    finishWithin(service.downloadUpdate(fake.fileUrl("pkg.zip"), "pkg.zip"));
    ASSERT_EQ(service.status(), WindowsUpdateStatus::completed);
    // Many signals carry the same text; what counts is that no other percentage appeared among
    // them.
    percents.removeDuplicates();
    EXPECT_EQ(percents, QStringList{"0%"});
    EXPECT_EQ(totals.first(), "--");
    EXPECT_EQ(service.progressText(), "100%");
}

TEST_F(UpdateServiceTest, CancelLeavesNoFile)
{
    // Large enough to arrive in many pieces; cancelled at the first one.
    fake.files.insert("big.zip", {QByteArray(32 << 20, 'b')});
    WindowsUpdateService service;
    QObject::connect(&service, &WindowsUpdateService::changed, [&] {
        // The cancel comes from inside the service's own signal, so cancelDownload must cope with
        // being called in the middle of an emit. The status check keeps the handler from
        // cancelling again once the status has moved on.
        if (service.status() == WindowsUpdateStatus::downloading && service.receivedBytes() > 0)
            service.cancelDownload();
    });
    finishWithin(service.downloadUpdate(fake.fileUrl("big.zip"), "big.zip"));
    EXPECT_EQ(service.status(), WindowsUpdateStatus::cancelled);
    EXPECT_EQ(*service.error(), "下载已取消");
    EXPECT_FALSE(QFile::exists(target("big.zip")));
    // A cancelled service can be used again: reset brings back idle and clears the byte count.
    service.reset();
    EXPECT_EQ(service.status(), WindowsUpdateStatus::idle);
    EXPECT_EQ(service.receivedBytes(), 0);
}

TEST_F(UpdateServiceTest, AWrongDigestOrSizeFailsAndTheUpdaterIsRefused)
{
    // First the right size with a wrong digest, then a size one byte too large with no digest, so
    // each check has to fail by itself.
    const UpdateIntegrity wrong[] = {{payload.size(), sha("other")}, {payload.size() + 1, std::nullopt}};
    for (const auto &integrity : wrong) {
        WindowsUpdateService service;
        finishWithin(service.downloadUpdate(fake.fileUrl("pkg.zip"), "pkg.zip", integrity));
        EXPECT_EQ(service.status(), WindowsUpdateStatus::failed);
        EXPECT_TRUE(service.error()->startsWith("下载失败: 文件")) << service.error()->toStdString();
        EXPECT_FALSE(QFile::exists(target()));
        // After a failure no path is offered, which keeps a rejected package from being picked up
        // for the update.
        EXPECT_FALSE(service.filePath().has_value());
    }
}

TEST_F(UpdateServiceTest, NamesThatLeaveTheFolderAndPlainHttpAreRefused)
{
    // The URL is good in every round, so only the local name can cause the failure. "../evil.zip"
    // would resolve from app/update to app/evil.zip, the path checked after the loop.
    for (const char *name : {"", "..", "../evil.zip", "a/b.zip", "a\\b.zip"}) {
        WindowsUpdateService service;
        finishWithin(service.downloadUpdate(fake.fileUrl("pkg.zip"), QString::fromLatin1(name)));
        EXPECT_EQ(service.status(), WindowsUpdateStatus::failed) << name;
    }
    EXPECT_FALSE(QFile::exists(home.file("app/evil.zip")));
    // The URL is the one that works elsewhere; without the loopback permission its plain http is
    // reason enough to refuse it.
    WindowsUpdateService::setAllowLoopbackHttpForTesting(false);
    WindowsUpdateService service;
    finishWithin(service.downloadUpdate(fake.fileUrl("pkg.zip"), "pkg.zip"));
    EXPECT_EQ(service.status(), WindowsUpdateStatus::failed);
    EXPECT_EQ(*service.error(), "下载失败: 只接受 https 下载地址");
}

TEST_F(UpdateServiceTest, ErrorStatusAndRefusedConnectionHaveTheirTexts)
{
    // The 404 answer carries a body, which must not be taken for the package.
    fake.files.insert("gone.zip", {QByteArray("nope"), true, 404});
    WindowsUpdateService service;
    finishWithin(service.downloadUpdate(fake.fileUrl("gone.zip"), "gone.zip"));
    EXPECT_EQ(service.status(), WindowsUpdateStatus::failed);
    EXPECT_TRUE(service.error()->startsWith("下载失败: ")) << service.error()->toStdString();
    // The same service is used again after its failure, and a refused connection gets its own text
    // without the usual prefix.
    finishWithin(service.downloadUpdate("http://127.0.0.1:1/files/x.zip", "x.zip"));
    EXPECT_EQ(*service.error(), "网络连接失败，请检查网络设置");
}

TEST_F(UpdateServiceTest, TheUpdaterGetsAnArgumentListThenTheAppExits)
{
    QDir().mkpath(home.file("app"));
    const QString argsFile = home.file("args.txt");
    // A shell script takes the updater's place and writes each argument on its own line; it needs
    // the execute permission to be started.
    QFile script(WindowsUpdateService::updateExePath());
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QByteArray("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '") + argsFile.toUtf8() + "'\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    WindowsUpdateService service;
    finishWithin(service.restartAndUpdate()); // nothing downloaded yet
    EXPECT_EQ(exitCode, -1);

    // A name with shell characters stays one argument.
    const QString name = "pkg; rm -rf x.zip";
    fake.files.insert(name, {payload});
    // Only the URL is percent-encoded; the file name is passed raw, as it will stand on disk.
    finishWithin(service.downloadUpdate(fake.fileUrl(QUrl::toPercentEncoding(name)), name));
    ASSERT_EQ(service.status(), WindowsUpdateStatus::completed) << service.error().value_or("").toStdString();
    finishWithin(service.restartAndUpdate());
    EXPECT_EQ(exitCode, 0);
    // The updater is a process of its own and may write its file after restartAndUpdate has
    // returned.
    ASSERT_TRUE(waitUntil([&] { return QFile(argsFile).size() > 0; }));
    QFile args(argsFile);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // Had the name been split at its spaces or run through a shell, there would be more than these
    // four lines.
    EXPECT_EQ(QString::fromUtf8(args.readAll()).split('\n', Qt::SkipEmptyParts),
              (QStringList{"--app-dir", home.file("app"), "--zip-path", target(name)}));
}

TEST_F(UpdateServiceTest, AChangedPackageIsNotHandedToTheUpdater)
{
    QDir().mkpath(home.file("app"));
    QFile script(WindowsUpdateService::updateExePath());
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n");
    script.close();
    WindowsUpdateService service;
    finishWithin(service.downloadUpdate(fake.fileUrl("pkg.zip"), "pkg.zip"));
    // Appending keeps the path and name but changes both length and digest after the download had
    // completed.
    QFile package(target());
    ASSERT_TRUE(package.open(QIODevice::Append));
    package.write("tampered");
    package.close();
    // The refusal reaches the caller as an exception, and the app must not exit either.
    EXPECT_THROW(finishWithin(service.restartAndUpdate()), std::runtime_error);
    EXPECT_EQ(exitCode, -1);
}
