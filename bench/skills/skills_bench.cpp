// Unpacks a skill archive of 50 MB in 2,000 entries (SKILLS_BENCH_MB,
// SKILLS_BENCH_ENTRIES) through the skill archive extraction, against
// `unzip -q` of the same archive in the same run, and measures the longest
// stall of the event loop while the extraction runs (a 2 ms ticker).

#include "app/service/skill_shop/skill_archive_extractor.h"

#include "base/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace tavrio;

namespace {

// Unset, non-numeric, zero and negative values all give the fallback, so callers can divide by the
// result.
int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// Half text, half noise, so deflate has work of both kinds.
bool makeArchive(const QString &path, int megabytes, int entries)
{
    // With -c, Python puts the arguments after the script at sys.argv[1] onwards. The defaults
    // give 50 * 1048576 / 2000 = 26,214 bytes an entry: 13,107 of repeated text, cut to length,
    // and as many random bytes. SKILL.md counts as one entry, so the loop writes count-1 files,
    // spread over 40 folders.
    const QString script = QStringLiteral(
        "import zipfile,os,sys,random\n"
        "path,total,count=sys.argv[1],int(sys.argv[2])*1024*1024,int(sys.argv[3])\n"
        "random.seed(7)\n"
        "size=total//count\n"
        "with zipfile.ZipFile(path,'w',zipfile.ZIP_DEFLATED) as z:\n"
        "  z.writestr('skill/SKILL.md','# bench\\n')\n"
        "  for i in range(count-1):\n"
        "    text=(('line %d of the skill docs\\n'%i)*(size//50+1)).encode()[:size//2]\n"
        "    z.writestr('skill/part%02d/file%04d.txt'%(i%40,i), text+os.urandom(size-len(text)))\n");
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), script, path, QString::number(megabytes), QString::number(entries)});
    // waitForFinished() is also false when python3 cannot be started, so a missing interpreter
    // ends up in the same failure as a script error or ten minutes without an end.
    return python.waitForFinished(600000) && python.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int megabytes = envInt("SKILLS_BENCH_MB", 50);
    const int entries = envInt("SKILLS_BENCH_ENTRIES", 2000);
    // Removes the archive and both unpacked trees when main returns, on the error paths too.
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("bench-skill.zip"));
    if (!makeArchive(archive, megabytes, entries)) {
        std::fprintf(stderr, "skills_bench: could not make the archive (python3)\n");
        return 1;
    }
    std::printf("archive: %d entries, %.1f MB compressed\n", entries, QFileInfo(archive).size() / 1048576.0);

    QElapsedTimer clock;
    // Started before the process, so the baseline includes launching unzip.
    clock.start();
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-q"), archive, QStringLiteral("-d"), dir.filePath(QStringLiteral("unzip"))});
    if (!unzip.waitForFinished(600000) || unzip.exitCode() != 0) {
        std::fprintf(stderr, "skills_bench: unzip failed\n");
        return 1;
    }
    const qint64 unzipMs = clock.elapsed();

    const QString skills = dir.filePath(QStringLiteral("skills"));
    QDir().mkpath(skills);
    qint64 longestStall = 0;
    qint64 lastTick = 0;
    QElapsedTimer ticks;
    QTimer ticker;
    ticker.setInterval(2);
    // A blocked loop delivers its tick late, so the gap between two ticks shows the stall. Ticks
    // at 10, 12 and 70 ms give a longest gap of 58. The normal 2 ms interval is part of the
    // figure.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = ticks.elapsed();
        longestStall = std::max(longestStall, now - lastTick);
        lastTick = now;
    });
    QEventLoop loop;
    bool failed = false;
    clock.restart();
    ticks.start();
    ticker.start();
    // The coroutine uses the captures through this closure after it suspends, so the lambda has to
    // stay a named local that outlives the task. Exceptions are caught inside it, which lets a
    // failed extraction still reach loop.quit().
    auto run = [&]() -> QCoro::Task<void> {
        try {
            co_await extractSkillArchiveAsync(archive, {skills, std::nullopt});
        } catch (const std::exception &e) {
            std::fprintf(stderr, "skills_bench: %s\n", qPrintable(base::errorMessage(e)));
            failed = true;
        }
        loop.quit();
    };
    auto task = run();
    // A QCoro task starts running when it is called. If it has already finished, its quit() came
    // before exec() and had no effect, and entering the loop now would hang.
    if (!task.isReady())
        loop.exec();
    const qint64 ours = clock.elapsed();
    ticker.stop();
    // Counts the stretch after the last tick. If the extraction blocked from start to end, no tick
    // would have fired and this line alone would report the stall.
    longestStall = std::max(longestStall, ticks.elapsed() - lastTick);
    if (failed)
        return 1;
    std::printf("unzip -q:             %6lld ms\n", static_cast<long long>(unzipMs));
    // A baseline under 1 ms prints a ratio of 0.00 instead of dividing by zero.
    std::printf("extractSkillArchive:  %6lld ms (%.2fx unzip; goal within 1.5x)\n", static_cast<long long>(ours),
                unzipMs > 0 ? double(ours) / double(unzipMs) : 0.0);
    std::printf("longest loop stall:   %6lld ms (goal at most 50 ms)\n", static_cast<long long>(longestStall));
    return 0;
}
