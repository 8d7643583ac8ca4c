// A 20,000-character Markdown reply (headings, lists, a table, code) streamed
// in 400 steps into a card-style assistant bubble, laid out at each step, and
// the same text laid out as a plain QTextDocument in the same run. Prints the
// p50 and p99 per step of both and their ratio. Goal: bubble p99 under 16 ms.
#include "app/service/ai/chat_message.h"
#include "app/widgets/ai/chat_message_bubble/chat_message_bubble.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tavrio;

namespace {

constexpr int kSteps = 400;
constexpr int kLength = 20000;
constexpr int kWidth = 820;

QString reply()
{
    QString text;
    int section = 0;
    while (text.size() < kLength) {
        ++section;
        text += QStringLiteral("## 第 %1 节：同步与冲突处理\n\n").arg(section);
        text += QStringLiteral("这一节说明**变更日志**如何按小时写入块文件，设备之间以 `modifyTime` 合并，"
                               "并在冲突时保留本地版本。Each device reads the new blocks and merges rows.\n\n");
        text += QStringLiteral("- 读取新块文件并校验 SHA-256\n- 按修改时间合并行\n  - 较新的一方胜出\n"
                               "- 发布数据变更事件\n\n1. 上传\n2. 下载\n3. 合并\n\n");
        text += QStringLiteral("| 步骤 | 耗时 | 说明 |\n|---|---:|---|\n| 上传 | 120 ms | 压缩后加密 |\n"
                               "| 下载 | 80 ms | 按索引拉取 |\n| 合并 | 15 ms | 单个事务 |\n\n");
        text += QStringLiteral("```cpp\nQCoro::Task<void> merge(Rows rows)\n{\n    for (const auto &row : rows)\n"
                               "        co_await store.upsert(row);\n}\n```\n\n");
        text += QStringLiteral("> 注意：合并在一个事务里完成，中途失败不会留下半个结果。\n\n");
    }
    return text.left(kLength);
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString text = reply();
    std::vector<double> bubble;
    std::vector<double> plain;
    bubble.reserve(kSteps);
    plain.reserve(kSteps);
    QElapsedTimer timer;
    for (int step = 1; step <= kSteps; ++step) {
        const QString shown = text.left(kLength * step / kSteps);
        ChatMessage message(QStringLiteral("m1"), ChatMessageRole::assistant, ChatMessageType::text, QString());
        message.isStreaming = true;
        message.streamingContent = shown;
        ChatMessageBubble::Options options;
        options.isGenerating = true;
        options.cardStyle = true;
        timer.start();
        ChatMessageBubble view(message, nullptr, options);
        view.resize(kWidth, view.heightForWidth(kWidth));
        bubble.push_back(double(timer.nsecsElapsed()) / 1e6);

        timer.start();
        QTextDocument document;
        document.setPlainText(shown);
        document.setTextWidth(kWidth * 0.78);
        (void)document.size();
        plain.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double bubbleP99 = percentile(bubble, 0.99);
    const double plainP99 = percentile(plain, 0.99);
    std::printf("chat_render: %d steps to %d characters at %d px\n", kSteps, kLength, kWidth);
    std::printf("  card bubble  p50 %.2f ms  p99 %.2f ms\n", percentile(bubble, 0.5), bubbleP99);
    std::printf("  plain layout p50 %.2f ms  p99 %.2f ms\n", percentile(plain, 0.5), plainP99);
    std::printf("  p99 ratio %.2f  (goal: bubble p99 under 16 ms: %s)\n", bubbleP99 / std::max(plainP99, 1e-6),
                bubbleP99 < 16 ? "met" : "missed");
    return 0;
}
