#pragma once

#include "base/json_util.h"

#include <QString>

namespace agent {

struct ContextCompressionConfig
{
    int maxContextTokens = 0;
    int reservedOutputTokens = 4096;
    int recentTurnsKeep = 3;
    int toolResultMaxChars = 200;
    int summaryMaxTokens = 500;
    int cooldownMessageCount = 10;
    double compressionTargetRatio = 0.7;

    // Throws TypeError for a value of the wrong type.
    static ContextCompressionConfig fromMap(const base::Json &map);
    base::Json toMap() const;
    QString toString() const;
    int targetThreshold() const;
};

} // namespace agent
