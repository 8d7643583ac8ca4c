/*
 * Holds the edit page's state and saves changed content through the agent. A loaded spec fills the
 * title, the working text and a Markdown viewer; the field then changes only the working text, and
 * save() compares it with the spec, sends it and stores the updated copy. Changes of mode end with
 * updateView().
 */
#include "app/view/mobile/ai/spec_edit/spec_edit_controller.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/widgets/ai/markdown/markdown_viewer_controller.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include "base/clock.h"
#include "base/console.h"
#include "base/error.h"

namespace tavrio {

SpecEditController::~SpecEditController() = default;

// An exact comparison, so typing a letter and removing it again counts as no change; without a
// spec the answer is false.
bool SpecEditController::hasChanges() const
{
    return spec() && _contentText != spec()->content;
}

void SpecEditController::_onSpecLoaded(QWidget *)
{
    _titleText = spec()->title;
    _contentText = spec()->content;
    _makeViewer();
}

void SpecEditController::_makeViewer()
{
    // The view on show keeps the old viewer until it is rebuilt.
    _markdown = std::make_shared<MarkdownViewerController>(spec()->content, MobileKitStyle::current().onSurface,
                                                           MarkdownViewerController::kDefaultFontSize, false);
}

void SpecEditController::enterEditMode()
{
    if (!spec())
        return;
    _isEditing = true;
    updateView();
}

void SpecEditController::cancelEdit()
{
    if (spec())
        _contentText = spec()->content;
    _isEditing = false;
    updateView();
}

QCoro::Task<void> SpecEditController::save()
{
    if (!hasChanges()) {
        _isEditing = false;
        updateView();
        co_return;
    }
    QPointer<SpecEditController> self(this);
    _isSaving = true;
    updateView();
    // Copied before the wait, so the spec stored below holds what was sent even if the field
    // changes meanwhile.
    const QString content = _contentText;
    try {
        // Thrown inside the try, so a missing agent ends like a refused save: logged, kSaveFailed
        // shown, edit mode kept.
        if (!_agentProxy)
            throw base::Error(kNoAgent);
        co_await _agentProxy->updateSpecContent(specId(), content);
        if (!self)
            co_return;
        SpecItemData updated = *spec();
        updated.content = content;
        updated.updateTime = base::Clock::current().nowLocal();
        // Has to precede _makeViewer(), which reads the content from spec().
        _setSpec(updated);
        _makeViewer();
        _isEditing = false;
        _toast(kSaved);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        base::printLine(QStringLiteral("[SpecEdit] 保存失败: ") + base::errorMessage(e));
        _toast(kSaveFailed);
    }
    _isSaving = false;
    updateView();
}

void SpecEditController::onDispose()
{
    _markdown.reset();
    _titleText.clear();
    _contentText.clear();
    SpecPageController::onDispose();
}

} // namespace tavrio
