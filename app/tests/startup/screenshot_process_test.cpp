/*
 * Runs the real app in its screenshot mode and checks the image files, the exit code and the
 * summary line it logs. The tests go through runApp, which prepares the environment, waits for the
 * app to end by itself and returns code and output in an AppRun. Targets are passed either as
 * arguments or as environment variables. The images are written under the temporary home, so they
 * must be read before it goes out of scope.
 */
#include "app/tests/startup/own_mcp_port.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kApp = qEnvironmentVariable("TAVRIO_APP_PATH");

// The defaults stand for an app that did not start: finished is false and the code -1. Tests
// assert finished first, as the code of a killed run means nothing.
struct AppRun
{
    int exitCode = -1;
    bool finished = false;
    QString output;
};

// The real binary, offscreen, in a fresh home; every wait has a deadline.
AppRun runApp(const QTemporaryDir &home, const QStringList &args, const QProcessEnvironment &extra = {})
{
    tavrio::test::giveTheAppItsOwnMcpPort(home.path());
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAVRIO_HOME", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Values inherited from the caller's shell would add targets of their own. They are removed
    // first and extra is applied afterwards, so a test can still set the same names.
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
    // No signal is sent, because in this mode the app ends by itself once the captures are done.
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
    // The file is named after the route with its slashes turned into underscores, so / becomes
    // _.png.
    const AppRun run = runApp(home, {"--screenshot=/", "--screenshot-dir=" + dir});
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QImage image(dir + "/_.png");
    // A missing or unreadable file loads as a null image.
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
    // Zero although some captures fail: / counts twice as a success and the unknown page twice as
    // a failure, which gives the 2 and 2 expected below.
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(QFile::exists(dir + "/_.png"));
    EXPECT_FALSE(QFile::exists(dir + "/_no_such_page.png"));
    EXPECT_TRUE(run.output.contains("[AutoScreenshot] 通过环境变量激活: /,/no/such/page"));
    EXPECT_TRUE(run.output.contains("[AutoScreenshot] 截图完成: 成功 2, 失败 2")) << run.output.toStdString();
}

// Words that are neither keywords nor routes are mock-up names, captured at their registered size.
TEST(ScreenshotProcess, ComponentNamesAreCapturedAtTheirRegisteredSize)
{
    QTemporaryDir home;
    const QString dir = home.path() + "/mockups";
    const AppRun run = runApp(home, {"--screenshot=verify_redesign,task_timer_style_neu", "--screenshot-dir=" + dir});
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // A file that does not load has size 0 x 0, so comparing the size also proves that the image
    // exists.
    EXPECT_EQ(QImage(dir + "/verify_redesign.png").size(), QSize(480, 720)) << run.output.toStdString();
    EXPECT_EQ(QImage(dir + "/task_timer_style_neu.png").size(), QSize(300, 380));
    EXPECT_TRUE(run.output.contains("[AutoScreenshot] 截图完成: 成功 2, 失败 0")) << run.output.toStdString();
}

TEST(ScreenshotProcess, UnregisteredNameAloneFailsAndMixedListsStillWork)
{
    QTemporaryDir home;
    const QString dir = home.path() + "/unknown";
    const AppRun alone = runApp(home, {"--screenshot=no_such_mockup", "--screenshot-dir=" + dir});
    ASSERT_TRUE(alone.finished) << alone.output.toStdString();
    // Nothing was captured at all, hence 1; the mixed run below ends with 0 because other targets
    // succeeded.
    EXPECT_EQ(alone.exitCode, 1) << alone.output.toStdString();
    EXPECT_TRUE(alone.output.contains("[ScreenshotService] 组件未注册: no_such_mockup")) << alone.output.toStdString();
    EXPECT_TRUE(alone.output.contains("[AutoScreenshot] 截图完成: 成功 0, 失败 1"));
    EXPECT_FALSE(QFile::exists(dir + "/no_such_mockup.png"));

    // A route, a keyword and a component in one list.
    QTemporaryDir mixedHome;
    // Lies in a second home, so this run does not start on the data the first one left.
    const QString mixedDir = mixedHome.path() + "/mixed";
    const AppRun mixed = runApp(mixedHome,
                                {"--screenshot=/,user_verify,login_redesign,nope", "--screenshot-dir=" + mixedDir});
    ASSERT_TRUE(mixed.finished) << mixed.output.toStdString();
    EXPECT_EQ(mixed.exitCode, 0) << mixed.output.toStdString();
    EXPECT_FALSE(QImage(mixedDir + "/_.png").isNull());
    // The keyword user_verify writes its image under a different name. With / and login_redesign
    // it makes the 3 successes; nope is the 1 failure.
    EXPECT_FALSE(QImage(mixedDir + "/verify_page_desktop.png").isNull()) << mixed.output.toStdString();
    EXPECT_EQ(QImage(mixedDir + "/login_redesign.png").size(), QSize(480, 780));
    EXPECT_TRUE(mixed.output.contains("[ScreenshotService] 组件未注册: nope"));
    EXPECT_TRUE(mixed.output.contains("[AutoScreenshot] 截图完成: 成功 3, 失败 1")) << mixed.output.toStdString();
}
