/*
 * Backs the full view of one chat message: it sets up the Markdown viewer shortly after the page
 * starts, then serves the copy and save actions. onInitState starts _loadContent detached, which
 * raises the loading flag, waits, creates the viewer controller and asks the view to update before
 * and after. The page may go during a wait, so the load and the copy test a QPointer when they
 * resume.
 */
#include "app/view/mobile/ai/chat/full_content/full_content_controller.h"

#include "app/service/content/content_support.h"
#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/widgets/ai/chat_message_bubble/bubble_action_buttons.h"
#include "app/widgets/ai/chat_message_bubble/bubble_styles.h"
#include "app/widgets/ai/function_result_renderers/clipboard_copy.h"
#include "app/widgets/ai/markdown/markdown_viewer_controller.h"
#include "app/widgets/app/toast.h"

#include <qcoro/qcorotimer.h>

#include <QPointer>

#include <chrono>

namespace tavrio::mobile {

// An invalid time, such as a default QDateTime, becomes the moment of construction, so _createdAt
// starts out valid.
FullContentController::FullContentController(QString content, bool isUser, QDateTime createdAt, QObject *parent)
    : MvcContextController(parent), _content(std::move(content)), _isUser(isUser),
      _createdAt(createdAt.isValid() ? std::move(createdAt) : QDateTime::currentDateTime())
{
}

// Covers a controller destroyed without onDispose; after onDispose the pointer is null, so nothing
// is disposed of twice.
FullContentController::~FullContentController()
{
    if (_markdownController)
        _markdownController->dispose();
}

void FullContentController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcContextController::onInitState(context, state);
    content::startDetached(_loadContent(), QStringLiteral("[FullContent] load"));
}

QCoro::Task<void> FullContentController::_loadContent()
{
    QPointer<FullContentController> self(this);
    setLoading(true);
    updateView();
    // The event loop runs during this wait and the controller may be destroyed. self is tested
    // first, because calling context() on a freed object would be undefined.
    co_await QCoro::sleepFor(std::chrono::milliseconds(kLoadDelayMs));
    if (!self || !self->context())
        co_return;
    _initMarkdownController(context());
    setLoading(false);
    updateView();
}

void FullContentController::_initMarkdownController(QWidget *)
{
    // The page stands on the plain background, not in the bubble: the user's
    // own message in the bubble's onPrimary would not read there.
    const QColor text = toQColor(AppTheme::current().scheme.onSurface);
    // pixelSize() is -1 for a font sized in points, so this relies on the kit's font being sized
    // in pixels.
    _markdownController = std::make_shared<MarkdownViewerController>(_content, text,
                                                                     MobileKitStyle::font(14).pixelSize(), false);
}

void FullContentController::onDispose()
{
    if (_markdownController) {
        _markdownController->dispose();
        // Drops only this reference; a copyContent still waiting keeps the object itself alive.
        // With the pointer null, the page's rebuild falls back to its loading widget.
        _markdownController.reset();
    }
    MvcContextController::onDispose();
}

QString FullContentController::formatTime(const QDateTime &now) const
{
    return BubbleStyles::formatTime(_createdAt, now);
}

QCoro::Task<void> FullContentController::copyContent(QWidget *context)
{
    QPointer<QWidget> guard(context);
    // Held here: the page may go, and dispose of its own, during the copy.
    const std::shared_ptr<MarkdownViewerController> viewer = _markdownController;
    // Copied before the first suspension: the fallback below then reads no member of a controller
    // that may be gone.
    const QString content = _content;
    // An empty message's document is one empty paragraph: nothing to copy.
    if (content.isEmpty())
        co_return;
    // A viewer that is missing or not ready, or a rich copy that returns false, falls through to
    // copying the Markdown source.
    if (viewer && viewer->isReady() && viewer->editController()) {
        const bool copied = co_await viewer->copyAsRichText(context);
        if (!guard)
            co_return;
        if (copied) {
            Toast::show(guard.data(), kCopied);
            co_return;
        }
    }
    copyWithToast(guard.data(), content, kCopied);
}

QCoro::Task<void> FullContentController::saveToNote()
{
    if (_content.isEmpty()) {
        Toast::show(context(), kEmpty);
        co_return;
    }
    // The chat bubble's save: one conversion, title and preview rule for both.
    ChatMessage message(QString(), ChatMessageRole::assistant, ChatMessageType::text, _content, _createdAt);
    // Built with the assistant role whatever _isUser says; the page's menu offers the save for
    // replies only.
    co_await BubbleActionButtons::saveMessageToNote(context(), std::move(message));
}

} // namespace tavrio::mobile
