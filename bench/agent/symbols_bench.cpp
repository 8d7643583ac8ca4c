// Outlines of every header of Qt Core (the folder, or the one given as the
// first argument) with the C and C++ parser, against universal-ctags over the
// same files in the same run: `ctags -R --fields=+n`, every file read as C++
// since most Qt headers there have no name ending. Best of three rounds each;
// the figure is files per second, reading included.

#include "agent/src/agent/tool/builtin/symbol_parser/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace agent;

namespace {

// A folder given as an argument is taken as it is, without a look at the disk. Otherwise the first
// candidate that exists wins, and an empty result makes main stop with 1.
QString headerFolder(int argc, char **argv)
{
    if (argc > 1)
        return QString::fromLocal8Bit(argv[1]);
    for (const char *candidate : {"/usr/include/x86_64-linux-gnu/qt6/QtCore", "/usr/include/qt6/QtCore"}) {
        if (QDir(QLatin1String(candidate)).exists())
            return QLatin1String(candidate);
    }
    return QString();
}

// Opening, reading and decoding are timed along with the parsing, since ctags has to read the
// files within its own time too. A file that cannot be opened adds no symbols.
qint64 parseAll(const QStringList &files, qint64 *symbolCount)
{
    QElapsedTimer timer;
    timer.start();
    qint64 count = 0;
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // A new decoder for each file keeps an unfinished sequence at the end of one from reaching
        // into the next.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(file.readAll());
        count += createSymbolParser(Language::cpp, text)->parse(QStringLiteral("all"), std::nullopt).size();
    }
    *symbolCount = count;
    return timer.nsecsElapsed();
}

// The time runs from starting the process to its end, so it includes the launch. A non-zero exit
// code gives -1, which main leaves out of the best time.
qint64 runCtags(const QString &ctags, const QString &folder, const QString &tagFile, qint64 *tagCount)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(ctags, {QStringLiteral("-R"), QStringLiteral("--fields=+n"), QStringLiteral("--language-force=C++"),
                          QStringLiteral("-f"), tagFile, folder});
    process.waitForFinished(-1);
    // Taken before the tag file is read, so counting the tags is not charged to ctags.
    const qint64 spent = timer.nsecsElapsed();
    QFile tags(tagFile);
    *tagCount = 0;
    if (tags.open(QIODevice::ReadOnly)) {
        while (!tags.atEnd()) {
            // Lines that start with '!' describe the tag file itself and are no symbols.
            if (!tags.readLine().startsWith('!'))
                ++*tagCount;
        }
    }
    return process.exitCode() == 0 ? spent : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString folder = headerFolder(argc, argv);
    if (folder.isEmpty()) {
        std::fprintf(stderr, "symbols_bench: no Qt Core header folder found\n");
        return 1;
    }
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // The iterator promises no order; sorting gives each round and each run the same sequence.
    files.sort();

    const QString ctags = QStandardPaths::findExecutable(QStringLiteral("ctags"));
    QTemporaryDir scratch;
    const QString tagFile = scratch.filePath(QStringLiteral("tags"));

    // The largest value stands for no round yet, so the first time replaces it. If bestCtags still
    // holds it after the rounds, the report says ctags is not available.
    qint64 best = std::numeric_limits<qint64>::max();
    qint64 bestCtags = std::numeric_limits<qint64>::max();
    qint64 symbols = 0;
    qint64 tags = 0;
    for (int round = 0; round < 3; ++round) {
        best = std::min(best, parseAll(files, &symbols));
        if (!ctags.isEmpty()) {
            const qint64 spent = runCtags(ctags, folder, tagFile, &tags);
            if (spent > 0)
                bestCtags = std::min(bestCtags, spent);
        }
    }
    // Nanoseconds to seconds: 250,000,000 become 0.25 s, and 1,000 files in that time are 4,000
    // files/s.
    const double seconds = double(best) / 1e9;
    std::printf("symbols_bench: %lld files under %s\n", qlonglong(files.size()), qPrintable(folder));
    std::printf("  code_symbols parsers: %.1f ms, %.0f files/s, %lld symbols\n", seconds * 1e3, files.size() / seconds,
                qlonglong(symbols));
    if (bestCtags == std::numeric_limits<qint64>::max()) {
        std::printf("  ctags: not available (install universal-ctags)\n");
        return 0;
    }
    const double ctagsSeconds = double(bestCtags) / 1e9;
    std::printf("  ctags -R --fields=+n: %.1f ms, %.0f files/s, %lld tags\n", ctagsSeconds * 1e3,
                files.size() / ctagsSeconds, qlonglong(tags));
    std::printf("  ratio (parsers time / ctags time): %.2fx (goal: at most 3x)\n", seconds / ctagsSeconds);
    return 0;
}
