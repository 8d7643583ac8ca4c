#include "agent/src/agent/adapter/token_estimator.h"

#include <cmath>

namespace agent {

namespace {

enum class CharClass { cjk, latin, code, whitespace };

bool isCjk(char16_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0x3000 && c <= 0x303F) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0xAC00 && c <= 0xD7AF)
        || (c >= 0xFF00 && c <= 0xFFEF);
}

CharClass classOf(char16_t c)
{
    if (c <= 0x20)
        return CharClass::whitespace;
    if (isCjk(c))
        return CharClass::cjk;
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
        return CharClass::latin;
    return CharClass::code;
}

double charsPerToken(CharClass cls)
{
    switch (cls) {
    case CharClass::cjk: return 1.8;
    case CharClass::latin: return 4;
    case CharClass::code: return 2.5;
    case CharClass::whitespace: return 100;
    }
    return 4;
}

int ceilDiv(qsizetype n, double perToken)
{
    return int(std::ceil(double(n) / perToken));
}

} // namespace

int TokenEstimator::estimateMessageTokens(const ChatMessage &m) const
{
    int total = estimateTokens(m.content.value_or(QString())) + 4;
    if (m.role == MessageRole::assistant && m.toolCalls) {
        for (const ToolCall &call : *m.toolCalls)
            total += estimateTokens(call.id) + estimateTokens(call.name) + estimateTokens(base::fromStd(call.arguments.dump()));
    } else if (m.role == MessageRole::tool) {
        if (!m.isToolResultGroup()) {
            total += estimateTokens(m.toolCallId.value_or(QString()));
        } else {
            for (const ToolResult &r : *m.toolResults)
                total += estimateTokens(r.toolCallId) + (r.name ? estimateTokens(*r.name) : 0) + estimateTokens(r.content);
        }
    }
    return total;
}

int TokenEstimator::estimateMessagesTotal(const QList<ChatMessage> &messages) const
{
    int total = 3;
    for (const ChatMessage &m : messages)
        total += estimateMessageTokens(m);
    return total;
}

int AdaptiveTokenEstimator::_countCJK(const QString &text)
{
    int n = 0;
    for (QChar c : text)
        n += isCjk(c.unicode()) ? 1 : 0;
    return n;
}

int AdaptiveTokenEstimator::estimateTokens(const QString &text) const
{
    const qsizetype n = text.size();
    if (n == 0)
        return 0;
    if (n <= 32) {
        const double r = double(_countCJK(text)) / double(n);
        const double divisor = r > 0.5 ? 1.8 : (r > 0.2 ? 2.5 : 4.0);
        return ceilDiv(n, divisor);
    }
    int total = 0;
    qsizetype start = 0;
    CharClass current = classOf(text.at(0).unicode());
    for (qsizetype i = 1; i <= n; ++i) {
        const bool end = i == n;
        const CharClass next = end ? current : classOf(text.at(i).unicode());
        if (end || next != current) {
            total += ceilDiv(i - start, charsPerToken(current));
            start = i;
            current = next;
        }
    }
    return std::max(total, 1);
}

int CharBasedTokenEstimator::estimateTokens(const QString &text) const
{
    if (text.isEmpty())
        return 0;
    return ceilDiv(text.size(), charsPerToken);
}

} // namespace agent
