#pragma once

#include "agent/src/agent/tool/agent_tool.h"

#include <QList>

namespace agent {

// Searches the web through the lite HTML search page and lists titles, URLs and snippets.
class WebSearchTool final : public AgentTool
{
public:
    struct _SearchResult
    {
        QString title;
        QString url;
        QString snippet;
    };

    QString name() const override { return QStringLiteral("web_search_prime"); }
    QString description() const override;
    base::Json inputJsonSchema() const override;
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;

    static QList<_SearchResult> _parseDuckDuckGoResults(const QString &page, qint64 max);

private:
    static QCoro::Task<QList<_SearchResult>> _searchDuckDuckGo(QString query, qint64 max);
};

} // namespace agent
