#pragma once

// Hostile pastes and stored documents, each bounded in processor time and
// memory; several groups run their share of the table.

#include "editor/tests/controller/controller_fixture.h"
#include "editor/tests/large_paste.h"
#include "editor/tests/memory_probe.h"

#include <QElapsedTimer>

#include <cstdio>
#include <ctime>
#include <functional>
#include <span>

#include <gtest/gtest.h>

namespace editor::test {

inline QString nestedHtml(const QString &open, const QString &close, int depth)
{
    return repeated(open, depth) + QStringLiteral("最深处") + repeated(close, depth)
           + QStringLiteral("<p>最后一段</p>");
}

inline QString nestedRuns(int depth)
{
    QString out = QStringLiteral(R"([{"type":"text","level":0,"children":[)");
    for (int i = 0; i < depth; ++i)
        out += QStringLiteral(R"({"type":"text","level":0,"text":"层","children":[)");
    out += QStringLiteral(R"({"type":"text","level":0,"text":"最深处"})");
    for (int i = 0; i < depth; ++i)
        out += QStringLiteral("]}");
    return out + QStringLiteral("]}]");
}

inline QString markdownTable(int rows, int columns)
{
    QString out = QStringLiteral("|") + repeated(QStringLiteral(" a |"), columns) + u'\n';
    out += QStringLiteral("|") + repeated(QStringLiteral("---|"), columns) + u'\n';
    const QString row = QStringLiteral("|") + repeated(QStringLiteral(" 1 |"), columns) + u'\n';
    return out + repeated(row, rows) + QStringLiteral("\n最后一段\n");
}

// The processor time of every thread of this process: what the work costs,
// however long other processes on a busy machine keep it waiting.
inline double processCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

enum class Source { html, markdown, stored };

struct HostileRow
{
    const char *name;
    Source source;
    std::function<QString()> input;
    // Processor seconds: generous, far below what the faults took.
    double maxSeconds;
    double maxMb;
    // Text the document must hold afterwards, and a message shown, if any.
    const char *kept;
    const char *message;
};

// Pastes or loads each row in a document of its own and checks its bounds
// and what the document holds afterwards.
inline void expectHostileRowsWithinBounds(std::span<const HostileRow> rows)
{
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString input = row.input();
        QElapsedTimer clock;
        double cpuStart = 0;
        double baseline = 0;
        std::unique_ptr<ControllerFixture> f;
        QStringList toasts;
        if (row.source == Source::stored) {
            test::resetPeakResident();
            baseline = test::residentMb();
            clock.start();
            cpuStart = processCpuSeconds();
            f = std::make_unique<ControllerFixture>(input);
        } else {
            f = std::make_unique<ControllerFixture>(QStringLiteral("[]"));
            f->controller.setToastSink([&](const QString &text) { toasts << text; });
            f->caret(0, 0);
            f->clipboard.textValue = input;
            if (row.source == Source::html)
                f->clipboard.htmlValue = input;
            test::resetPeakResident();
            baseline = test::residentMb();
            clock.start();
            cpuStart = processCpuSeconds();
            f->paste({.pasteMarkdown = row.source == Source::markdown});
            f->frame();
        }
        const double cpuSeconds = processCpuSeconds() - cpuStart;
        const double seconds = clock.elapsed() / 1000.0;
        const double mb = test::peakResidentMb() - baseline;
        std::printf("%-40s %7.2f s %7.2f s cpu %8.1f MB\n", row.name, seconds, cpuSeconds, mb);
        EXPECT_LT(cpuSeconds, row.maxSeconds);
        EXPECT_LT(mb, row.maxMb);
        QString text;
        for (const auto &block : f->controller.blockManager().blocks)
            text += block->element()->getText();
        EXPECT_TRUE(text.contains(QString::fromUtf8(row.kept))) << text.left(200).toStdString();
        if (row.message) {
            ASSERT_FALSE(toasts.isEmpty());
            EXPECT_TRUE(toasts.join(u'\n').contains(QString::fromUtf8(row.message)))
                << toasts.join(u'\n').toStdString();
        }
    }
}

} // namespace editor::test
