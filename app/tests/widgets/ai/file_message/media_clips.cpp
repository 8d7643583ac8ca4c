/*
 * Generates small test clips by running the ffmpeg command on synthetic input, so no media files
 * need to be kept with the tests. It also picks the Qt Multimedia backend while static objects are
 * initialised.
 */
#include "app/tests/widgets/ai/file_message/media_clips.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace tavrio::test {

namespace {
// The app plays media through the FFmpeg backend (its main sets this); set
// before the test main makes the application.
const bool kFfmpegBackend = [] {
    // A backend already chosen in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    return true;
}();
} // namespace

bool haveFfmpeg()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
}

QString makeClip(const QString &folder, const QString &name, int seconds, int width, int height)
{
    const QString path = QDir(folder).filePath(name);
    QStringList args{QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                     QStringLiteral("lavfi")};
    // A positive width selects a plain teal picture with no sound, at one frame per second to keep
    // hour-long clips cheap to encode. Otherwise the clip is silent mono audio.
    if (width > 0) {
        args << QStringLiteral("-i") << QStringLiteral("color=c=teal:s=%1x%2:r=1").arg(width).arg(height)
             << QStringLiteral("-t") << QString::number(seconds) << QStringLiteral("-c:v") << QStringLiteral("libx264")
             << QStringLiteral("-preset") << QStringLiteral("ultrafast") << QStringLiteral("-pix_fmt")
             << QStringLiteral("yuv420p");
    } else {
        args << QStringLiteral("-i") << QStringLiteral("anullsrc=r=8000:cl=mono") << QStringLiteral("-t")
             << QString::number(seconds) << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a")
             << QStringLiteral("8k");
    }
    args << path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    // This also covers a command that could not start, since waiting on it then returns false.
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
        return {};
    return QFileInfo::exists(path) ? path : QString();
}

} // namespace tavrio::test
