#pragma once

#include "agent/src/agent/tool/tool_result.h"

#include <QObject>

#include <exception>
#include <optional>

namespace agent {

// The single outcome of a raced tool run: the first of result, failure or cancellation wins.
class ToolOutcome final : public QObject
{
    Q_OBJECT
public:
    bool isDecided() const { return _decided; }
    void complete(tool::ToolResult result);
    void fail(std::exception_ptr error);
    // Rethrows the failure.
    tool::ToolResult take();

signals:
    void decided();

private:
    bool _decided = false;
    std::optional<tool::ToolResult> _result;
    std::exception_ptr _error;
};

} // namespace agent
