/*
 * Drives the screenshot runner through its static interface and checks its target list, output
 * folder, printed lines, saved images and exit code. The runner keeps its state between calls, so
 * the fixture resets it around each test and swaps the exit and console for recorders. Tests
 * follow one path: parse arguments, optionally build the target list, then run or schedule. A fake
 * navigator stands in for the app's routes, so a test decides which pages open, which are refused
 * and whether going back fails.
 */
#include "app/widgets/debug/app_navigator.h"
#include "app/widgets/debug/auto_screenshot_runner.h"
#include "base/app_paths.h"
#include "base/console.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tavrio;
using Runner = AutoScreenshotRunner;

namespace {

// Keeps the runner's order and any repeats, so comparing the result also catches a wrong order or
// a doubled target.
QStringList fileNames()
{
    QStringList out;
    for (const auto &t : Runner::targets())
        out << t.fileName;
    return out;
}

const QStringList kDefaults{"01_ai_team_main",   "02_employee_list", "03_skill_list",
                            "04_project_config", "05_device_list",   "06_sync_list",
                            "07_settings",       "08_space_list",    "09_main_page"};
// The "sync" group is entries six to eight of the default list, with the same file names.
const QStringList kSync{"06_sync_list", "07_settings", "08_space_list"};

QProcessEnvironment env(std::initializer_list<std::pair<const char *, const char *>> vars)
{
    QProcessEnvironment e;
    for (const auto &[k, v] : vars)
        e.insert(QString::fromLatin1(k), QString::fromUtf8(v));
    return e;
}

// A root view painted in one colour, as a window would show its page.
class Page : public QWidget
{
protected:
    // The painter is a temporary that ends with this statement, so painting is finished before the
    // handler returns, as Qt requires.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(0x33, 0x66, 0x99)); }
};

// A navigator that knows every route but the refused ones.
class FakeNavigator : public AppNavigator
{
public:
    explicit FakeNavigator(QWidget *root) : root(root) {}
    QWidget *root;
    QStringList pushed;
    QStringList refused;
    bool failOnPop = false;
    int depth = 0;
    QWidget *context() const override { return root; }
    void push(const QString &route) override
    {
        // Refusal comes before any bookkeeping, so `pushed` lists accepted routes only and a
        // refused route leaves nothing to pop.
        if (refused.contains(route))
            throw std::runtime_error("未知路由: " + route.toStdString());
        pushed << route;
        ++depth;
    }
    bool canPop() const override { return depth > 0; }
    void pop() override
    {
        // Throws before the depth drops, so a page whose closing failed still counts as open.
        if (failOnPop)
            throw std::runtime_error("cannot go back");
        --depth;
    }
};

class RunnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Resetting first means that whatever it clears cannot take away the delays and hooks set
        // below.
        Runner::resetForTesting();
        Runner::setDelaysForTesting({std::chrono::milliseconds(0), std::chrono::milliseconds(0),
                                     std::chrono::milliseconds(0), std::chrono::milliseconds(0),
                                     std::chrono::milliseconds(0)});
        // Records the exit code instead of ending the process, which lets a test go on and inspect
        // what the run left behind.
        Runner::setExitForTesting([this](int code) { exits.push_back(code); });
        base::setConsoleSinkForTesting([this](const QString &line) { lines << line; });
    }
    void TearDown() override
    {
        // The sink captures the fixture, so it must be replaced before the fixture and its `lines`
        // are destroyed.
        base::setConsoleSinkForTesting({});
        // Tests keep their navigator as a local of the test body, which is already gone here; the
        // global pointer must not outlive it into the next test.
        AppNavigator::setCurrent(nullptr);
        Runner::resetForTesting();
    }
    base::test::TempHome home;
    std::vector<int> exits;
    QStringList lines;
};

} // namespace

TEST_F(RunnerTest, ArgumentsAndEnvironment)
{
    struct Case
    {
        const char *name;
        QStringList args;
        QProcessEnvironment environment;
        bool enabled;
        QStringList files;
        // Independent of `enabled`: a folder can be set while the runner stays off, and nullopt
        // means that no folder was named.
        std::optional<QString> dir;
    };
    const QStringList aiTeamAndNote{"01_ai_team_main",   "02_employee_list", "03_skill_list",
                                    "04_project_config", "05_device_list",   "_mobile_note"};
    // Two rows need tracing. "Sync, foo ," is split at commas, trimmed and stripped of its blank
    // last piece, giving two component names. In "environment twice" the variable is seen both by
    // screenshotArguments and by parseArgs, so the three sync pages are listed twice, six targets
    // in all.
    const Case cases[] = {
        {"bare switch", {"tavrio", "--screenshot"}, {}, true, kDefaults, std::nullopt},
        {"empty list", {"tavrio", "--screenshot="}, {}, true, kDefaults, std::nullopt},
        // Words that are neither keywords nor routes name components; keywords are case-sensitive.
        {"component words", {"tavrio", "--screenshot=Sync, foo ,"}, {}, true, {"Sync", "foo"}, std::nullopt},
        {"group and route", {"tavrio", "--screenshot=ai_team,/mobile/note"}, {}, true, aiTeamAndNote, std::nullopt},
        {"verify alone", {"tavrio", "--screenshot=user_verify"}, {}, true, {"verify_page_desktop"}, std::nullopt},
        {"all has no verify", {"tavrio", "--screenshot=all"}, {}, true, kDefaults, std::nullopt},
        {"dashes too", {"tavrio", "--screenshot=/mobile/ai-team"}, {}, true, {"_mobile_ai_team"}, std::nullopt},
        {"environment twice", {"tavrio"}, env({{"TAVRIO_SCREENSHOT", "sync"}}), true, kSync + kSync, std::nullopt},
        {"empty environment value", {"tavrio"}, env({{"TAVRIO_SCREENSHOT", ""}}), true, kDefaults, std::nullopt},
        {"folder variable alone", {"tavrio"}, env({{"TAVRIO_SCREENSHOT_DIR", "/tmp/shots"}}), false, {}, "/tmp/shots"},
        {"variable folder wins",
         {"tavrio", "--screenshot", "--screenshot-dir=/a"},
         env({{"TAVRIO_SCREENSHOT_DIR", "/b"}}),
         true,
         kDefaults,
         "/b"},
        {"last folder wins", {"tavrio", "--screenshot-dir=/a", "--screenshot-dir=/c"}, {}, false, {}, "/c"},
    };
    for (const Case &c : cases) {
        // Without this, targets and folders from one row would carry over into the next.
        Runner::resetForTesting();
        Runner::parseArgs(Runner::screenshotArguments(c.args, c.environment), c.environment);
        Runner::ensureTargets();
        EXPECT_EQ(Runner::isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(fileNames(), c.files) << c.name;
        EXPECT_EQ(Runner::outputDirectorySetting(), c.dir) << c.name;
    }
    EXPECT_EQ(Runner::screenshotArguments({"tavrio"}, env({{"TAVRIO_SCREENSHOT", ""}, {"TAVRIO_SCREENSHOT_DIR", ""}})),
              (QStringList{"tavrio", "--screenshot=", "--screenshot-dir="}));
    EXPECT_EQ(Runner::screenshotArguments({"tavrio", "-x"}, {}), (QStringList{"tavrio", "-x"}));
}

TEST_F(RunnerTest, TargetListIsPrinted)
{
    Runner::parseArgs({"--screenshot=user_verify,/mobile/note,login_redesign"}, {});
    // Drops whatever parsing printed, so the exact comparison below covers the output of
    // ensureTargets alone.
    lines.clear();
    Runner::ensureTargets();
    EXPECT_EQ(
        lines,
        (QStringList{"[AutoScreenshot] 目标页面: 3 个", "[AutoScreenshot]   - verify_page_desktop: /verify",
                     "[AutoScreenshot]   - _mobile_note: /mobile/note", "[AutoScreenshot]   - login_redesign: 组件"}));
    // `login_redesign` is neither a keyword nor a route starting with a slash, so it becomes a
    // component; `user_verify` maps to a page route.
    EXPECT_TRUE(Runner::targets().back().component);
    EXPECT_FALSE(Runner::targets().front().component);
}

TEST_F(RunnerTest, OutputFolders)
{
    Runner::parseArgs({"--screenshot"}, {});
    EXPECT_EQ(Runner::outputDirectory(), base::documentsDir() + "/screenshots");
    EXPECT_TRUE(QDir(base::documentsDir() + "/screenshots").exists());
    // A Windows-style folder with a trailing separator: forward slashes, no trailing one, created.
    const QString given = home.path() + "\\out\\shots\\";
    Runner::parseArgs({"--screenshot-dir=" + given}, {});
    EXPECT_EQ(Runner::outputDirectory(), home.path() + "/out/shots");
    EXPECT_TRUE(QDir(home.path() + "/out/shots").exists());
}

TEST_F(RunnerTest, RunSavesEachTargetCountsFailuresAndExitsZero)
{
    Page page;
    page.resize(400, 300);
    page.show();
    FakeNavigator navigator(&page);
    // This route throws in push, giving one failure in the middle of the list and showing that the
    // run carries on to the targets after it.
    navigator.refused << "/refused";
    AppNavigator::setCurrent(&navigator);
    const QString dir = home.path() + "/shots";
    // Four targets, with "/a" repeated: three succeed and one fails, yet only two files result,
    // since both "/a" shots are named _a.png. Slashes and dashes turn into underscores, so "/b-c"
    // is saved as _b_c.png.
    Runner::parseArgs({"--screenshot=/a,/refused,/b-c,/a", "--screenshot-dir=" + dir}, {});
    Runner::ensureTargets();
    base::test::wait(Runner::run());
    // One failure among saved pages still gives exit code zero.
    EXPECT_EQ(exits, std::vector<int>{0});
    EXPECT_EQ(navigator.pushed, (QStringList{"/a", "/b-c", "/a"}));
    EXPECT_EQ(navigator.depth, 0); // every opened page was closed again
    for (const QString &name : {QStringLiteral("_a"), QStringLiteral("_b_c")}) {
        const QImage image(dir + "/" + name + ".png");
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_EQ(image.size() / image.devicePixelRatio(), QSize(400, 300));
        EXPECT_EQ(image.pixelColor(10, 10), QColor(0x33, 0x66, 0x99));
    }
    EXPECT_FALSE(QFile::exists(dir + "/_refused.png"));
    EXPECT_TRUE(lines.contains("[AutoScreenshot] 截图完成: 成功 3, 失败 1"));
    // The position counts every target, so the refused one still takes number 2 of 4.
    EXPECT_TRUE(lines.contains("[AutoScreenshot] (2/4) 正在截取: _refused"));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &l) {
        return l.startsWith("[AutoScreenshot] 截取失败 _refused: 未知路由");
    }));
}

// The image is saved before the page is popped, so an error in pop comes after the success was
// counted. A single target then reports one success and one failure: the two numbers need not add
// up to the number of targets.
TEST_F(RunnerTest, AFailureAfterTheFileIsWrittenCountsBothWays)
{
    Page page;
    page.resize(200, 100);
    page.show();
    FakeNavigator navigator(&page);
    navigator.failOnPop = true;
    AppNavigator::setCurrent(&navigator);
    Runner::parseArgs({"--screenshot=/a", "--screenshot-dir=" + home.path()}, {});
    // The target list was not built beforehand here; run does that itself when needed.
    base::test::wait(Runner::run());
    EXPECT_TRUE(QFile::exists(home.path() + "/_a.png"));
    EXPECT_TRUE(lines.contains("[AutoScreenshot] 截图完成: 成功 1, 失败 1"));
    EXPECT_EQ(exits, std::vector<int>{0});
}

TEST_F(RunnerTest, NothingSavedOrNoNavigatorExitsOne)
{
    Page page;
    page.resize(200, 100);
    FakeNavigator navigator(&page);
    navigator.refused << "/a";
    AppNavigator::setCurrent(&navigator);
    Runner::parseArgs({"--screenshot=/a", "--screenshot-dir=" + home.path()}, {});
    base::test::wait(Runner::run());
    EXPECT_EQ(exits, std::vector<int>{1});

    // Leaves only the second run's code to compare. That run reuses the arguments parsed above and
    // differs only in having no navigator.
    exits.clear();
    AppNavigator::setCurrent(nullptr);
    base::test::wait(Runner::run());
    EXPECT_EQ(exits, std::vector<int>{1});
    EXPECT_TRUE(lines.contains("[AutoScreenshot] navigatorKey.currentContext 为空，无法截图"));
}

TEST_F(RunnerTest, DelayedStartWithoutANavigatorExitsOne)
{
    Runner::setDelaysForTesting({std::chrono::milliseconds(20)});
    Runner::parseArgs({"--screenshot=/a"}, {});
    QObject context;
    Runner::scheduleStart(&context);
    // No event loop has run since scheduling, so this holds however slow the machine is.
    EXPECT_TRUE(exits.empty()); // nothing before the delay
    // Processes events until the exit is recorded, for at most five seconds; the assert stops the
    // test if it never comes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !exits.empty(); }, 5000));
    EXPECT_EQ(exits, std::vector<int>{1});
    EXPECT_TRUE(lines.contains("[AutoScreenshot] 无法获取 navContext，跳过截图"));
}

TEST_F(RunnerTest, DisabledRunnerSchedulesNothing)
{
    Runner::setDelaysForTesting({std::chrono::milliseconds(1)});
    // A folder given both as argument and as variable does not switch the runner on; only a
    // screenshot request does.
    Runner::parseArgs({"tavrio", "--screenshot-dir=/x"}, env({{"TAVRIO_SCREENSHOT_DIR", "/y"}}));
    QObject context;
    Runner::scheduleStart(&context);
    // Waits far longer than the 1 ms delay, so a start scheduled by mistake would have time to
    // show up.
    QTest::qWait(50);
    EXPECT_TRUE(exits.empty());
    // Calling run directly is also a no-op when disabled: it finishes without reporting any exit
    // code, not even zero.
    base::test::wait(Runner::run());
    EXPECT_TRUE(exits.empty());
}
