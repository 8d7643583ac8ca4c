// Imports a generated 1 MiB clipboard page (5,000 styled paragraphs and 50
// tables) into editor elements, and times gumbo's bare parse of the same
// bytes in the same run for comparison.
#include "editor/commons/service/assets_importer.h"
#include "editor/commons/util/html.h"

#include <QCoreApplication>

#include <gumbo.h>
#include <malloc.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

namespace {

constexpr int rounds = 11;

class NoAssets final : public editor::ZoltAssetsImporter
{
public:
    QCoro::Task<std::optional<editor::AssetFileInfo>> getFileInfo(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QByteArray>> readFile(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> downloadFile(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<editor::AssetFileInfo>> copyFile(QString) override { co_return std::nullopt; }
};

QByteArray generatePage()
{
    static const char *colors[] = {"rgb(51, 51, 51)", "#c00000", "navy", "hsl(120, 100%, 25%)"};
    QByteArray html = "<html><head><meta charset=\"utf-8\"></head><body>\n<!--StartFragment-->";
    int table = 0;
    for (int i = 0; i < 5000; ++i) {
        html += "<p style=\"color: ";
        html += colors[i % 4];
        html += "; font-size: " + QByteArray::number(10 + i % 9) + "px\">段落 " + QByteArray::number(i) + " text, <b>bold</b> and ";
        html += "<span style=\"text-decoration-line: underline; font-weight: 600\">a span</span> ";
        html += "<a href=\"/p/" + QByteArray::number(i) + "\">link</a>.</p>\n";
        if (i % 100 == 99) {
            html += "<table style=\"border-collapse: collapse\">";
            for (int r = 0; r < 4; ++r) {
                html += "<tr>";
                for (int c = 0; c < 4; ++c)
                    html += (r == 0 ? "<th>" : "<td style=\"padding: 4px\">") + QByteArray::number(table * 16 + r * 4 + c)
                        + (r == 0 ? "</th>" : "</td>");
                html += "</tr>";
            }
            html += "</table>\n";
            ++table;
        }
    }
    // Pad to exactly 1 MiB inside one last paragraph.
    const QByteArray tail = "<!--EndFragment-->\n</body></html>";
    const int target = 1 << 20;
    const int room = target - html.size() - int(tail.size()) - 7;
    if (room > 0)
        html += "<p>" + QByteArray(room, 'x') + "</p>";
    html += tail;
    return html;
}

// Process CPU time: the machines are shared, and wall time counts the waits
// for a core as well; the import parses and walks on a worker thread.
double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QCoro::Task<void> importPage(const QString &html, editor::PryxElements &out)
{
    NoAssets assets;
    editor::CopyService service;
    out = co_await editor::parseHtmlBlockElements(service, assets, html);
}

struct Figures
{
    double gumbo = 0;
    double import = 0;
    size_t blocks = 0;
};

Figures measure(const QByteArray &bytes, const QString &html)
{
    std::vector<double> gumboMs, importMs;
    Figures figures;
    for (int round = 0; round < rounds; ++round) {
        double start = cpuMs();
        GumboOutput *output = gumbo_parse_with_options(&kGumboDefaultOptions, bytes.constData(), size_t(bytes.size()));
        gumbo_destroy_output(&kGumboDefaultOptions, output);
        gumboMs.push_back(cpuMs() - start);

        editor::PryxElements elements;
        start = cpuMs();
        QCoro::waitFor(importPage(html, elements));
        importMs.push_back(cpuMs() - start);
        figures.blocks = elements.size();
    }
    figures.gumbo = median(gumboMs);
    figures.import = median(importMs);
    return figures;
}

void print(const char *title, const Figures &figures)
{
    std::printf("  %s\n", title);
    std::printf("    gumbo parse            %8.2f ms CPU (median of %d)\n", figures.gumbo, rounds);
    std::printf("    HTML to editor blocks  %8.2f ms CPU (median of %d)\n", figures.import, rounds);
    std::printf("    ratio                  %8.2fx (goal: within 3x)\n", figures.import / figures.gumbo);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray bytes = generatePage();
    if (bytes.size() != 1 << 20)
        std::fprintf(stderr, "the page is not 1 MiB\n");
    const QString html = QString::fromUtf8(bytes);

    const Figures plain = measure(bytes, html);
    std::printf("html_import_bench: %lld bytes, %zu blocks\n", static_cast<long long>(bytes.size()), plain.blocks);
    print("default allocator", plain);
    // glibc hands each round's freed heap back to the kernel and faults it
    // in again in the next; the import allocates far more small objects
    // than gumbo, so that churn weighs on it most. Kept heap, same rounds:
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_TOP_PAD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 512 << 20);
    print("heap kept between rounds", measure(bytes, html));
    return 0;
}
