#pragma once

#include "agent/src/agent/tool/agent_tool.h"

#include <QStringList>

#include <chrono>

namespace agent {

// System facts, installed development tools and the kind of project in a folder.
class EnvInfoTool final : public AgentTool
{
public:
    QString name() const override { return QStringLiteral("env_info"); }
    QString description() const override;
    base::Json inputJsonSchema() const override;
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;
    // The project folder it lists: read like any other folder the rules guard.
    QStringList readPaths(const base::Json &arguments) const override;

    static QStringList _parsePubspec(const QString &text);
    static QStringList _parsePackageJson(const QString &text);
    static QStringList _parseCargoToml(const QString &text);
    // The version text of an installed tool, or none when it is not installed.
    QCoro::Task<std::optional<QString>> _checkTool(QString name) const;

    std::chrono::milliseconds checkLimit{5000};
    QStringList toolList{"git",     "node",   "npm", "python", "python3", "pip", "java",  "dart",
                         "flutter", "docker", "gcc", "make",   "cargo",   "go",  "rustc", "dotnet"};

private:
    static QString _getSystemInfo();
    QCoro::Task<tool::ToolResult> _getToolsInfo(std::optional<QString> query) const;
    static tool::ToolResult _getProjectInfo(const std::optional<QString> &query);
};

} // namespace agent
