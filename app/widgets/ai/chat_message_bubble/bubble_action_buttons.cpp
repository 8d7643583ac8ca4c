/*
 * Builds the row of actions under a message and carries them out: copying the text, sending it
 * again or storing it as a note. The constructor picks the buttons once from the message's type,
 * role and text, and each click starts a coroutine. Copying and saving can outlast the widget, so
 * they check a QPointer after their awaits. Saving is static and works on its own copy of the
 * message: it converts the text, builds the note, hands it to the note service and reports the
 * outcome in a toast.
 */
#include "app/widgets/ai/chat_message_bubble/bubble_action_buttons.h"

#include "app/service/note/note_service_impl.h"
#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/utils/space_util.h"
#include "app/widgets/ai/chat_message_bubble/chat_page_actions.h"
#include "app/widgets/ai/editor_markdown_converter.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/markdown/markdown_viewer_controller.h"
#include "app/widgets/app/toast.h"
#include "base/error.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace tavrio {

namespace {

QString messageText(const ChatMessage &message)
{
    return message.isStreaming ? message.streamingContent : message.content;
}

// One tap target: a 12 px icon and an 11 px label in the muted text colour.
class ActionButton final : public QAbstractButton
{
public:
    ActionButton(QString glyph, const QString &label, QWidget *parent)
        : QAbstractButton(parent), _glyph(std::move(glyph))
    {
        setText(label);
        setAccessibleName(label);
        setObjectName(QStringLiteral("bubbleAction_") + label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    QSize sizeHint() const override
    {
        const QFont font = DesktopLayoutTokens::current().font(11);
        // Left margin 4, icon 12, gap 3, the label and right margin 4. paintEvent starts the label
        // at the same 4 + 12 + 3 = 19.
        return {4 + 12 + 3 + QFontMetrics(font).horizontalAdvance(text()) + 4, 20};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &tokens = DesktopLayoutTokens::current();
        QColor colour = toQColor(AppTheme::current().scheme.onSurface);
        colour.setAlphaF(0.6f);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || hasFocus()) {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), 4, 4);
            p.fillPath(path, tokens.line(0.08));
        }
        p.setPen(colour);
        p.setFont(materialIconFont(12));
        p.drawText(QRect(4, 0, 12, height()), Qt::AlignCenter, materialGlyph(_glyph));
        p.setFont(tokens.font(11));
        p.drawText(QRect(19, 0, width() - 19, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
    void enterEvent(QEnterEvent *event) override
    {
        QAbstractButton::enterEvent(event);
        // The highlight depends on underMouse, so entering and leaving must each ask for a
        // repaint.
        update();
    }
    void leaveEvent(QEvent *event) override
    {
        QAbstractButton::leaveEvent(event);
        update();
    }

private:
    QString _glyph;
};

} // namespace

BubbleActionButtons::BubbleActionButtons(const ChatMessage &message, ChatPageActions *actions, QWidget *parent)
    : QWidget(parent), _message(message), _actions(actions)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(4);
    const QString text = messageText(message);
    // Judged once, on the message as given: one that is still empty while streaming gets no
    // buttons, and this row does not add them later.
    const bool none = text.isEmpty() || message.type == ChatMessageType::functionCall
                      || message.type == ChatMessageType::functionResult
                      || message.type == ChatMessageType::permissionRequest;
    if (none) {
        // An explicit hide also keeps the row hidden when its parent is shown.
        setVisible(false);
        return;
    }
    auto add = [&](const QString &glyph, const QString &label, auto run) {
        auto *button = new ActionButton(glyph, label, this);
        QPointer<BubbleActionButtons> self(this);
        // The task that run returns is dropped here. QCoro tasks start at once and carry on
        // without an owner, so the action still finishes.
        connect(button, &QAbstractButton::clicked, this, [self, run] {
            if (self)
                run(self.data());
        });
        row->addWidget(button);
        _labels << label;
    };
    add(QStringLiteral("content_copy_outlined"), kCopy, [](BubbleActionButtons *b) { b->copyContent(); });
    if (message.role == ChatMessageRole::user)
        add(QStringLiteral("refresh_outlined"), kResend, [](BubbleActionButtons *b) { b->resendMessage(); });
    else
        add(QStringLiteral("note_add_outlined"), kSaveToNote,
            [](BubbleActionButtons *b) { saveMessageToNote(b, b->_message); });
}

QStringList BubbleActionButtons::labels() const
{
    return _labels;
}

QCoro::Task<void> BubbleActionButtons::copyContent()
{
    QPointer<BubbleActionButtons> self(this);
    if (_actions) {
        // A rich copy needs a ready viewer registered under the plain message id. A body shown cut
        // registers its viewer under a suffixed key, so this lookup does not ask for the shortened
        // text.
        auto viewer = std::dynamic_pointer_cast<MarkdownViewerController>(_actions->getMarkdownController(_message.id));
        if (viewer && viewer->isReady() && viewer->editController()) {
            const bool copied = co_await viewer->copyAsRichText(this);
            // The widget may be gone after the await, and then neither its members nor a toast on
            // it may be touched.
            if (!self)
                co_return;
            if (copied) {
                Toast::show(this, kCopied);
                co_return;
            }
        }
    }
    // The plain copy serves when no viewer is ready and when the rich copy reports false.
    const QString text = messageText(_message);
    if (text.isEmpty())
        co_return;
    QApplication::clipboard()->setText(text);
    Toast::show(this, kCopied);
}

QCoro::Task<void> BubbleActionButtons::resendMessage()
{
    const QString text = messageText(_message);
    if (text.isEmpty() || !_actions)
        co_return;
    co_await _actions->sendMessage(text);
}

QString BubbleActionButtons::noteTitle(const QString &text)
{
    QString title = text;
    // Line feeds turn into spaces and carriage returns vanish, so a Windows line end leaves one
    // space. The limit counts UTF-16 units: a text of 45 becomes its first 30 plus three dots, 33
    // in all.
    title.replace(QLatin1Char('\n'), QLatin1Char(' '));
    title.remove(QLatin1Char('\r'));
    if (title.size() > kTitleLength)
        return title.left(kTitleLength) + QStringLiteral("...");
    return title;
}

// The strings come by value because the coroutine suspends, and a reference to a caller's string
// could dangle by then.
QCoro::Task<cloud_client::ZoltNote> BubbleActionButtons::buildNote(QString spaceId, QString text)
{
    EditorMarkdownConverter converter;
    const base::Json elements = co_await converter.parseMarkdown(spaceId, text);
    const QString stored = co_await converter.toStoredJson(elements);
    cloud_client::ZoltNote note;
    note.title = noteTitle(text);
    note.noteType = QStringLiteral("rich");
    note.noteContent = stored;
    note.textContent = text;
    note.previewContent = converter.previewTexts(elements, kPreviewLines).join(QLatin1Char('\n'));
    // One reading of the clock serves both fields, so a new note has equal create and update
    // times.
    const auto now = base::DateTime::now();
    note.createTime = now;
    note.updateTime = now;
    co_return note;
}

QCoro::Task<void> BubbleActionButtons::saveMessageToNote(QWidget *context, ChatMessage message)
{
    const QString text = messageText(message);
    if (text.isEmpty())
        co_return;
    // The context only decides where the toast goes. If it vanishes during the awaits, the saving
    // still runs to its end.
    QPointer<QWidget> guard(context);
    std::optional<QString> failure;
    std::optional<cloud_client::ZoltNote> created;
    // Covers the space lookup, the conversion and the service call, so a failure in one of them
    // ends as a message instead of leaving the coroutine.
    try {
        const QString spaceId = SpaceUtil::getCurrentSpaceId();
        cloud_client::ZoltNote note = co_await buildNote(spaceId, text);
        created = co_await NoteServiceImpl::getInstance(spaceId).createNote(std::move(note));
    } catch (const std::exception &e) {
        failure = base::errorMessage(e);
    }
    QWidget *toastContext = guard ? guard.data() : nullptr;
    // Three outcomes: an exception shows its message after the prefix, an unset result shows the
    // bare failure text, and a created note shows success.
    if (failure)
        Toast::show(toastContext, kSaveFailedPrefix + *failure);
    else
        Toast::show(toastContext, created ? kSaved : kSaveFailed);
}

} // namespace tavrio
