// Exports a note of about 100,000 characters (300 paragraphs under headings
// and in lists, 10 code blocks, 5 images) to PDF, against QTextDocument
// printing the same text, as Markdown, to a QPdfWriter in the same run.
#include "app/tests/widgets/note/note_block_fixture.h"
#include "app/widgets/note/pdf/pdf_fonts.h"
#include "app/widgets/note/pdf_export_utils.h"

#include "editor/block/element/pryx_code_element.h"
#include "editor/block/element/pryx_image_element.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

// One note in two forms, the elements for the export and Markdown for QTextDocument. The character
// count covers headings, paragraphs and code, without Markdown marks; images add nothing.
struct Note
{
    std::vector<editor::PryxElementPtr> elements;
    QString markdown;
    qsizetype characters = 0;
};

// Fills both forms side by side. The images are written to dir and referred to by path, so dir
// must outlive the note.
Note buildNote(const QTemporaryDir &dir)
{
    Note note;
    const QString sentence = QStringLiteral("这是一段用于性能测试的正文，其中混有 English words 与数字 12345，"
                                            "用来模拟真实笔记里常见的中英文混排内容。");
    // The single place where content is added, which keeps both forms in the same order. The blank
    // line ends each Markdown block, so neighbouring paragraphs don't merge.
    const auto add = [&](editor::PryxElementPtr element, const QString &markdown, const QString &text) {
        note.elements.push_back(std::move(element));
        note.markdown += markdown + QStringLiteral("\n\n");
        note.characters += text.size();
    };
    int image = 0;
    for (int i = 0; i < 300; ++i) {
        // A heading before each tenth paragraph makes 30 of them: i = 0 gives number 1 and i = 290
        // gives number 30.
        if (i % 10 == 0) {
            editor::TextElementInit init;
            init.text = QStringLiteral("第 %1 节").arg(i / 10 + 1);
            init.level = 2;
            add(editor::PryxTextElement::make(init), QStringLiteral("## ") + *init.text, *init.text);
        }
        editor::TextElementInit init;
        init.text = QString::number(i) + u' ' + sentence.repeated(5);
        // Takes paragraphs 1, 4, 7 and so on, 100 of the 300, as list items.
        if (i % 3 == 1) {
            init.itemType = QStringLiteral("li");
            add(editor::PryxTextElement::make(init), QStringLiteral("- ") + *init.text, *init.text);
        } else {
            add(editor::PryxTextElement::make(init), *init.text, *init.text);
        }
        // Hits 15, 45 and so on up to 285, which makes ten code blocks of 40 lines each.
        if (i % 30 == 15) {
            QStringList lines;
            for (int line = 0; line < 40; ++line)
                lines << QStringLiteral("    value_%1 = compute(%1)  # step").arg(line);
            const QString code = lines.join(u'\n');
            add(std::make_shared<editor::PryxCodeElement>(code, QStringLiteral("python")),
                QStringLiteral("```python\n") + code + QStringLiteral("\n```"), code);
        }
        // Hits 30, 90, 150, 210 and 270, so five images; the second test keeps it at five should
        // the loop grow longer.
        if (i % 60 == 30 && image < 5) {
            const QString path = dir.filePath(QStringLiteral("image%1.png").arg(image++));
            QImage picture(1200, 800, QImage::Format_RGB32);
            picture.fill(QColor(0x44, 0x88, 0xCC));
            picture.save(path);
            auto element = std::make_shared<editor::PryxImageElement>();
            // The element and the Markdown name the same file, so both sides load the same
            // picture.
            element->file = path;
            add(element, QStringLiteral("![](") + path + u')', QString());
        }
    }
    return note;
}

// Carries the averages from the benchmark bodies to the closing summary in main, which compares
// the two.
std::map<std::string, double> secondsPerRun;

// Stores the mean of a run: 10 s over 5 iterations gives 2. If a benchmark body is run more than
// once, the last result stands.
void record(benchmark::State &state, const char *name, double total)
{
    secondsPerRun[name] = total / double(state.iterations());
}

} // namespace

int main(int argc, char **argv)
{
    // A platform chosen in the environment is kept; offscreen is only the fallback. It has to be
    // set before the application object is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const Note note = buildNote(dir);
    // Stays in scope as long as blocks is in use, through all benchmark runs.
    tavrio::test::NoteBlocks host;
    const auto &blocks = host.fromElements(note.elements);
    // Fonts need the application object, so they are loaded after it, and here rather than in the
    // baseline's timed span.
    const tavrio::PdfFonts fonts = tavrio::PdfFonts::load();
    std::printf("note: %lld characters, %zu blocks\n", static_cast<long long>(note.characters), blocks.size());

    int pages = 0;
    // Registering only stores the lambda; it runs further down, inside main, where the locals it
    // refers to still exist.
    benchmark::RegisterBenchmark("note_pdf_export", [&](benchmark::State &state) {
        double total = 0;
        for (auto _ : state) {
            // Timed by hand beside the library's own clock, so the summary can work out the ratio.
            QElapsedTimer timer;
            timer.start();
            const QByteArray bytes = tavrio::PdfExportUtils::renderPdf(blocks, QStringLiteral("性能测试笔记"), &pages);
            // Uses the result, so the compiler can't drop the work as unneeded.
            benchmark::DoNotOptimize(bytes.size());
            total += double(timer.nsecsElapsed()) / 1e9;
        }
        // The page count is written by the export itself, so this shows the last iteration's
        // value.
        state.counters["pages"] = pages;
        record(state, "ours", total);
    })->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

    benchmark::RegisterBenchmark("qtextdocument_print", [&](benchmark::State &state) {
        double total = 0;
        for (auto _ : state) {
            QElapsedTimer timer;
            timer.start();
            // The document is built anew in each iteration, so parsing the Markdown and laying it
            // out count as part of the baseline.
            QTextDocument document;
            QFont font(fonts.regular);
            font.setPointSizeF(14);
            document.setDefaultFont(font);
            document.setMarkdown(note.markdown);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF(40, 40, 40, 40), QPageLayout::Point);
            document.print(&writer);
            benchmark::DoNotOptimize(bytes.size());
            total += double(timer.nsecsElapsed()) / 1e9;
        }
        record(state, "baseline", total);
    })->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

    // Takes the library's own flags out of the arguments before the run, among them a filter that
    // may leave out one of the two benchmarks.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Both results are needed for a ratio. count is asked first because the index operator would
    // add a missing name with the value zero.
    if (secondsPerRun.count("ours") && secondsPerRun.count("baseline"))
        std::printf("export %.3f s, QTextDocument::print %.3f s, ratio %.2f (goal: under 2 s and within 3x)\n",
                    secondsPerRun["ours"], secondsPerRun["baseline"], secondsPerRun["ours"] / secondsPerRun["baseline"]);
    return 0;
}
