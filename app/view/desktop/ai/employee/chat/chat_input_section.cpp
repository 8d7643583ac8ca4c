/*
 * Builds the composer card, keeps its widgets in step with the chat, and sizes itself around the
 * card without a layout of its own. Signals from the controller land in syncFromChat, which passes
 * on only values that changed since the last call. Clicks on the send-file chip go the other way,
 * through tapSendFile, to the file picker or to the popup of waiting files. Drags on the top strip
 * leave as height deltas through the constructor's callback; the editor's height itself changes
 * only in setEditorHeight. cardRect supplies the horizontal geometry for both heightForWidth and
 * resizeEvent, so the two agree.
 */
#include "app/view/desktop/ai/employee/chat/chat_input_section.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/ai/chat_input/composer_action_chip.h"
#include "app/widgets/ai/work_popups/file_operations_trigger_button.h"
#include "app/widgets/ai/work_popups/spec_trigger_button.h"
#include "app/widgets/ai/work_popups/todo_trigger_button.h"
#include "app/widgets/file/file_dialog_service.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// One picker shared by all composers. It starts as an empty std::function, which pickFiles reads
// as "use the real dialog".
PendingFilesPopup::PickFiles &testPicker()
{
    static PendingFilesPopup::PickFiles pick;
    return pick;
}

// The composer's card: raised surface, round corners, a faint border and two soft shadows.
// It floats over the thread, so every scroll frame repaints it: the shapes are
// drawn once per size and colours and copied after that.
class ComposerCard final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
        const qreal ratio = devicePixelRatioF();
        const QColor shadow = DesktopLayoutTokens::shadowColor(0.012), surface = t.neutralSurfaceRaisedColor(),
                     line = t.neutralLineColor(0.1);
        // Everything the picture depends on is part of this test. A new colour or measure used in
        // the drawing below must be compared and stored here too, or the card keeps showing the
        // old picture after a theme or screen change.
        if (_picture.isNull() || _pictureSize != size() || _pictureRatio != ratio || _shadow != shadow
            || _surface != surface || _line != line) {
            _pictureSize = size();
            _pictureRatio = ratio;
            _shadow = shadow;
            _surface = surface;
            _line = line;
            // The pixmap is sized in device pixels, but the ratio set next keeps the painter in
            // widget coordinates: a 700x150 card at ratio 2 gets 1400x300 pixels and is still
            // drawn as 700x150.
            _picture = QPixmap(size() * ratio);
            _picture.setDevicePixelRatio(ratio);
            _picture.fill(Qt::transparent);
            QPainter p(&_picture);
            p.setRenderHint(QPainter::Antialiasing);
            // The insets leave exactly the room the widest shadow ring needs. At i = 6 the ring
            // grows by 6 left, right and below and by 8 above, which brings it to the widget's
            // edge; larger rings would be cut off.
            const QRectF r = QRectF(rect()).adjusted(6, 8, -6, -6);
            // Each ring is a filled shape laid over the wider ones, so the faint colour adds up:
            // one layer at the outer edge, six next to the card.
            for (int i = 6; i > 0; --i) {
                QPainterPath ring;
                ring.addRoundedRect(r.adjusted(-i, -i - 2, i, i), 24 + i, 24 + i);
                p.fillPath(ring, shadow);
            }
            QPainterPath box;
            box.addRoundedRect(r, 24, 24);
            p.fillPath(box, surface);
            p.setPen(line);
            p.drawPath(box);
        }
        QPainter(this).drawPixmap(0, 0, _picture);
    }

private:
    QPixmap _picture;
    QSize _pictureSize;
    qreal _pictureRatio = 0;
    QColor _shadow, _surface, _line;
};

// The strip over the card's top edge: dragging it up makes the editor taller.
class ResizeHotspot final : public QWidget
{
public:
    explicit ResizeHotspot(std::function<void(double)> onDelta, QWidget *parent)
        : QWidget(parent), _onDelta(std::move(onDelta))
    {
        setCursor(Qt::SizeVerCursor);
        setAccessibleName(QStringLiteral("调整输入框高度"));
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override { _last = event->globalPosition().y(); }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        // Global position, because the strip itself moves when the composer grows, and local
        // coordinates would shift under the pointer.
        const double y = event->globalPosition().y();
        // Screen y grows downwards, so the sign is turned: moving from y 500 to 490 reports +10,
        // which means taller.
        if (_onDelta)
            _onDelta(-(y - _last));
        // Deltas are per move, not since the press, so the receiver has to add them up.
        _last = y;
    }

private:
    std::function<void(double)> _onDelta;
    double _last = 0;
};

} // namespace

// Applies to every composer until replaced; an empty function brings the dialog back.
void ChatInputSection::setFilePickerForTesting(PendingFilesPopup::PickFiles pick)
{
    testPicker() = std::move(pick);
}

QCoro::Task<QStringList> ChatInputSection::pickFiles(QWidget *context)
{
    if (testPicker())
        co_return co_await testPicker()(context);
    co_return co_await FileDialogService::openFiles(context, QStringLiteral("选择文件"));
}

// chat may be null: the card is still built, but the editor gets no callbacks or selectors and the
// chip does nothing. The actions are copied, and each is tested when clicked because any of them
// may be empty.
ChatInputSection::ChatInputSection(ChatViewController *chat, const ChatStackActions &actions, double editorHeight,
                                   std::function<void(double)> onEditorHeightDragDelta, QWidget *parent)
    : QWidget(parent), _chat(chat), _actions(actions), _editorHeight(editorHeight)
{
    setObjectName(QStringLiteral("chatInputSection"));
    setAttribute(Qt::WA_NoSystemBackground);
    _card = new ComposerCard(this);
    _card->setObjectName(QStringLiteral("composerCard"));
    // The layout belongs to the card, not to this widget. heightForWidth asks it for the height,
    // and resizeEvent places the card by hand.
    auto *column = new QVBoxLayout(_card);
    column->setContentsMargins(18, 16, 18, 12);
    column->setSpacing(6);

    auto *toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(0, 0, 0, 0);
    toolbar->setSpacing(6);
    const QString employeeId = chat ? chat->employeeId : QString();
    auto *spec = new SpecTriggerButton(
        employeeId,
        [this] {
        if (_actions.openSpecPanel)
            _actions.openSpecPanel();
        },
        _card);
    auto *todo = new TodoTriggerButton(
        employeeId,
        [this] {
        if (_actions.openTodoPanel)
            _actions.openTodoPanel();
        },
        _card);
    auto *files = new FileOperationsTriggerButton(employeeId, _card);
    toolbar->addWidget(spec);
    toolbar->addWidget(todo);
    toolbar->addWidget(files);
    ComposerActionChip::Fields chip;
    chip.icon = QStringLiteral("upload_file");
    chip.tooltip = QStringLiteral("发送文件");
    chip.onTap = [this] { tapSendFile(); };
    _sendFile = new ComposerActionChip(std::move(chip), _card);
    _sendFile->setObjectName(QStringLiteral("sendFileChip"));
    toolbar->addWidget(_sendFile);
    toolbar->addStretch(1);
    column->addLayout(toolbar);

    _editor = new ChatInputEditor(_card);
    _editor->setObjectName(QStringLiteral("chat_input_") + employeeId);
    _editor->setHeights(48, 220, _editorHeight);
    if (chat) {
        // The callbacks hold a guarded pointer, so a send or stop after the controller is gone
        // does nothing.
        QPointer<ChatViewController> c = chat;
        _editor->setOnSend([c](QString text) -> QCoro::Task<void> {
            if (c)
                co_await c->streamMessage(text);
        });
        _editor->setOnStop([c] {
            if (c)
                c->stopStreaming();
        });
        _editor->setSelectors(&chat->modelSelectorController(), &chat->projectSelectorController());
        // Both signals may fire for one change; syncFromChat compares with the last values, so the
        // second call costs next to nothing.
        connect(chat, &ChatControllerBase::viewUpdated, this, &ChatInputSection::syncFromChat);
        connect(chat, &ChatViewController::pendingFilesChanged, this, &ChatInputSection::syncFromChat);
    }
    column->addWidget(_editor);
    // A child of the section and not of the card, since it starts above the card's top edge.
    _hotspot = new ResizeHotspot(std::move(onEditorHeightDragDelta), this);
    _hotspot->setObjectName(QStringLiteral("composerResizeHotspot"));
    // _lastPending starts at -1, so this first call always sets the chip's badge and tooltip, even
    // with no files waiting.
    syncFromChat();
}

void ChatInputSection::syncFromChat()
{
    if (!_chat)
        return;
    const bool sending = _chat->isSending();
    if (sending != _lastSending) {
        _lastSending = sending;
        _editor->setSending(sending);
    }
    const int pending = _chat->pendingFileCount();
    if (pending != _lastPending) {
        _lastPending = pending;
        _editor->setHasAttachment(pending > 0);
        _sendFile->setBadge(pending > 0 ? QString::number(pending) : QString(), pending > 0);
        _sendFile->setToolTip(pending > 0 ? QStringLiteral("已选择 ") + QString::number(pending)
                                                + QStringLiteral(" 个文件，点击查看")
                                          : QStringLiteral("发送文件"));
        _sendFile->setAccessibleName(_sendFile->toolTip());
    }
}

// With nothing waiting the chip opens the picker at once; otherwise it shows the waiting files,
// and the popup gets the same pickFiles so that a test picker works there too.
void ChatInputSection::tapSendFile()
{
    if (!_chat)
        return;
    if (_chat->pendingFileCount() == 0) {
        pickAndAdd();
        return;
    }
    if (_popup)
        _popup->dismiss();
    _popup = PendingFilesPopup::show(_sendFile, _chat, &ChatInputSection::pickFiles);
}

QCoro::Task<void> ChatInputSection::pickAndAdd()
{
    // The dialog can outlive this widget, so nothing here touches members after the wait without a
    // check. The files still go to the chat if only the composer has gone.
    QPointer<ChatInputSection> self(this);
    QPointer<ChatViewController> chat = _chat;
    const QStringList paths = co_await pickFiles(window());
    // One after the other: each check sees the files added before it.
    for (const QString &path : paths) {
        if (!chat)
            co_return;
        co_await chat->addPendingFile(path);
    }
    if (self)
        syncFromChat();
}

void ChatInputSection::setEditorHeight(double height)
{
    _editorHeight = height;
    _editor->setHeights(48, 220, height);
    updateGeometry();
}

// The height stays 0 for the callers to fill in. The extra 12 is the card's 6 of shadow room on
// each side, so the visible surface is at most kMaxWidth. Width 800 gives a 732 wide card at x 34;
// width 400 gives 372 at x 14; below 28 the card's width is 0.
QRect ChatInputSection::cardRect(int width) const
{
    const int w = std::min(kMaxWidth + 12, std::max(0, width - 28));
    return {(width - w) / 2, 2, w, 0};
}

int ChatInputSection::heightForWidth(int width) const
{
    const QRect r = cardRect(width);
    const int cardHeight = _card->layout()->hasHeightForWidth() ? _card->layout()->totalHeightForWidth(r.width())
                                                                : _card->sizeHint().height();
    // The 14 below the card must match the bottom margin in resizeEvent.
    return r.top() + cardHeight + 14;
}

QSize ChatInputSection::sizeHint() const
{
    // 760 is the smallest width at which the card reaches its full 732, so the hinted height is
    // the one for an unsqueezed card.
    return {kMaxWidth, heightForWidth(kMaxWidth + 40)};
}

void ChatInputSection::resizeEvent(QResizeEvent *)
{
    QRect r = cardRect(width());
    r.setBottom(height() - 14);
    _card->setGeometry(r);
    _hotspot->setGeometry(r.left(), 0, r.width(), kHotspotHeight);
    // The strip overlaps the top of the card, so it must lie above it to get the mouse presses.
    _hotspot->raise();
}

bool ChatInputSection::event(QEvent *event)
{
    // With no layout on this widget, a change of the card's size hint arrives here as a
    // LayoutRequest. Passing it on makes the parent ask heightForWidth again; without it the
    // composer would keep its old height when its content grows.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::event(event);
}

} // namespace tavrio
