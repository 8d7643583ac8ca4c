/*
 * Captures a list of routes and components as PNG files and then ends the process. parseArgs()
 * fills a shared state from the environment and the arguments, ensureTargets() adds the default
 * list when no target was named, and scheduleStart() arms the timer that launches run(). So
 * parsing and ensureTargets() come first; while capturing is disabled, the later steps do nothing.
 * run() takes the targets one after another, because routes are opened and closed on the one
 * current navigator.
 */
#include "app/widgets/debug/auto_screenshot_runner.h"

#include "app/widgets/debug/app_navigator.h"
#include "app/widgets/debug/screenshot/screenshot_registry.h"
#include "app/widgets/debug/screenshot/screenshot_service.h"
#include "base/app_context.h"
#include "base/app_paths.h"
#include "base/console.h"
#include "base/error.h"
#include "base/platform/stack_trace.h"
#include "base/reset_registry.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotimer.h>

#include <cstdio>

namespace tavrio {

namespace {

const QString kTag = QStringLiteral("[AutoScreenshot] ");
const QString kScreenshotArg = QStringLiteral("--screenshot");
const QString kDirArg = QStringLiteral("--screenshot-dir=");
const char *const kEnvTargets = "TAVRIO_SCREENSHOT";
const char *const kEnvDir = "TAVRIO_SCREENSHOT_DIR";

struct State
{
    bool enabled = false;
    // Unset differs from empty: only an unset value makes outputDirectory() fall back to the
    // documents folder.
    std::optional<QString> outputDir;
    std::vector<ScreenshotTarget> targets;
    AutoScreenshotRunner::Delays delays;
    std::function<void(int)> exit;
};

State &state()
{
    static State s;
    // The static initialiser registers the reset once, at the first access to the state; its value
    // is never read.
    [[maybe_unused]] static const bool registered = base::registerViewReset(&AutoScreenshotRunner::resetForTesting);
    return s;
}

void print(const QString &line)
{
    base::printLine(kTag + line);
}

// A zero or negative delay still suspends on a zero timer, so the event loop gets a turn before
// the caller continues.
QCoro::Task<void> wait(std::chrono::milliseconds ms)
{
    if (ms.count() > 0)
        co_await QCoro::sleepFor(ms);
    else
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

} // namespace

QStringList AutoScreenshotRunner::screenshotArguments(const QStringList &arguments,
                                                      const QProcessEnvironment &environment)
{
    QStringList out = arguments;
    // Presence decides: an empty value still adds the bare prefix.
    if (environment.contains(QLatin1String(kEnvTargets)))
        out << QStringLiteral("--screenshot=") + environment.value(QLatin1String(kEnvTargets));
    // Appended after the given arguments, so this folder wins when parseArgs() reads the list,
    // where the last one counts.
    if (environment.contains(QLatin1String(kEnvDir)))
        out << kDirArg + environment.value(QLatin1String(kEnvDir));
    return out;
}

void AutoScreenshotRunner::parseArgs(const QStringList &arguments, const QProcessEnvironment &environment)
{
    State &s = state();
    const QString fromEnv = environment.value(QLatin1String(kEnvTargets));
    // An empty variable doesn't enable capturing here, and the folder variable is looked at only
    // when targets are given.
    if (!fromEnv.isEmpty()) {
        s.enabled = true;
        parseTargets(fromEnv);
        if (environment.contains(QLatin1String(kEnvDir)))
            s.outputDir = environment.value(QLatin1String(kEnvDir));
        print(QStringLiteral("通过环境变量激活: ") + fromEnv);
    }
    for (const QString &arg : arguments) {
        // Must be tested first: the folder option also starts with "--screenshot" and would
        // otherwise enable capturing, with its path parsed as a target.
        if (arg.startsWith(kDirArg)) {
            s.outputDir = arg.mid(kDirArg.size());
        } else if (arg.startsWith(kScreenshotArg)) {
            s.enabled = true;
            const int eq = arg.indexOf(QLatin1Char('='));
            // Without a value, or with an empty one, the option only enables capturing and leaves
            // the choice of targets to ensureTargets().
            if (eq >= 0) {
                const QString list = arg.mid(eq + 1);
                if (!list.isEmpty())
                    parseTargets(list);
            }
        }
    }
}

// Appends to the targets already there, so a repeated word adds its targets again. "sync,
// /mobile/ai-team" yields the three sync pages and one route saved as "_mobile_ai_team".
void AutoScreenshotRunner::parseTargets(const QString &text)
{
    for (const QString &raw : text.split(QLatin1Char(','))) {
        const QString piece = raw.trimmed();
        if (piece.isEmpty())
            continue;
        if (piece == QLatin1String("all"))
            addAllTargets();
        else if (piece == QLatin1String("ai_team"))
            addAiTeamTargets();
        else if (piece == QLatin1String("sync"))
            addSyncTargets();
        else if (piece == QLatin1String("user_verify"))
            addUserVerifyTargets();
        else if (piece.startsWith(QLatin1Char('/'))) {
            QString name = piece;
            name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('-'), QLatin1Char('_'));
            state().targets.push_back({piece, name});
        } else {
            // Any other word names a registered mock-up component.
            state().targets.push_back({QString(), piece, true});
        }
    }
}

// Gives the nine pages whose file names are numbered 01 to 09; the verify page is added only by
// its own word.
void AutoScreenshotRunner::addAllTargets()
{
    addAiTeamTargets();
    addSyncTargets();
    addMainTargets();
}

void AutoScreenshotRunner::addAiTeamTargets()
{
    auto &t = state().targets;
    t.push_back({QStringLiteral("/mobile/ai-team"), QStringLiteral("01_ai_team_main")});
    t.push_back({QStringLiteral("/mobile/ai/employee/list"), QStringLiteral("02_employee_list")});
    t.push_back({QStringLiteral("/mobile/ai/skill/list"), QStringLiteral("03_skill_list")});
    t.push_back({QStringLiteral("/mobile/ai/project-config"), QStringLiteral("04_project_config")});
    t.push_back({QStringLiteral("/mobile/devices"), QStringLiteral("05_device_list")});
}

void AutoScreenshotRunner::addSyncTargets()
{
    auto &t = state().targets;
    t.push_back({QStringLiteral("/mobile/sync/list"), QStringLiteral("06_sync_list")});
    t.push_back({QStringLiteral("/mobile/settings"), QStringLiteral("07_settings")});
    t.push_back({QStringLiteral("/mobile/space/list"), QStringLiteral("08_space_list")});
}

void AutoScreenshotRunner::addMainTargets()
{
    state().targets.push_back({QStringLiteral("/mobile"), QStringLiteral("09_main_page")});
}

void AutoScreenshotRunner::addUserVerifyTargets()
{
    state().targets.push_back({QStringLiteral("/verify"), QStringLiteral("verify_page_desktop")});
}

// Fills in the defaults only while the list is empty, so a second call adds nothing and just
// prints the list again.
void AutoScreenshotRunner::ensureTargets()
{
    State &s = state();
    if (!s.enabled)
        return;
    if (s.targets.empty())
        addAllTargets();
    print(QStringLiteral("目标页面: %1 个").arg(s.targets.size()));
    for (const ScreenshotTarget &t : s.targets)
        print(QStringLiteral("  - ") + t.fileName + QStringLiteral(": ")
              + (t.component ? QStringLiteral("组件") : t.route));
}

bool AutoScreenshotRunner::isEnabled()
{
    return state().enabled;
}

// The reference leads into the shared state, so later parsing or a reset changes what the caller
// sees.
const std::vector<ScreenshotTarget> &AutoScreenshotRunner::targets()
{
    return state().targets;
}

const std::optional<QString> &AutoScreenshotRunner::outputDirectorySetting()
{
    return state().outputDir;
}

// Also creates the folder. A creation failure isn't reported here but shows up in run() when the
// files can't be opened.
QString AutoScreenshotRunner::outputDirectory()
{
    const auto &setting = state().outputDir;
    if (!setting) {
        const QString folder = base::documentsDir() + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        return folder;
    }
    QString folder = setting->trimmed();
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    print(QStringLiteral("输出目录: ") + folder);
    return folder;
}

QCoro::Task<std::optional<QByteArray>> AutoScreenshotRunner::captureScreen()
{
    try {
        AppNavigator *navigator = AppNavigator::current();
        if (!navigator || !navigator->context())
            co_return std::nullopt;
        // The window may be destroyed while the coroutine is suspended; QPointer then turns null,
        // which the check after the wait detects.
        QPointer<QWidget> window = navigator->context()->window();
        // The window has drawn its pending changes by the next turn of the loop.
        co_await wait(std::chrono::milliseconds(0));
        if (!window) {
            print(QStringLiteral("未找到 RenderView"));
            co_return std::nullopt;
        }
        const QImage image = window->grab().toImage();
        if (image.isNull())
            co_return std::nullopt;
        // Encoded in memory, so a failed encoding leaves no file behind.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            co_return std::nullopt;
        co_return png;
    } catch (const std::exception &e) {
        // An exception ends as an empty result, which run() counts as a failed target before it
        // goes on to leave the page.
        print(QStringLiteral("_captureScreen 失败: ") + base::errorMessage(e));
        print(base::currentStackTrace());
        co_return std::nullopt;
    }
}

// Takes the target by value, so the coroutine owns its copy across suspensions.
QCoro::Task<std::optional<QByteArray>> AutoScreenshotRunner::captureTarget(ScreenshotTarget target)
{
    // For a component the file name is also the name it is looked up by, and no page is pushed.
    if (target.component)
        co_return co_await ScreenshotService::captureComponent(target.fileName, std::nullopt, std::nullopt, 1.0);
    AppNavigator *navigator = AppNavigator::current();
    if (!navigator)
        throw std::runtime_error("没有可用的路由");
    // An exception from push() is passed on to run(), which records the failure and continues with
    // the next target.
    navigator->push(target.route);
    co_await wait(state().delays.afterPush);
    co_return co_await captureScreen();
}

QCoro::Task<void> AutoScreenshotRunner::run()
{
    // A reference may be held across the waits because the state is a static object.
    State &s = state();
    if (!s.enabled)
        co_return;
    print(QStringLiteral("开始自动截图..."));
    const QString folder = outputDirectory();
    co_await wait(s.delays.beforeLoop);
    print(QStringLiteral("开始截图循环..."));
    if (!AppNavigator::current() || !AppNavigator::current()->context()) {
        print(QStringLiteral("navigatorKey.currentContext 为空，无法截图"));
        print(QStringLiteral("自动退出..."));
        exitProcess(1);
        co_return;
    }
    int saved = 0;
    int failed = 0;
    // Iterates over a copy, since the shared list could change while the loop is suspended and
    // leave the target reference dangling.
    const std::vector<ScreenshotTarget> targets = s.targets;
    const int n = int(targets.size());
    for (int i = 0; i < n; ++i) {
        const ScreenshotTarget &target = targets[size_t(i)];
        print(QStringLiteral("(%1/%2) 正在截取: ").arg(i + 1).arg(n) + target.fileName);
        try {
            const std::optional<QByteArray> png = co_await captureTarget(target);
            // Both branches count as failed; this one only avoids a second message about the same
            // target.
            if (!png && target.component && !ScreenshotRegistry::hasComponent(target.fileName)) {
                // The capture service has printed the unregistered name.
                ++failed;
            } else if (!png) {
                print(QStringLiteral("截图为空: ") + target.fileName);
                ++failed;
            } else {
                const QString path = folder + QLatin1Char('/') + target.fileName + QStringLiteral(".png");
                QFile file(path);
                // Opening truncates, so an earlier file of the same name is replaced. Comparing
                // the byte count also catches a partial write.
                if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*png) != png->size())
                    throw std::runtime_error(
                        QStringLiteral("无法写入 %1: %2").arg(path, file.errorString()).toStdString());
                file.close();
                ++saved;
                print(QStringLiteral("已保存: %1 (%2 bytes)").arg(path).arg(png->size()));
            }
            co_await wait(s.delays.afterSave);
            if (target.component)
                continue; // the capture dialog has closed itself; no page to leave
            AppNavigator *navigator = AppNavigator::current();
            if (!navigator)
                throw std::runtime_error("没有可用的路由");
            // Reached after an empty capture too, so the page that was pushed is closed before the
            // next target.
            if (navigator->canPop())
                navigator->pop();
            co_await wait(s.delays.afterPop);
        } catch (const std::exception &e) {
            print(QStringLiteral("截取失败 ") + target.fileName + QStringLiteral(": ") + base::errorMessage(e));
            print(base::currentStackTrace());
            ++failed;
        }
    }
    print(QStringLiteral("截图完成: 成功 %1, 失败 %2").arg(saved).arg(failed));
    print(QStringLiteral("输出目录: ") + folder);
    print(QStringLiteral("自动退出..."));
    // One saved picture is enough for success: 1 saved and 8 failed exits with 0, none saved with
    // 1.
    exitProcess(saved > 0 ? 0 : 1);
}

void AutoScreenshotRunner::scheduleStart(QObject *context)
{
    if (!state().enabled)
        return;
    // The delay is read now, so it has to be set before this call. The timer is tied to the
    // context object and doesn't fire once that is destroyed.
    QTimer::singleShot(state().delays.start, context, [] {
        if (!AppNavigator::current() || !AppNavigator::current()->context()) {
            print(QStringLiteral("无法获取 navContext，跳过截图"));
            exitProcess(1);
            return;
        }
        // The returned task is dropped on purpose: a QCoro task starts at once and keeps running
        // without being awaited.
        run();
    });
}

// Returns to its caller in either case, as exiting only tells the event loop to stop. Callers must
// therefore return right after it if they have more code below.
void AutoScreenshotRunner::exitProcess(int code)
{
    if (state().exit) {
        state().exit(code);
        return;
    }
    std::fflush(stdout);
    // Leaves the event loop at once; main returns the code after closing the stores.
    QCoreApplication::exit(code);
}

void AutoScreenshotRunner::setDelaysForTesting(Delays delays)
{
    state().delays = delays;
}

void AutoScreenshotRunner::setExitForTesting(std::function<void(int)> exit)
{
    state().exit = std::move(exit);
}

// Replaces everything at once, including the delays and the exit hook, so a test has to set those
// again afterwards.
void AutoScreenshotRunner::resetForTesting()
{
    state() = State{};
}

} // namespace tavrio
