#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kApp = qEnvironmentVariable("TAVRIO_APP_PATH");

struct AppRun
{
    int exitCode = -1;
    bool finished = false;
    QString output;
};

// The real binary, offscreen, in a fresh home; every wait has a deadline.
AppRun runApp(const QTemporaryDir &home, const QStringList &args, const QProcessEnvironment &extra = {})
{
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAVRIO_HOME", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("TAVRIO_SCREENSHOT");
    env.remove("TAVRIO_SCREENSHOT_DIR");
    for (const QString &key : extra.keys())
        env.insert(key, extra.value(key));
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(kApp, args);
    AppRun run;
    if (!app.waitForStarted(10000))
        return run;
    run.finished = app.waitForFinished(90000);
    if (!run.finished) {
        app.kill();
        app.waitForFinished(5000);
    }
    run.exitCode = app.exitCode();
    run.output = QString::fromUtf8(app.readAll());
    return run;
}

} // namespace

TEST(ScreenshotProcess, ArgumentsCaptureTheRootViewAndExitZero)
{
    QTemporaryDir home;
    const QString dir = home.path() + "/shots";
    const AppRun run = runApp(home, {"--screenshot=/", "--screenshot-dir=" + dir});
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QImage image(dir + "/_.png");
    ASSERT_FALSE(image.isNull()) << run.output.toStdString();
    EXPECT_GT(image.width(), 300);
    EXPECT_GT(image.height(), 300);
    EXPECT_TRUE(run.output.contains("[AutoScreenshot] 目标页面: 1 个"));
    EXPECT_TRUE(run.output.contains("[AutoScreenshot] 截图完成: 成功 1, 失败 0"));
}

TEST(ScreenshotProcess, EnvironmentTargetsRunTwiceAndUnknownRoutesFail)
{
    QTemporaryDir home;
    const QString dir = home.path() + "/env-shots";
    QProcessEnvironment extra;
    // The variable's targets are added twice: once from it, once from the derived argument.
    extra.insert("TAVRIO_SCREENSHOT", "/,/no/such/page");
    extra.insert("TAVRIO_SCREENSHOT_DIR", dir);
    const AppRun run = runApp(home, {}, extra);
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(QFile::exists(dir + "/_.png"));
    EXPECT_FALSE(QFile::exists(dir + "/_no_such_page.png"));
    EXPECT_TRUE(run.output.contains("[AutoScreenshot] 通过环境变量激活: /,/no/such/page"));
    EXPECT_TRUE(run.output.contains("[AutoScreenshot] 截图完成: 成功 2, 失败 2")) << run.output.toStdString();
}
