/*
 * Turns one Markdown text into a read-only block editor and keeps that editor, its measured height
 * and its theme ready for a view. A mount, an update or a copy ends up in _initEditor, which
 * converts the text, builds a NoteEditor and emits viewUpdated; layoutContentSize then queues
 * _measure, which stores the height and emits viewUpdated again. Conversion is asynchronous, so
 * _generation decides which running build may install its result, and QPointer checks after each
 * wait cover a controller deleted meanwhile. Texts over kEditorChars skip all this and are only
 * marked ready.
 */
#include "app/widgets/ai/markdown/markdown_viewer_controller.h"

#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/utils/space_util.h"
#include "app/widgets/ai/markdown/card_markdown_parts.h"
#include "app/widgets/note/note_editor.h"
#include "app/widgets/note/note_utils.h"
#include "base/error.h"

#include "editor/crdt/ys_edit_controller.h"
#include "editor/theme/edit_theme.h"
#include "editor/widget/edit_surface.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

namespace tavrio {

MarkdownViewerController::MarkdownViewerController(QString markdown, std::optional<QColor> textColor,
                                                   std::optional<double> fontSize, bool enableStreaming,
                                                   QObject *parent)
    : QObject(parent), _markdown(std::move(markdown)), _textColor(std::move(textColor)), _fontSize(fontSize),
      _enableStreaming(enableStreaming)
{
    // An unset colour means the theme's text colour.
    if (_textColor && !_textColor->isValid())
        _textColor.reset();
}

MarkdownViewerController::~MarkdownViewerController() = default;

editor::YsEditController *MarkdownViewerController::editController() const
{
    return _editor ? &_editor->controller() : nullptr;
}

QString MarkdownViewerController::documentJson() const
{
    return _editor ? _editor->toJson() : QString();
}

ZoltWebAssetsFileManager &MarkdownViewerController::assets()
{
    // Made on first use for the space that is current then; later rebuilds keep this manager even
    // if the current space has changed.
    if (!_assets)
        _assets = std::make_shared<ZoltWebAssetsFileManager>(SpaceUtil::getCurrentSpaceId());
    return *_assets;
}

void MarkdownViewerController::onInitState()
{
    // A long text that is not ready yet still goes through, since _initEditor is what marks it
    // ready. The returned task is dropped: a QCoro coroutine starts at once and runs on without
    // being awaited.
    if (!_editor && !_building && !_failedText && !(_isReady && showsInParts()))
        _initEditor();
}

void MarkdownViewerController::onDidUpdateWidget(MarkdownViewerController &previous)
{
    // Only the assets, the editor and the ready flag come over; text, colour, size and failed text
    // stay this controller's own.
    if (&previous == this)
        return;
    _assets = previous._assets;
    _editor = previous._editor;
    _isReady = previous._isReady;
}

QCoro::Task<void> MarkdownViewerController::updateContent(double fontSize, QString markdown, QColor textColor,
                                                          bool enableStreaming)
{
    // An empty _fontSize equals no number, so a controller built without a size rebuilds on its
    // first update even when the text is the same.
    if (markdown == _markdown && enableStreaming == _enableStreaming && _textColor == textColor
        && _fontSize == fontSize)
        co_return;
    _fontSize = fontSize;
    _markdown = std::move(markdown);
    _textColor = textColor;
    _enableStreaming = enableStreaming;
    // A deferred controller without an editor only keeps the newest values.
    if (_deferred && !_editor && !_building)
        co_return;
    // The controller can be deleted while the build waits, so it is reached only through this
    // pointer afterwards.
    QPointer<MarkdownViewerController> self(this);
    co_await _initEditor();
    if (self)
        self->layoutContentSize();
}

QCoro::Task<void> MarkdownViewerController::ensureEditor()
{
    if (_editor || _failedText || showsInParts())
        co_return;
    co_await _initEditor();
}

QCoro::Task<void> MarkdownViewerController::_initEditor()
{
    QPointer<MarkdownViewerController> self(this);
    // If build 1 is still converting when an update starts build 2, build 1 resumes, finds 1 != 2
    // and returns. It leaves _building alone, because that flag now belongs to build 2.
    const quint64 generation = ++_generation;
    if (showsInParts()) {
        // Views show the text in parts; an editor of an earlier, shorter text goes.
        _building = false;
        _editor.reset();
        _failedText.reset();
        _contentHeight.reset();
        _isReady = true;
        ++_renderCount;
        Q_EMIT viewUpdated();
        co_return;
    }
    _building = true;
    // Copies live in the coroutine's frame: _markdown may be replaced during the wait, and a
    // failure has to show the text this build was given. The copied converter likewise outlives a
    // setConverter call.
    const QString markdown = _markdown;
    Converter converter = _converter;
    if (!converter) {
        const QString spaceId = SpaceUtil::getCurrentSpaceId();
        converter = [spaceId](QString text) { return NoteUtils::convertMarkdownToNote(std::move(text), spaceId); };
    }
    std::shared_ptr<NoteEditor> built;
    std::optional<QString> failure;
    try {
        const std::optional<QString> json = co_await converter(markdown);
        if (!self || generation != self->_generation)
            co_return;
        NoteEditorOptions options;
        options.editable = false;
        options.padding = QMarginsF(12, 12, 12, 12);
        options.showTextLength = false;
        options.assets = &assets();
        // A converter that returns no JSON, as for an empty text, gives an empty document rather
        // than a failure. An exception thrown while building lands in the same catch as one from
        // the conversion.
        built = NoteEditor::build(json.value_or(QStringLiteral("[]")), std::move(options));
    } catch (const std::exception &e) {
        if (!self || generation != self->_generation)
            co_return;
        qDebug().noquote() << "[MarkdownViewerController] 转换失败:" << base::errorMessage(e);
        failure = markdown;
    }
    _building = false;
    if (failure) {
        _editor.reset();
        _failedText = failure;
        _isReady = true;
    } else {
        _editor = std::move(built);
        _failedText.reset();
        _isReady = true;
    }
    ++_renderCount;
    // A slot may delete the controller, hence the check of self before members are touched again.
    Q_EMIT viewUpdated();
    // The editor has its content: measure it once the view has taken it.
    if (self && _editor)
        layoutContentSize();
}

void MarkdownViewerController::layoutContentSize()
{
    if (_measureQueued)
        return;
    // Requests made before the timer fires collapse into one: three width changes in a row cause a
    // single measurement, at the last width.
    _measureQueued = true;
    QPointer<MarkdownViewerController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) {
            self->_measureQueued = false;
            self->_measure();
        }
    });
}

void MarkdownViewerController::_measure()
{
    auto *controller = editController();
    if (!controller || controller->isEmpty())
        return;
    const double width = _lastWidth.value_or(480);
    // With a practically endless height the layout is not cut off at the size of a view, so the
    // block manager reports the height of the whole document. A measured 300 is stored as 324.
    controller->onLayoutBuild(QSizeF(width, kMeasureLimit));
    controller->layoutNext(kMeasureLimit);
    _contentHeight = controller->blockManager().height() + kHeightExtra;
    Q_EMIT viewUpdated();
}

void MarkdownViewerController::onSizeChanged(double width)
{
    // Without this stop, a view that resizes on viewUpdated and reports its unchanged width would
    // start measurement after measurement.
    if (_lastWidth && *_lastWidth == width)
        return;
    _lastWidth = width;
    layoutContentSize();
}

editor::EditTheme MarkdownViewerController::getEditTheme() const
{
    const AppTheme &theme = AppTheme::current();
    const auto &base = theme.dark ? editor::EditTheme::dark() : editor::EditTheme::light();
    QColor highlight = toQColor(theme.scheme.primary);
    highlight.setAlphaF(0.4f);
    const double size = _fontSize.value_or(kDefaultFontSize);
    editor::EditTheme::Changes changes;
    changes.caretColor = toQColor(theme.scheme.primary);
    changes.fontSize = size;
    changes.selectionColor = highlight;
    editor::TextSpanStyle body = base.bodyStyle();
    body.color = _textColor.value_or(toQColor(theme.scheme.onSurface));
    body.fontSize = size;
    changes.textStyle = body;
    editor::EditTheme edited = base.copyWith(changes);
    // The blocks paint their runs and list numbers in these two.
    edited.textColor = *body.color;
    edited.listNumberColor = *body.color;
    return edited;
}

QCoro::Task<bool> MarkdownViewerController::copyAsRichText(QWidget *context)
{
    QPointer<MarkdownViewerController> self(this);
    QPointer<QWidget> guard(context);
    // Text shown in parts or after a failed conversion has no editor even now, so the copy then
    // reports false.
    co_await ensureEditor();
    if (!self || !self->_editor)
        co_return false;
    const auto keep = self->_editor;
    if (!keep->isAttached())
        keep->attachOffscreen(int(self->_lastWidth.value_or(720)));
    keep->controller().copyAllText(false);
    co_return true;
}

std::shared_ptr<CardMarkdownParts> MarkdownViewerController::cardDocument()
{
    // Only a weak pointer is kept, so the caller must hold the result; once the last holder lets
    // go, the next call starts with empty parts.
    std::shared_ptr<CardMarkdownParts> parts = _cardDocument.lock();
    if (!parts) {
        parts = std::make_shared<CardMarkdownParts>();
        _cardDocument = parts;
    }
    return parts;
}

void MarkdownViewerController::dispose()
{
    _cardDocument.reset();
    // A build still waiting sees a newer number and drops its result instead of installing an
    // editor after disposal.
    ++_generation;
    _editor.reset();
    _isReady = false;
}

} // namespace tavrio
