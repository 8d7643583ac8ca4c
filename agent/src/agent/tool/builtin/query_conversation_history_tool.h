#pragma once

#include "agent/src/agent/tool/agent_tool.h"

#include <functional>
#include <optional>

namespace agent {

class SessionHistory;

// Pages through the employee's conversation as the session memory holds it,
// whatever compression has removed from the model's view.
class QueryConversationHistoryTool final : public AgentTool
{
public:
    struct Query
    {
        QString employeeId;
        std::optional<QString> keyword;
        std::optional<QString> role;
        int limit = 20;
        int offset = 0;
        std::optional<qint64> beforeSeq;
        std::optional<qint64> afterSeq;
    };

    QString name() const override { return QStringLiteral("query_conversation_history"); }
    QString description() const override;
    base::Json inputJsonSchema() const override;
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;

    // The query over one session, as the agent binds `queryHistory`: {"messages", "total", "hasMore"}.
    static base::Json querySession(const SessionHistory *history, const Query &query);
    static int _parseInt(const base::Json *value, int fallback, std::optional<int> max = std::nullopt);
    static std::optional<QString> _truncateContent(const std::optional<QString> &text);

    std::optional<QString> employeeId;
    std::function<QCoro::Task<base::Json>(Query query)> queryHistory;
};

} // namespace agent
