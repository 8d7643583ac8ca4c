/*
 * Runs the chat composer: a rich text editor that grows with its content, above a bar of pickers
 * and a send or stop button. The editor is created on first show or focus and then replaced on
 * each send, while the surface that displays it stays. State changes go through rebuild, which
 * derives button state, box height and scroll position from the current fields. A send takes the
 * text, swaps in a fresh document and awaits the callback; a failure brings the old document back
 * if nothing new was typed.
 */
#include "app/widgets/ai/chat_input/chat_input_editor.h"

#include "app/service/ai/ai_logger.h"
#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/utils/space_util.h"
#include "app/widgets/ai/chat_input/chat_input_texts.h"
#include "app/widgets/ai/function_result_renderers/material_glyph.h"
#include "app/widgets/ai/selectors/model_selector_controller.h"
#include "app/widgets/ai/selectors/model_selector_view.h"
#include "app/widgets/ai/selectors/project_selector_controller.h"
#include "app/widgets/ai/selectors/project_selector_view.h"
#include "app/widgets/ai/tool_calls_panel/tool_call_badge.h"
#include "base/error.h"
#include "crdt/utils/y_doc.h"
#include "editor/block/element/pryx_element.h"
#include "editor/block/zolt_block.h"
#include "editor/commons/service/copy_service.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavrio {

namespace {

// Used both as the editor's padding and in the height sums; the two must agree, or the box is
// sized wrongly for its content.
constexpr double kPaddingX = 10;
constexpr double kPaddingY = 8;
// Height of the box while the spinner stands in for the editor.
constexpr int kSpinnerBox = 100;

// The filled "发送" button, or the 30 × 30 stop square.
class ComposerButton final : public QAbstractButton
{
public:
    ComposerButton(bool stop, QWidget *parent) : QAbstractButton(parent), _stop(stop)
    {
        const QString name = stop ? chat_input_texts::stop : chat_input_texts::send;
        setText(name);
        setAccessibleName(name);
        setObjectName(stop ? QStringLiteral("composerStop") : QStringLiteral("composerSend"));
        if (stop)
            setToolTip(name);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    QSize sizeHint() const override
    {
        if (_stop)
            return {30, 30};
        const QFont font = DesktopLayoutTokens::current().font(12, QFont::Bold);
        // Left padding, icon, gap, text and right padding: a 24 px label gives a width of 66.
        // paintEvent repeats these offsets, so change both together.
        return {12 + 14 + 4 + QFontMetrics(font).horizontalAdvance(text()) + 12, 30};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto &tokens = DesktopLayoutTokens::current();
        const auto &scheme = AppTheme::current().scheme;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        QColor back;
        QColor fore;
        // The stop button has one colour pair, whether enabled or not; the send button turns grey
        // while there is nothing to send.
        if (_stop) {
            back = toQColor(scheme.errorContainer);
            fore = toQColor(scheme.onErrorContainer);
        } else if (isEnabled()) {
            back = tokens.primaryColor();
            fore = tokens.onPrimaryColor();
        } else {
            back = tokens.neutralSurfaceSoftColor();
            fore = tokens.neutralFaintColor();
        }
        p.fillPath(path, back);
        // A faint white veil marks hover; a disabled button gets none.
        if (underMouse() && isEnabled())
            p.fillPath(path, QColor(255, 255, 255, 28));
        if (hasFocus()) {
            p.setPen(QPen(tokens.primaryStrongColor(), 1.5));
            p.drawPath(path);
        }
        p.setPen(fore);
        if (_stop) {
            p.setFont(materialIconFont(16));
            p.drawText(rect(), Qt::AlignCenter, materialGlyph(QStringLiteral("stop")));
            return;
        }
        p.setFont(materialIconFont(14));
        p.drawText(QRect(12, 0, 14, height()), Qt::AlignCenter, materialGlyph(QStringLiteral("send")));
        p.setFont(tokens.font(12, QFont::Bold));
        // Starts at 30, which is the 12 + 14 + 4 of sizeHint.
        p.drawText(QRect(30, 0, width() - 30, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
    // Hover is read with underMouse() while painting, so entering and leaving must each request a
    // repaint.
    void enterEvent(QEnterEvent *event) override
    {
        QAbstractButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent *event) override
    {
        QAbstractButton::leaveEvent(event);
        update();
    }

private:
    bool _stop;
};

// Derives the editor theme from the app's light or dark base. It is computed when an editor is
// installed, so each fresh editor picks up the theme of that moment.
editor::EditTheme composerTheme()
{
    const auto &tokens = DesktopLayoutTokens::current();
    const AppTheme &theme = AppTheme::current();
    const auto &base = theme.dark ? editor::EditTheme::dark() : editor::EditTheme::light();
    QColor selection = tokens.primaryColor();
    selection.setAlphaF(0.3f);
    editor::EditTheme::Changes changes;
    changes.caretColor = tokens.primaryColor();
    changes.fontSize = 14;
    changes.selectionColor = selection;
    QColor quote = toQColor(theme.scheme.surfaceContainerHighest);
    quote.setAlphaF(0.5f);
    changes.quoteBgColor = quote;
    editor::TextSpanStyle body = base.bodyStyle();
    body.color = tokens.neutralTextColor();
    body.fontSize = 14;
    body.lineHeight = 1.55;
    changes.textStyle = body;
    editor::EditTheme edited = base.copyWith(changes);
    // These two are set on the finished copy, so plain text and list numbers match the body
    // colour; body.color was given a value above.
    edited.textColor = *body.color;
    edited.listNumberColor = *body.color;
    return edited;
}

} // namespace

// Holds the editor; key events the editor leaves unhandled bubble up here.
class ChatInputEditor::KeyScope final : public QWidget
{
public:
    KeyScope(ChatInputEditor &owner, QWidget *parent) : QWidget(parent), _owner(owner) {}

protected:
    // Press and release both go to the owner, because Enter is claimed on press but sends on
    // release. Ignoring an unclaimed event lets it travel on to the parent widget.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!_owner.handleUnhandledKey(event))
            event->ignore();
    }
    void keyReleaseEvent(QKeyEvent *event) override
    {
        if (!_owner.handleUnhandledKey(event))
            event->ignore();
    }

private:
    ChatInputEditor &_owner;
};

// Builds the bar and a box with a spinner, but no editor yet. The closing rebuild therefore finds
// an empty document, disables the send button and hides the stop button.
ChatInputEditor::ChatInputEditor(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chatInputEditor"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    _scope = new KeyScope(*this, this);
    _scope->setObjectName(QStringLiteral("composerKeyScope"));
    auto *scopeLayout = new QVBoxLayout(_scope);
    scopeLayout->setContentsMargins(0, 0, 0, 0);
    _spinner = new ToolCallSpinner(16, DesktopLayoutTokens::current().primaryColor(), _scope);
    scopeLayout->addWidget(_spinner, 0, Qt::AlignCenter);
    _scope->setFixedHeight(kSpinnerBox);
    column->addWidget(_scope);

    _bar = new QHBoxLayout;
    _bar->setContentsMargins(0, 0, 0, 0);
    _bar->setSpacing(6);
    // The stretch separates the pickers, inserted before it later, from the buttons at the right
    // edge.
    _bar->addStretch(1);
    _send = new ComposerButton(false, this);
    _stop = new ComposerButton(true, this);
    _bar->addWidget(_send);
    _bar->addWidget(_stop);
    column->addLayout(_bar);
    QPointer<ChatInputEditor> self(this);
    connect(_send, &QAbstractButton::clicked, this, [this] { handleSend(); });
    connect(_stop, &QAbstractButton::clicked, this, [this] {
        if (_onStop)
            _onStop();
    });
    rebuild();
}

// The surface is a child widget and is deleted by the base destructor, after the members and with
// them the editor are gone. Detaching first keeps it from holding a dangling controller.
ChatInputEditor::~ChatInputEditor()
{
    if (_surface)
        _surface->setController(nullptr);
}

// Switches between the send and stop buttons; while set, both canSend and handleSend refuse a new
// message.
void ChatInputEditor::setSending(bool sending)
{
    _isSending = sending;
    rebuild();
}

void ChatInputEditor::setHasAttachment(bool hasAttachment)
{
    _hasAttachment = hasAttachment;
    rebuild();
}

void ChatInputEditor::setHeights(double minHeight, double maxHeight, std::optional<double> editorHeight)
{
    _minHeight = minHeight;
    // std::clamp needs a lower bound no greater than the upper, so the minimum wins: 80 and 40
    // become 80 and 80.
    _maxHeight = std::max(minHeight, maxHeight);
    _editorHeight = editorHeight;
    rebuild();
}

// Null pickers are skipped without leaving a gap, since the position advances only for inserted
// ones: with the project picker null, the model picker goes to 0.
void ChatInputEditor::setPickers(QWidget *projectPicker, QWidget *modelPicker)
{
    int at = 0;
    for (QWidget *picker : {projectPicker, modelPicker}) {
        if (!picker)
            continue;
        picker->setParent(this);
        _bar->insertWidget(at++, picker);
    }
}

// A selector that is null or of another controller type yields a null cast, and its picker is left
// out.
void ChatInputEditor::setSelectors(ChatModelSelector *models, ChatProjectSelector *projects)
{
    auto *model = dynamic_cast<ModelSelectorController *>(models);
    auto *project = dynamic_cast<ProjectSelectorController *>(projects);
    setPickers(project ? new ProjectSelectorView(project) : nullptr, model ? new ModelSelectorView(model) : nullptr);
}

// Two or more blocks count as content even if all are blank. The send button is then enabled, and
// handleSend does the stricter check on the trimmed text.
bool ChatInputEditor::documentEmpty() const
{
    if (!_editor)
        return true;
    const auto &blocks = _editor->blockManager().blocks;
    return blocks.empty() || (blocks.size() == 1 && _editor->blockManager().isEmpty());
}

bool ChatInputEditor::canSend() const
{
    return (!documentEmpty() || _hasAttachment) && !_isSending;
}

// A height set from outside replaces the content height; both are held within the limits. Content
// of 40.2 needs 56.2 with padding and gives 57, since rounding up avoids cutting off the last
// line.
int ChatInputEditor::editorAreaHeight() const
{
    double wanted = _editorHeight.value_or(0);
    if (!_editorHeight && _editor)
        wanted = _editor->blockManager().height() + 2 * kPaddingY;
    return int(std::ceil(std::clamp(wanted, _minHeight, _maxHeight)));
}

// Creating the editor waits for the first show; later shows keep the existing one and its text.
void ChatInputEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!_editor)
        initEditor();
}

// May be called before the widget was ever shown, so it creates the editor if needed.
void ChatInputEditor::focusInput()
{
    if (!_editor)
        initEditor();
    if (_surface)
        _surface->setFocus(Qt::OtherFocusReason);
}

// Document and asset manager come first because the controller is built on them. The controller
// gets a raw pointer to the assets, so _assets must be kept as long as the editor, which is why
// handleSend moves them together.
void ChatInputEditor::initEditor()
{
    _doc = std::make_shared<crdt::YDoc>();
    _assets = std::make_unique<ZoltWebAssetsFileManager>(SpaceUtil::getCurrentSpaceId());
    editor::EditControllerOptions options;
    options.showTextLength = false;
    options.enterReject = true;
    // handleSend can keep an old editor alive across its await, even past this widget's end; the
    // guarded pointer turns its callback into a no-op then.
    QPointer<ChatInputEditor> self(this);
    options.onContentChanged = [self] {
        if (self)
            self->rebuild();
    };
    _editor = std::make_unique<editor::YsEditController>(&editor::CopyService::instance(), _doc, _assets.get(),
                                                         QMarginsF(kPaddingX, kPaddingY, kPaddingX, kPaddingY),
                                                         std::move(options));
    install();
}

// Connects the current _editor to the surface. The surface is created the first time and reused
// afterwards, so focus survives the change of editor; theme and controller are set each time.
void ChatInputEditor::install()
{
    if (!_surface) {
        _spinner->hide();
        _surface = new editor::EditSurface(_scope);
        _surface->setObjectName(QStringLiteral("composerEditSurface"));
        _surface->setAccessibleName(QStringLiteral("消息输入框"));
        _surface->background = QColor(Qt::transparent);
        _surface->placeholder = QString();
        _surface->setAttribute(Qt::WA_OpaquePaintEvent, false);
        _surface->contentPadding = QMarginsF(kPaddingX, kPaddingY, kPaddingX, kPaddingY);
        _scope->layout()->addWidget(_surface);
        _surface->show();
    }
    _editor->setTheme(composerTheme());
    _surface->setController(_editor.get());
    // The box keeps the keyboard across a send, so no focus event tells the
    // fresh editor it has it: without this the next message typed is lost.
    if (_surface->hasFocus())
        _editor->onFocusChanged(true);
    rebuild();
}

// Brings buttons, height and scroll in line with the current state; it may run before an editor
// exists. Anything that changes canSend or the height limits has to call it.
void ChatInputEditor::rebuild()
{
    _send->setVisible(!_isSending);
    _stop->setVisible(_isSending);
    _send->setEnabled(canSend());
    if (_editor) {
        // Layout comes before the height is read, so the box is sized from the current blocks.
        if (_surface)
            _surface->layoutBlocks();
        _scope->setFixedHeight(editorAreaHeight());
        // The caret may have been scrolled into view while the box was
        // still sizing; content that fits shows from its top.
        auto &scroll = _editor->viewport().scroll();
        // Applies only if the content fits: 60 px plus 16 of padding in a 76 px box goes back to
        // the top, while longer content keeps its position.
        if (_editor->blockManager().height() + 2 * kPaddingY <= editorAreaHeight() && scroll.pixels != 0) {
            scroll.jumpTo(0);
            if (_surface)
                _surface->update();
        }
    }
    update();
}

QString ChatInputEditor::messageText() const
{
    if (!_editor)
        return {};
    // The characters as typed, formatting written as its marks: escaping them
    // as a document export does would hand the model "\[\[" for "[[".
    editor::MarkdownOptions options;
    options.escapeText = false;
    QStringList blocks;
    for (const auto &block : _editor->blockManager().blocks)
        blocks << block->element()->getMarkDown(options);
    // Blank paragraphs at either end are no part of the message.
    while (!blocks.isEmpty() && blocks.first().trimmed().isEmpty())
        blocks.removeFirst();
    while (!blocks.isEmpty() && blocks.last().trimmed().isEmpty())
        blocks.removeLast();
    // Blank blocks between others survive: "", "Hi", "", "Bye" becomes "Hi", an empty paragraph
    // and "Bye".
    return blocks.join(QStringLiteral("\n\n"));
}

// Returns true when the key is consumed. Plain Enter is consumed on press and release, even if
// nothing can be sent.
bool ChatInputEditor::handleUnhandledKey(QKeyEvent *event)
{
    // Holding Enter repeats its press and release; only a real release sends.
    if (event->isAutoRepeat() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        return true;
    }
    // The keypad flag is left out of the mask, so the keypad's Enter counts as unmodified and
    // sends too. Enter with one of the four listed modifiers is left to others.
    const auto held = event->modifiers()
                      & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier);
    if (held != Qt::NoModifier)
        return false;
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    if (event->type() == QEvent::KeyRelease && canSend())
        handleSend();
    event->accept();
    return true;
}

// Coroutine behind the button and the Enter key. Code before the await runs at once in the caller;
// what follows may run much later, when the user has typed again or the widget is gone.
QCoro::Task<void> ChatInputEditor::handleSend()
{
    if (_isSending || !_editor)
        co_return;
    const QString text = messageText();
    // Catches documents of blank blocks, which canSend lets through; an attachment may go without
    // text.
    if (text.trimmed().isEmpty() && !_hasAttachment) {
        AILogger::warning(chat_input_texts::emptyWarning);
        co_return;
    }
    AILogger::info(chat_input_texts::preparing,
                   base::Json{{"contentLength", text.size()}, {"hasAttachment", _hasAttachment}});
    // The box empties at once so a second Enter finds nothing; the old
    // document is kept until the send settles, to give it back on failure.
    auto oldDoc = std::move(_doc);
    auto oldAssets = std::move(_assets);
    auto oldEditor = std::move(_editor);
    // Installs the new editor on the surface while oldEditor is still alive, so the surface is not
    // left with a deleted controller.
    initEditor();
    AILogger::info(chat_input_texts::calling);
    QPointer<ChatInputEditor> self(this);
    std::optional<QString> failure;
    try {
        if (_onSend)
            co_await _onSend(text);
    } catch (const std::exception &e) {
        // The error is only noted here, so that the check for a destroyed widget comes before any
        // member is touched.
        failure = base::errorMessage(e);
    }
    if (!self)
        co_return;
    if (failure) {
        AILogger::warning(chat_input_texts::failed, base::Json{{"error", failure->toStdString()}});
        // Text typed during the wait takes precedence: the old document is restored into an empty
        // box, otherwise it is dropped when the coroutine ends.
        if (documentEmpty())
            restore(std::move(oldDoc), std::move(oldAssets), std::move(oldEditor));
        co_return;
    }
    AILogger::info(chat_input_texts::called);
    // Focus is set on the next turn of the event loop; with this as context, the call is dropped
    // if the widget is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (_surface)
            _surface->setFocus();
    });
}

// Takes back the three parts that handleSend moved out, as one set, since the controller was built
// on that document and those assets.
void ChatInputEditor::restore(std::shared_ptr<crdt::YDoc> doc, std::unique_ptr<ZoltWebAssetsFileManager> assets,
                              std::unique_ptr<editor::YsEditController> controller)
{
    // Holds the replaced editor until the function ends; the surface still points to it until
    // install() sets the restored one.
    auto replaced = std::move(_editor);
    _doc = std::move(doc);
    _assets = std::move(assets);
    _editor = std::move(controller);
    install();
    _surface->setFocus();
}

} // namespace tavrio
