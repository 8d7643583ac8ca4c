// Lays out and paints the final text of the automerge-paper trace, one block
// per paragraph, and relays out one block after a keystroke; QTextDocument
// lays out the same text in the same run for comparison.
// Usage: editor_bench [trace folder]
#include "editor/block/block_manager.h"
#include "editor/block/text/text_block.h"
#include "editor/widget/edit_surface.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int viewWidth = 800;
constexpr int viewHeight = 1000;
constexpr int rounds = 5;

std::string gunzip(const QString &path)
{
    gzFile f = gzopen(path.toLocal8Bit().constData(), "rb");
    if (!f)
        return {};
    std::string out;
    char buf[1 << 16];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0)
        out.append(buf, size_t(n));
    gzclose(f);
    return out;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(TAVRIO_TRACE_DIR);
    const std::string raw = gunzip(folder + QStringLiteral("/automerge-paper.json.gz"));
    if (raw.empty()) {
        std::fprintf(stderr, "cannot read automerge-paper.json.gz in %s\n", qPrintable(folder));
        return 1;
    }
    const QString text = QString::fromStdString(nlohmann::json::parse(raw).at("endContent").get<std::string>());
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    std::printf("text: %lld chars, %lld paragraphs\n", qint64(text.size()), qint64(paragraphs.size()));

    std::vector<double> fullLayout, viewportPaint, keystroke, docLayout, docKeystroke;
    for (int round = 0; round < rounds; ++round) {
        editor::EditSurface surface;
        surface.resize(viewWidth, viewHeight);
        std::vector<editor::PryxElementPtr> elements;
        elements.reserve(size_t(paragraphs.size()));
        for (const QString &p : paragraphs)
            elements.push_back(editor::PryxTextElement::make({.text = p}));
        surface.setElements(elements);
        const QSizeF size(viewWidth - surface.contentPadding.left() - surface.contentPadding.right(), 1.5 * viewHeight);
        auto &manager = surface.manager;
        const int count = int(manager.blocks.size());

        QElapsedTimer t;
        t.start();
        manager.layoutBlockRange(0, count - 1, size);
        fullLayout.push_back(ms(t));

        QImage frame(viewWidth, viewHeight, QImage::Format_ARGB32_Premultiplied);
        surface.scroll = manager.blocks[size_t(count / 2)]->top;
        t.restart();
        surface.render(&frame);
        viewportPaint.push_back(ms(t));

        // A keystroke in the middle paragraph: edit, relayout that block and
        // restack everything below it.
        const int k = count / 2;
        auto &block = dynamic_cast<editor::TextBlock &>(*manager.blocks[size_t(k)]);
        t.restart();
        block.textElement->insertElement(0, editor::PryxTextElement({.text = QStringLiteral("x")}));
        block.needLayout = true;
        manager.layoutBlockRange(k, k, size);
        keystroke.push_back(ms(t));

        QTextDocument doc;
        QFont font;
        font.setPixelSize(16);
        doc.setDefaultFont(font);
        t.restart();
        doc.setPlainText(text);
        doc.setTextWidth(size.width());
        const double docHeight = doc.documentLayout()->documentSize().height();
        docLayout.push_back(ms(t));
        QTextCursor cursor(doc.findBlockByNumber(k));
        t.restart();
        cursor.insertText(QStringLiteral("x"));
        const double after = doc.documentLayout()->documentSize().height();
        docKeystroke.push_back(ms(t));
        if (round == 0)
            std::printf("content height: blocks %.0f px, QTextDocument %.0f → %.0f px\n", manager.height(), docHeight,
                        after);
    }
    std::printf("median of %d rounds\n", rounds);
    std::printf("  blocks: full layout          %9.2f ms\n", median(fullLayout));
    std::printf("  blocks: paint one viewport   %9.2f ms\n", median(viewportPaint));
    std::printf("  blocks: keystroke relayout   %9.3f ms\n", median(keystroke));
    std::printf("  QTextDocument: full layout   %9.2f ms\n", median(docLayout));
    std::printf("  QTextDocument: keystroke     %9.3f ms\n", median(docKeystroke));
    return 0;
}
