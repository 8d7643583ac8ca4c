#include "agent/src/agent/tool/cancellable_tool_executor.h"

#include "agent/src/agent/tool/cancellation_token.h"
#include "agent/src/agent/tool/tool_answer_bound.h"
#include "agent/src/agent/tool/tool_outcome.h"
#include "base/next_signal.h"

namespace agent {
namespace {

// Runs on after a cancellation; the subscription ends only when the tool finishes.
QCoro::Task<void> runTool(std::shared_ptr<AgentTool> tool, base::Json arguments, std::shared_ptr<ToolOutcome> outcome,
                          QMetaObject::Connection subscription)
{
    try {
        tool::ToolResult result = co_await tool->execute(std::move(arguments));
        // Whatever the tool (a skill's, a server's, one of ours), the model and
        // the chat store get no more than one bounded answer.
        result.content = boundToolAnswer(std::move(result.content));
        outcome->complete(std::move(result));
    } catch (...) {
        outcome->fail(std::current_exception());
    }
    QObject::disconnect(subscription);
}

} // namespace

CancellableToolExecutor::CancellableToolExecutor(std::shared_ptr<AgentTool> tool, CancellationToken *cancellationToken)
    : _tool(std::move(tool)), _cancellationToken(cancellationToken)
{
}

QCoro::Task<tool::ToolResult> CancellableToolExecutor::execute(base::Json arguments)
{
    auto outcome = std::make_shared<ToolOutcome>();
    QMetaObject::Connection subscription;
    if (_cancellationToken) {
        subscription = QObject::connect(_cancellationToken.data(), &CancellationToken::onCancel, outcome.get(),
                                        [weak = std::weak_ptr<ToolOutcome>(outcome), tool = _tool] {
                                            auto o = weak.lock();
                                            if (!o || o->isDecided())
                                                return;
                                            o->fail(std::make_exception_ptr(ToolCancelledException()));
                                            // The run itself stops too (a command's process group is killed),
                                            // not only the wait for it.
                                            tool->cancel();
                                        });
    }
    runTool(_tool, std::move(arguments), outcome, subscription);
    if (!outcome->isDecided())
        co_await base::nextSignal(outcome.get(), &ToolOutcome::decided);
    co_return outcome->take();
}

} // namespace agent
