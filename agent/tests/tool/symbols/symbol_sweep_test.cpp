/*
 * Runs the parsers over the C headers and Python sources installed on the machine, as a check
 * against real text. A file list is collected and sorted, then each file is decoded, parsed under
 * a time bound and checked for line numbers inside the text. The outcome depends on what is
 * installed, and a machine without such files skips the test.
 */
#include "agent/src/agent/tool/builtin/symbol_parser/language.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>

#include <gtest/gtest.h>

namespace agent {
namespace {

// Every file of one kind under the roots, in a stable order.
QStringList filesUnder(const QStringList &roots, const QString &glob)
{
    QStringList files;
    for (const QString &root : roots) {
        QDirIterator it(root, {glob}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    // Directory iteration promises no order. Sorting also fixes which files fall on the
    // every-tenth check in sweep.
    files.sort();
    return files;
}

constexpr Language kAll[] = {Language::dart, Language::python, Language::javascript, Language::typescript,
                             Language::java, Language::cpp, Language::go, Language::rust, Language::unknown};

void sweep(const QStringList &files, Language language)
{
    // The skip and the ASSERT macros return from this function only, which is why it returns void
    // and is the last call in each test.
    if (files.isEmpty())
        GTEST_SKIP() << "no source files of this kind on this machine";
    QElapsedTimer total;
    total.start();
    qint64 slowest = 0;
    int seen = 0;
    QString slowestFile;
    for (const QString &path : files) {
        QFile file(path);
        // An unreadable file is passed over and does not advance the count that picks each tenth
        // file.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // A new decoder for each file keeps a broken sequence at the end of one from affecting the
        // next. Bytes that are not valid UTF-8 become replacement characters, so such files are
        // still parsed.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(file.readAll());
        const int lineCount = int(text.count(u'\n')) + 1;
        // Every file through its own parser; every tenth through all of them.
        QList<Language> languages{language};
        // Files 10, 20 and so on go through the full list, which contains the file's own language
        // as well.
        if (++seen % 10 == 0)
            languages = QList<Language>(std::begin(kAll), std::end(kAll));
        for (const Language parserLanguage : languages) {
            QElapsedTimer timer;
            timer.start();
            const QList<CodeSymbol> symbols =
                createSymbolParser(parserLanguage, text)->parse(QStringLiteral("all"), std::nullopt);
            const qint64 spent = timer.elapsed();
            // Measures one parser on one file, so the printed maximum can be compared directly
            // with the bound below.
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
    }
    // The file count includes those that could not be opened, and the total time covers reading
    // and decoding as well as parsing.
    std::printf("%lld files in %lld ms; slowest %lld ms: %s\n", qlonglong(files.size()), qlonglong(total.elapsed()),
                qlonglong(slowest), qPrintable(slowestFile));
}

TEST(SymbolSweep, SystemHeaders)
{
    sweep(filesUnder({QStringLiteral("/usr/include")}, QStringLiteral("*.h")), Language::cpp);
}

TEST(SymbolSweep, SystemPythonSources)
{
    QStringList roots;
    // Several directories can match the name pattern. If none does, the list of roots stays empty,
    // no files are found and the sweep is skipped.
    for (const QFileInfo &dir : QDir(QStringLiteral("/usr/lib")).entryInfoList({QStringLiteral("python3*")}, QDir::Dirs))
        roots << dir.filePath();
    sweep(filesUnder(roots, QStringLiteral("*.py")), Language::python);
}

} // namespace
} // namespace agent
