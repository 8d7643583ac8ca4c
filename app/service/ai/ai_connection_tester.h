#pragma once

#include "app/service/ai/ai_config_info.h"

#include <qcoro/qcorotask.h>

namespace tavrio {

class AIConfigService;

struct AIConnectionTestResult
{
    bool success = false;
    QString message;

    QString toString() const;
};

// Sends one "hello" to a configured model and reports whether it answered.
class AIConnectionTester final
{
public:
    static QCoro::Task<AIConnectionTestResult> testFromConfigInfo(AIConfigInfo info, bool validate = true);
    static QCoro::Task<AIConnectionTestResult> testFromProviderConfig(AIProviderConfig config);
};

} // namespace tavrio
