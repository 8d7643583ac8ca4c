#pragma once

#include "agent/src/agent/tool/agent_tool.h"
#include "agent/src/skill/folder/folder_skill_config.h"

#include <QHash>

#include <functional>

namespace agent {

// A folder skill's tool: fills the tool's prompt template with the call's
// arguments and answers with one model call.
class FolderToolAdapter final : public AgentTool
{
public:
    using InvokeLlm = std::function<QCoro::Task<QString>(QString prompt)>;

    FolderToolAdapter(QString skillPath, FolderToolDef def, QString skillBody, InvokeLlm invokeLlm);

    QString name() const override;
    QString description() const override;
    base::Json inputJsonSchema() const override;
    bool requiresPermission() const override { return _def.requiresPermission; }
    QString permissionType() const override { return QStringLiteral("folder_skill"); }
    std::optional<QString> permissionArgKey() const override { return std::nullopt; }
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;

    // Throws when a file cannot be read or lies outside the skill folder.
    QString _resolvePrompt(const base::Json &arguments);
    static QString valueText(const base::Json &value);

private:
    QString _loadCachedFile(const QString &folder, const QString &fileName);

    struct CachedFile
    {
        QString text;
        qint64 readAtMs = 0;
    };

    QString _skillPath;
    FolderToolDef _def;
    QString _skillBody;
    InvokeLlm _invokeLlm;
    quint64 _identity;
    QHash<QString, CachedFile> _cache;
};

} // namespace agent
