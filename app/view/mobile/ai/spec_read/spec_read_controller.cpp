/*
 * Adds to the shared spec loading a Markdown viewer for the content, status changes sent to the
 * agent, and a formatted creation time. The viewer is made when a load finds the spec and released
 * on dispose; a status change replaces only the stored spec and keeps the viewer.
 */
#include "app/view/mobile/ai/spec_read/spec_read_controller.h"

#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_detail_controller.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/widgets/ai/markdown/markdown_viewer_controller.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include "base/clock.h"

namespace tavrio {

SpecReadController::~SpecReadController() = default;

void SpecReadController::_initMarkdownController(QWidget *)
{
    if (!spec())
        return;
    // Released, not disposed: the page's view holds it until it is rebuilt.
    _markdown = std::make_shared<MarkdownViewerController>(spec()->content, MobileKitStyle::current().onSurface,
                                                           MarkdownViewerController::kDefaultFontSize, false);
}

// Sets the given status, whatever the current one is. It is taken by value because the coroutine
// needs it again after the wait.
QCoro::Task<void> SpecReadController::toggleStatus(QString status)
{
    if (!spec() || !_agentProxy)
        co_return;
    QPointer<SpecReadController> self(this);
    try {
        co_await _agentProxy->updateSpecStatus(specId(), status);
        if (!self || !spec())
            co_return;
        // Stored only after the agent's call succeeded, so a failure leaves the old status on
        // show.
        _setSpec(spec()->copyWith(status, base::Clock::current().nowLocal()));
        updateView();
        _toast(kStatusChanged);
    } catch (const std::exception &) {
        if (self)
            _toast(kStatusFailed);
    }
}

// Hides the base method, which is not virtual: a call through a SpecPageController pointer skips
// this check.
QCoro::Task<void> SpecReadController::deleteSpec()
{
    if (!_agentProxy)
        co_return;
    co_await SpecPageController::deleteSpec();
}

QString SpecReadController::formatTime() const
{
    return spec() ? SpecDetailController::formatDateTime(spec()->createTime) : QString();
}

void SpecReadController::onDispose()
{
    _markdown.reset();
    SpecPageController::onDispose();
}

} // namespace tavrio
