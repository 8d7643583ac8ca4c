#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QObject;

namespace tavrio {

// One page the runner captures: its route and the image's name without ".png".
// A registered mock-up component has no route; its name is the file name.
struct ScreenshotTarget
{
    QString route;
    QString fileName;
    bool component = false;
    bool operator==(const ScreenshotTarget &) const = default;
};

// Captures whole application pages without a user: switched on by start-up
// arguments or environment variables, it opens each target by route, saves the
// window as a PNG named after the target and ends the process with 0 when at
// least one image was saved, else 1. All state is process-wide.
class AutoScreenshotRunner
{
public:
    // The fixed waits of a run; tests shorten them.
    struct Delays
    {
        std::chrono::milliseconds start{5000};
        std::chrono::milliseconds beforeLoop{3000};
        std::chrono::milliseconds afterPush{2500};
        std::chrono::milliseconds afterSave{300};
        std::chrono::milliseconds afterPop{800};
    };

    // The start-up arguments followed by "--screenshot=" and the value of
    // TAVRIO_SCREENSHOT, then "--screenshot-dir=" and TAVRIO_SCREENSHOT_DIR,
    // each when the variable exists, even empty.
    static QStringList screenshotArguments(const QStringList &arguments, const QProcessEnvironment &environment);

    static void parseArgs(const QStringList &arguments,
                          const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    static void ensureTargets();
    static QCoro::Task<void> run();
    // Start-up's one-shot step: after the start delay, exit 1 without a
    // navigator, else start `run` without waiting for it.
    static void scheduleStart(QObject *context);

    static bool isEnabled();
    static const std::vector<ScreenshotTarget> &targets();
    static const std::optional<QString> &outputDirectorySetting();
    // Creates the folder when missing.
    static QString outputDirectory();

    static void setDelaysForTesting(Delays delays);
    // Replaces ending the process; tests record the code.
    static void setExitForTesting(std::function<void(int)> exit);
    static void resetForTesting();

private:
    static void parseTargets(const QString &text);
    static void addAllTargets();
    static void addAiTeamTargets();
    static void addSyncTargets();
    static void addMainTargets();
    static void addUserVerifyTargets();
    static QCoro::Task<std::optional<QByteArray>> captureScreen();
    // Captures a route target or a component; the PNG or nothing.
    static QCoro::Task<std::optional<QByteArray>> captureTarget(ScreenshotTarget target);
    static void exitProcess(int code);
};

} // namespace tavrio
