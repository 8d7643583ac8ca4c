// Imports every CommonMark example into editor elements, exports them back and
// renders both Markdown texts with cmark-gfm (the importer's extensions), then
// counts: identical HTML, the same visible text (formatting differs), every
// visible character kept (raw HTML comes back as text, so more is shown), and
// visible text lost.
//
//   npm pack commonmark-spec && tar xzf commonmark-spec-*.tgz
//   node -e "const s=require('./package');require('fs').writeFileSync('spec.json',
//     JSON.stringify(s.tests.map(t=>({markdown:t.markdown.replace(/→/g,'\t'),number:t.number}))))"
//   build/bench/commonmark_round_trip spec.json [-v]
//
// Images name files that do not exist, so the import leaves them out: that
// counts as a difference of formatting (an image has no visible text).

#include "editor/block/element/pryx_element.h"
#include "editor/commons/service/assets_importer.h"
#include "editor/commons/util/markdown/markdown.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <qcoro/qcorotask.h>

#include <cstdio>

namespace {

// Answers every request with nullopt, so an import touches neither disk nor network through it.
class NoAssets final : public editor::ZoltAssetsImporter
{
public:
    QCoro::Task<std::optional<editor::AssetFileInfo>> getFileInfo(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QByteArray>> readFile(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> downloadFile(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<editor::AssetFileInfo>> copyFile(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<editor::AssetFileInfo>> createFile(QString, QByteArray) override
    {
        co_return std::nullopt;
    }
};

// Starts one cmark-gfm process for each call, which makes two per example.
QString renderHtml(const QString &markdown)
{
    QProcess cmark;
    cmark.start(QStringLiteral("cmark-gfm"),
                {"--unsafe", "-e", "table", "-e", "strikethrough", "-e", "tasklist", "-e", "autolink"});
    cmark.waitForStarted(5000);
    cmark.write(markdown.toUtf8());
    // cmark reads its input to the end before it renders; without closing the channel it would go
    // on waiting for more.
    cmark.closeWriteChannel();
    cmark.waitForFinished(10000);
    return QString::fromUtf8(cmark.readAllStandardOutput());
}

QString visibleText(const QString &html)
{
    // Both patterns are static, so they are compiled once and not for every text.
    static const QRegularExpression blockTag(
        QStringLiteral("</?(p|h[1-6]|li|ul|ol|blockquote|pre|table|thead|tbody|tr|td|th|hr|br|div)\\b[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression anyTag(QStringLiteral("<[^>]*>"));
    QString text = html;
    // Block tags have to go first, because the second pattern matches them too. "<p>a</p><p>b</p>"
    // becomes "a b" and not "ab", while "a<em>b</em>" stays the one word "ab".
    text.replace(blockTag, QStringLiteral(" "));
    text.replace(anyTag, QString());
    // Decodes the entities that are left. Escaping turns "&lt;" into "&amp;lt;", the replacement
    // brings it back to "&lt;", and fromHtml reads that as a plain "<". A bare quote goes to
    // "&quot;" and back the same way.
    text = QTextDocumentFragment::fromHtml(text.toHtmlEscaped().replace(QStringLiteral("&amp;"), QStringLiteral("&")))
               .toPlainText();
    // Runs of white space shrink to one space, so line breaks and indentation never count as a
    // difference of text, not even in code blocks.
    return text.simplified();
}

// Tests whether original is a subsequence of again: the same characters in the same order, with
// anything in between. "ab" is kept in "a x b" but not in "b a". An empty original is always kept.
bool keepsEveryCharacter(const QString &original, const QString &again)
{
    qsizetype at = 0;
    for (const QChar c : original) {
        at = again.indexOf(c, at);
        if (at < 0)
            return false;
        // Steps past the match so that a repeated character needs a second one: "aa" is not kept
        // in "a".
        ++at;
    }
    return true;
}

QString roundTrip(const QString &markdown)
{
    NoAssets assets;
    std::vector<editor::PryxElementPtr> elements;
    bool done = false;
    QEventLoop loop;
    auto task = [&]() -> QCoro::Task<void> {
        elements = co_await editor::parseMarkdown(assets, markdown);
        done = true;
        loop.quit();
    }();
    // The task may already have finished by now. Its quit() would then have come before exec(),
    // where it has no effect, and the loop would never end.
    if (!done)
        loop.exec();
    QString out;
    // A blank line before each element keeps neighbours from running together into one paragraph.
    // The one at the very start renders as nothing.
    for (const auto &element : elements)
        out += QStringLiteral("\n\n") + element->getMarkDown();
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QGuiApplication is constructed, so the variable must be
    // set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Without an argument the examples come from an unpacked `npm pack commonmark-spec`
    // in the source tree; `make bench` skips the bench when they are not there.
    QString specPath = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (specPath.isEmpty()) {
        const QString source = qEnvironmentVariable("TAVRIO_SOURCE_DIR");
        const QString path = source + QStringLiteral("/node_modules/commonmark-spec/spec.json");
        if (!source.isEmpty() && QFile::exists(path))
            specPath = path;
    }
    if (specPath.isEmpty()) {
        std::printf("commonmark_round_trip skipped: the CommonMark examples are not installed "
                    "(npm pack commonmark-spec, then pass its spec.json)\n");
        // A code of its own for a skipped run, distinct from 2 for a file that cannot be read and
        // 0 for a finished run.
        return 77;
    }
    // The flag is looked for only as the second argument, so the path of the examples has to come
    // first.
    const bool verbose = argc > 2 && QByteArray(argv[2]) == "-v";
    QFile file(specPath);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "commonmark_round_trip: cannot read %s\n", qPrintable(specPath));
        return 2;
    }
    const QJsonArray examples = QJsonDocument::fromJson(file.readAll()).array();
    int identical = 0, sameText = 0, kept = 0, lost = 0;
    QStringList lostNumbers;
    QStringList keptNumbers;
    for (const QJsonValue &value : examples) {
        const QJsonObject example = value.toObject();
        const QString markdown = example.value("markdown").toString();
        const QString exported = roundTrip(markdown);
        const QString before = renderHtml(markdown);
        const QString after = renderHtml(exported);
        // The tests run from strictest to loosest and each example is counted once, so the four
        // counts add up to the number of examples. If "*a*" came back as "a", the HTML would
        // differ by the em tag but the visible text would match, which counts as sameText.
        if (before.trimmed() == after.trimmed()) {
            ++identical;
        } else if (visibleText(before) == visibleText(after)) {
            ++sameText;
        } else if (keepsEveryCharacter(visibleText(before), visibleText(after))) {
            ++kept;
            keptNumbers << QString::number(example.value("number").toInt());
        } else {
            ++lost;
            lostNumbers << QString::number(example.value("number").toInt());
            if (verbose)
                std::printf("--- example %d\n%s\n--- exported\n%s\n--- visible before: %s\n--- visible after:  %s\n\n",
                            example.value("number").toInt(), qPrintable(markdown), qPrintable(exported),
                            qPrintable(visibleText(before)), qPrintable(visibleText(after)));
        }
    }
    std::printf("examples %lld: identical HTML %d, same visible text %d, every character kept (more shown) %d, "
                "visible text lost %d\n",
                qint64(examples.size()), identical, sameText, kept, lost);
    // Examples that show more are listed only with -v, while lost ones are always listed below.
    if (verbose && !keptNumbers.isEmpty())
        std::printf("more shown in: %s\n", qPrintable(keptNumbers.join(u' ')));
    if (!lostNumbers.isEmpty())
        std::printf("lost in: %s\n", qPrintable(lostNumbers.join(u' ')));
    // Lost text does not change the exit code; the result is in the printed counts.
    return 0;
}
