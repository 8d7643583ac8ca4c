#include "app/widgets/ai/chat_message_bubble/bubble_text_rules.h"

#include "app/widgets/ai/chat_message_bubble/tool_calls_summary.h"

#include <QRegularExpression>
#include <QStringView>
#include <QTextLayout>

#include <cmath>

namespace tavrio {

bool BubbleTextRules::isStreamingLike(const ChatMessage &message, bool isGenerating)
{
    return message.isStreaming || isGenerating;
}

QString BubbleTextRules::displayText(const ChatMessage &message, bool isGenerating)
{
    const QString &text = isStreamingLike(message, isGenerating) ? message.streamingContent : message.content;
    if (text.isEmpty() && !message.streamingContent.isEmpty())
        return message.streamingContent;
    return text;
}

QString BubbleTextRules::fullText(const ChatMessage &message)
{
    const QString &text = message.isStreaming ? message.streamingContent : message.content;
    if (text.isEmpty() && !message.streamingContent.isEmpty())
        return message.streamingContent;
    return text;
}

QString BubbleTextRules::truncateText(const QString &text)
{
    if (text.size() <= kCutLength)
        return text;
    static const QStringList separators{
        QStringLiteral("\n\n"), QStringLiteral("\n"), QStringLiteral("。"), QStringLiteral("！"), QStringLiteral("？"),
        QStringLiteral("."),    QStringLiteral("!"),  QStringLiteral("?"),  QStringLiteral("；"), QStringLiteral(";")};
    for (const QString &separator : separators) {
        const qsizetype at = text.lastIndexOf(separator, kCutLength);
        if (at > kCutFloor)
            return text.left(at + separator.size());
    }
    return text.left(kCutLength);
}

QString BubbleTextRules::resolveDisplayContent(const QString &text, const QList<ToolCallEntry> &toolCalls)
{
    // A view: a streamed reply of megabytes is not copied on every update.
    const QStringView trimmed = QStringView(text).trimmed();
    if (trimmed.isEmpty() || trimmed == kProcessing)
        return toolCalls.isEmpty() ? QString() : ToolCallsSummary::generate(toolCalls);
    return text;
}

bool BubbleTextRules::hasBlockMarkdown(const QString &text)
{
    if (text.contains(QLatin1String("\n\n")) || text.contains(QLatin1String("```")))
        return true;
    // Line by line without splitting: a long reply is looked through, not copied.
    const QStringView all(text);
    for (qsizetype start = 0; start <= all.size();) {
        qsizetype end = all.indexOf(u'\n', start);
        if (end < 0)
            end = all.size();
        QStringView rest = all.mid(start, end - start);
        while (!rest.isEmpty() && rest.front().isSpace())
            rest = rest.mid(1);
        if (rest.startsWith(u'#') || rest.startsWith(u"- ") || rest.startsWith(u"* ") || rest.startsWith(u'>'))
            return true;
        // One or more digits, a full stop and white space: an ordered list item.
        qsizetype digits = 0;
        while (digits < rest.size() && rest.at(digits).isDigit() && rest.at(digits).unicode() < 128)
            ++digits;
        if (digits > 0 && digits + 1 < rest.size() && rest.at(digits) == u'.' && rest.at(digits + 1).unicode() < 128
            && rest.at(digits + 1).isSpace())
            return true;
        start = end + 1;
    }
    return text.contains(QLatin1Char('|'));
}

QString BubbleTextRules::plainTextForWidth(const QString &text)
{
    static const QRegularExpression marks(QStringLiteral("[*_`~#>\\[\\]()]"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString plain = text;
    plain.remove(marks);
    plain.replace(blanks, QStringLiteral(" "));
    return plain.trimmed();
}

std::optional<double> BubbleTextRules::preferredMobileTextWidth(const QString &text, double available, bool cardStyle,
                                                                bool hasToolCallsOrErrors, const QFont &bodyFont)
{
    if (!cardStyle || !std::isfinite(available) || available <= 0 || hasToolCallsOrErrors)
        return std::nullopt;
    QFont font = bodyFont;
    font.setPixelSize(16);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    const auto naturalWidth = [&font](const QString &part) {
        QTextLayout layout(part, font);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(Qt::LeftToRight);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1e6);
        layout.endLayout();
        return line.isValid() ? line.naturalTextWidth() : 0.0;
    };
    // A long text fills the column long before its end: its head is measured,
    // so a streamed paragraph is not laid out on one line at every delta.
    // (A filled column is the width a text with block Markdown takes too.)
    constexpr qsizetype kHead = 320;
    if (text.size() > kHead) {
        const QString head = plainTextForWidth(text.left(kHead));
        if (naturalWidth(head) + 18 >= 0.94 * available)
            return available;
    }
    if (hasBlockMarkdown(text))
        return std::nullopt;
    // Past its first few thousand characters no text is measured: a reply
    // that long is mostly marks or white space if they do not fill a line.
    constexpr qsizetype kMeasured = 4096;
    const QString plain = plainTextForWidth(text.left(kMeasured));
    if (plain.isEmpty())
        return std::nullopt;
    const double w = naturalWidth(plain);
    if (w <= 0)
        return std::nullopt;
    const double allowance = w >= 90 ? 18 : 12;
    if (w + allowance >= 0.94 * available)
        return available;
    if (available < 18)
        return available;
    return std::clamp(w + allowance, 18.0, available);
}

} // namespace tavrio
