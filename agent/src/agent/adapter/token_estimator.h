#pragma once

#include "agent/src/shared/chat_message.h"

#include <QList>
#include <QString>

namespace agent {

// Token counts estimated from UTF-16 lengths; no provider is asked.
class TokenEstimator
{
public:
    virtual ~TokenEstimator() = default;
    virtual int estimateTokens(const QString &text) const = 0;
    int estimateMessageTokens(const ChatMessage &message) const;
    int estimateMessagesTotal(const QList<ChatMessage> &messages) const;
};

// Weighs CJK text, Latin letters, code and whitespace differently.
class AdaptiveTokenEstimator final : public TokenEstimator
{
public:
    int estimateTokens(const QString &text) const override;
    static int _countCJK(const QString &text);
};

// A fixed 3.5 characters per token.
class CharBasedTokenEstimator final : public TokenEstimator
{
public:
    static constexpr double charsPerToken = 3.5;
    int estimateTokens(const QString &text) const override;
};

} // namespace agent
