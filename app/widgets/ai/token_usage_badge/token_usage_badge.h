#pragma once

#include "agent/src/agent/tracker/token_usage_tracker.h"

#include <QAbstractButton>

namespace tavrio {

// The tokens an assistant turn used, under its bubble; a press opens the
// split into input, output and reasoning.
class TokenUsageBadge : public QAbstractButton
{
    Q_OBJECT

public:
    static inline const QString kTokens = QStringLiteral("tokens");
    static inline const QString kTitle = QStringLiteral("Token 用量");
    static inline const QString kInput = QStringLiteral("输入");
    static inline const QString kOutput = QStringLiteral("输出");
    static inline const QString kReasoning = QStringLiteral("推理");
    static inline const QString kTotal = QStringLiteral("总计");

    explicit TokenUsageBadge(agent::TokenUsageRecord usage, QWidget *parent = nullptr);

    const agent::TokenUsageRecord &usage() const { return _usage; }
    // 999, 1,000, 1,234,567.
    static QString formatNumber(qint64 value);
    // The detail panel as the popup shows it; parentless.
    QWidget *buildDetail() const;
    void showDetailPopup();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    agent::TokenUsageRecord _usage;
};

} // namespace tavrio
