#include "agent/src/agent/tool/builtin/symbol_parser/language.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <algorithm>

namespace agent {
namespace {

// Files of one kind under the roots, sorted; at most `limit` of them, spread
// evenly over the sorted list, plus the largest ones, which stress the
// parsers most. SYMBOL_SWEEP_ALL=1 takes every file.
QStringList sample(const QStringList &roots, const QString &glob, int limit)
{
    QStringList files;
    for (const QString &root : roots) {
        QDirIterator it(root, {glob}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    files.sort();
    if (qEnvironmentVariableIntValue("SYMBOL_SWEEP_ALL") == 1 || files.size() <= limit)
        return files;
    QStringList picked;
    const double stride = double(files.size()) / limit;
    for (int i = 0; i < limit; ++i)
        picked << files[int(i * stride)];
    QStringList bySize = files;
    std::sort(bySize.begin(), bySize.end(),
              [](const QString &a, const QString &b) { return QFileInfo(a).size() > QFileInfo(b).size(); });
    for (int i = 0; i < std::min<int>(10, bySize.size()); ++i) {
        if (!picked.contains(bySize[i]))
            picked << bySize[i];
    }
    return picked;
}

void sweep(const QStringList &files, Language language)
{
    if (files.isEmpty())
        GTEST_SKIP() << "no source files of this kind on this machine";
    QElapsedTimer total;
    total.start();
    qint64 slowest = 0;
    QString slowestFile;
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(file.readAll());
        const int lineCount = int(text.count(u'\n')) + 1;
        QElapsedTimer timer;
        timer.start();
        const QList<CodeSymbol> symbols = createSymbolParser(language, text)->parse(QStringLiteral("all"), std::nullopt);
        const qint64 spent = timer.elapsed();
        if (spent > slowest) {
            slowest = spent;
            slowestFile = path;
        }
        EXPECT_LT(spent, 2000) << path.toStdString();
        for (const CodeSymbol &symbol : symbols) {
            ASSERT_TRUE(symbol.line >= 1 && symbol.line <= lineCount) << path.toStdString() << " line " << symbol.line;
            if (symbol.endLine) {
                ASSERT_TRUE(*symbol.endLine >= symbol.line && *symbol.endLine <= lineCount)
                    << path.toStdString() << " " << symbol.toString().toStdString();
            }
        }
    }
    std::printf("%lld files in %lld ms; slowest %lld ms: %s\n", qlonglong(files.size()), qlonglong(total.elapsed()),
                qlonglong(slowest), qPrintable(slowestFile));
}

TEST(SymbolSweep, SystemHeaders)
{
    sweep(sample({QStringLiteral("/usr/include")}, QStringLiteral("*.h"), 1500), Language::cpp);
}

TEST(SymbolSweep, SystemPythonSources)
{
    QStringList roots;
    for (const QFileInfo &dir : QDir(QStringLiteral("/usr/lib")).entryInfoList({QStringLiteral("python3*")}, QDir::Dirs))
        roots << dir.filePath();
    sweep(sample(roots, QStringLiteral("*.py"), 1500), Language::python);
}

} // namespace
} // namespace agent
