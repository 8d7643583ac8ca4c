#pragma once

#include "app/service/ai/command_permission.h"
#include "app/service/ai/permission_request.h"
#include "app/service/employee_chat/markdown_viewer_handle.h"
#include "base/json_util.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tavrio {

// What the bubbles and cards of a chat ask of the page that shows them. The
// employee chat pages answer through their chat controller, the standalone
// chat page through its own session controller; the views never see either.
class ChatPageActions
{
public:
    using MarkdownFactory = std::function<std::shared_ptr<MarkdownViewerHandle>()>;

    virtual ~ChatPageActions() = default;

    // The text goes out as a new user message (resend keeps the earlier one).
    virtual QCoro::Task<void> sendMessage(QString text) = 0;
    // The answer to a confirmation request: its id and the chosen option key.
    virtual QCoro::Task<void> handleConfirmDecision(QString requestId, QString selectedOption) = 0;
    // The answer to a permission request; a failure comes back as an exception.
    virtual QCoro::Task<void> handlePermissionDecision(QString requestId, PermissionDecision decision,
                                                       std::optional<CommandApprovalMode> commandMode = std::nullopt,
                                                       std::optional<QString> customPattern = std::nullopt) = 0;

    // The page's cache of rendered Markdown, keyed by message id (the full
    // text) or message id + "_truncated" (the cut text), so a bubble built
    // again finds its document.
    virtual std::shared_ptr<MarkdownViewerHandle> getOrCreateMarkdownController(const QString &key,
                                                                                const MarkdownFactory &factory) = 0;
    virtual std::shared_ptr<MarkdownViewerHandle> getMarkdownController(const QString &key) const = 0;

    // A tapped entry of a spec or todo summary card: the entry's map from the
    // message's "items".
    virtual void openSpecItem(const base::Json &item) = 0;
    virtual void openTodoItem(const base::Json &item) = 0;
};

} // namespace tavrio
