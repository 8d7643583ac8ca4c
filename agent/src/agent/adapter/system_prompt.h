#pragma once

#include "base/json_util.h"

#include <QString>

#include <optional>

namespace agent {

// Facts about the machine that the runtime section reports.
struct RuntimeFacts
{
    QString osName;
    QString osVersion;
    QString pathSeparator;
    QString shell;
    int processorCount = 1;
    QString workingDirectory;

    static RuntimeFacts current();
};

struct SystemPrompt final
{
    static QString fixedSection();
    static QString _buildSystemInfoSection(const RuntimeFacts &facts);
    // None without a context; throws TypeError when a text key holds another type.
    // The current-project section, none without a project name, id or work path.
    static std::optional<QString> _buildProjectSection(const base::Json &map);
    static std::optional<QString> _buildSystemPrompt(const std::optional<base::Json> &context, const RuntimeFacts &facts);
};

} // namespace agent
