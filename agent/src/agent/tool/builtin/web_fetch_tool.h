#pragma once

#include "agent/src/agent/tool/agent_tool.h"

#include <QHash>

namespace agent {

class HttpClientError;

// Fetches one public http(s) URL and returns its body made readable.
class WebFetchTool final : public AgentTool
{
public:
    QString name() const override { return QStringLiteral("web_fetch"); }
    QString description() const override;
    base::Json inputJsonSchema() const override;
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;

    static QString _processResponse(const QString &body, const QHash<QString, QString> &headers);
    static QString _formatHttpError(const HttpClientError &error);
};

} // namespace agent
