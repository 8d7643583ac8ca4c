#include "app/view/desktop/note/zolt_rich_content_controller.h"

#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/content/content_support.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/view/desktop/note/editor_caret_place.h"
#include "app/view/desktop/note/export_dialogs.h"
#include "app/view/desktop/note/note_controller_support.h"
#include "app/view/desktop/note/note_task_dialog.h"
#include "app/view/desktop/note/note_types.h"
#include "app/view/desktop/note/outline_controller.h"
#include "app/view/desktop/note/received_version_follower.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/note/zolt_note_provider.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/file/file_dialog_service.h"
#include "app/widgets/note/markdown_export_utils.h"
#include "app/widgets/note/note_editor.h"
#include "app/widgets/note/note_type_converter.h"
#include "base/error.h"
#include "cloud_client/src/protocol/task_records.h"
#include "cloud_client/src/user_service.h"
#include "editor/block/element/pryx_element.h"
#include "editor/block/text/text_block.h"
#include "editor/commons/util/rich_clipboard.h"
#include "editor/crdt/doc_utils.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/crdt/ys_tree.h"

#include "crdt/utils/transaction.h"
#include "crdt/utils/y_doc.h"

#include "base/pending_work.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QtConcurrent/QtConcurrentRun>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QScopeGuard>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

namespace tavrio {

namespace {

constexpr int kPreviewLines = 6;
constexpr double kMaxEditWidth = 1200;

} // namespace

ZoltRichContentController::ZoltRichContentController(std::unique_ptr<NoteItemProvider> provider,
                                                     std::optional<SearchItem> searchItem, QObject *parent)
    : QObject(parent), _provider(std::move(provider)), _searchItem(std::move(searchItem)),
      _systemClipboard(std::make_unique<editor::SystemClipboard>()), _outline(new OutlineController(this)),
      _changeTimer(new EditPauseTimer(kIdleMs, kMaxWaitMs, this))
{
    _clipboard = _systemClipboard.get();
    _follower = new ReceivedVersionFollower(
        {.provider = [this]() -> NoteItemProvider * { return _listening ? _provider.get() : nullptr; },
         .hasUnsavedChange = [this] { return isCache(); },
         .isLoading = [this] { return _refreshing > 0; },
         .showStored = [this] { return showStoredVersion(); }},
        this);
    connect(this, &ZoltRichContentController::refreshFinished, _follower, &ReceivedVersionFollower::loadFinished);
    // Serialising a large note costs more than a keystroke may: the step waits for a pause,
    // or runs during a long unbroken run so a killed app loses little.
    connect(_changeTimer, &EditPauseTimer::due, this,
            [this] { content::startDetached(contentChanged(), QStringLiteral("缓存笔记失败")); });
}

ZoltRichContentController::~ZoltRichContentController()
{
    if (_editor)
        _editor->document().unobserveAfterTransaction(this);
    if (_listening)
        EditServiceImpl::getInstance(_provider->spaceId()).removeListener(this);
    Q_EMIT editorAboutToChange();
    _outline->setEditController(nullptr);
}

editor::YsEditController *ZoltRichContentController::editController() const
{
    return _editor ? &_editor->controller() : nullptr;
}

TagPopupController &ZoltRichContentController::tagPopupController()
{
    if (!_tagPopup) {
        _tagPopup = new TagPopupController(TagPopupController::kNoteType, {}, this);
        connect(_tagPopup, &TagPopupController::ownerUpdateRequested, this, &ZoltRichContentController::updateView);
    }
    return *_tagPopup;
}

void ZoltRichContentController::onInit()
{
    _titleText = noteTitle();
    content::startDetached(refresh(), QStringLiteral("加载笔记失败"));
    if (!_listening) {
        _listening = true;
        listen();
    }
}

void ZoltRichContentController::listen()
{
    // A reload asked for by a writer goes the follower's way: what is typed is never
    // read over, and what it replaces is kept.
    QPointer<ReceivedVersionFollower> follower(_follower);
    listenForNoteReload(_provider->spaceId(), this, [follower]() -> QCoro::Task<void> {
        if (follower)
            content::startDetached(follower->follow(), QStringLiteral("加载笔记失败"));
        co_return;
    });
    _follower->listen();
}

QCoro::Task<void> ZoltRichContentController::followReceivedVersion()
{
    co_await _follower->follow();
}

QCoro::Task<bool> ZoltRichContentController::showStoredVersion()
{
    QPointer<ZoltRichContentController> self(this);
    const quint64 editsBefore = _edits;
    // Put on the new editor as it is built, before a key can reach it.
    _followCaret = EditorCaretPlace::of(editController());
    try {
        co_await refresh();
    } catch (...) {
        if (self)
            _followCaret.reset();
        throw;
    }
    if (!self)
        co_return false;
    // Still set, the version is not shown: keys typed while it was read kept the editor and
    // went over it. Shown, only keys typed before the read (its working copy) went over it.
    if (std::exchange(_followCaret, std::nullopt))
        co_return _edits != editsBefore || isCache();
    co_return bool(_followBuiltFromCache);
}

QCoro::Task<void> ZoltRichContentController::refresh()
{
    QPointer<ZoltRichContentController> self(this);
    ++_refreshing;
    const auto finished = qScopeGuard([self] {
        if (self && --self->_refreshing == 0)
            Q_EMIT self->refreshFinished();
    });
    co_await flushPendingChange();
    if (!self)
        co_return;
    const quint64 editsBefore = _edits;
    const auto error = co_await fetchNoteContent(*_provider, kUnreadable, QStringLiteral("[笔记]"));
    if (!self)
        co_return;
    if (error) {
        // The cache entry stays as it is, so no change is thrown away.
        _loadError = *error;
        Q_EMIT updateView();
        co_return;
    }
    tagPopupController().setSelectTags(_provider->infoTags().value_or(QString()));
    // Keys typed while the stored content was read stay: the editor is kept, and what it
    // holds goes over the record just read.
    if (_editor && _edits != editsBefore) {
        co_await contentChanged();
        co_return;
    }
    // A working copy carries its own title: it comes back with the content, in the
    // field and, through titleUpdated, on the tab and the card.
    const bool titleRestored = !_titleEditing && _titleText != noteTitle();
    if (titleRestored)
        _titleText = noteTitle();
    buildEditor();
    // The view binds the editor first: its blocks exist once a surface holds it.
    Q_EMIT updateView();
    if (_followCaret) {
        // A working copy written before the read holds keys typed over the old version.
        _followBuiltFromCache = _provider->isCache();
        std::exchange(_followCaret, std::nullopt)->restore(editController());
    }
    _outline->setEditController(editController());
    if (titleRestored) {
        // On the next turn: a page that made this controller a moment ago is listening by then.
        QTimer::singleShot(0, this, [this] { Q_EMIT titleUpdated(); });
        co_await _provider->announceCache();
    }
}

void ZoltRichContentController::buildEditor()
{
    if (!_assets)
        _assets = std::make_unique<ZoltWebAssetsFileManager>(_provider->spaceId());
    NoteEditorOptions options;
    options.editable = !isReadOnly();
    options.maxEditWidth = kMaxEditWidth;
    options.assets = _assets.get();
    options.clipboard = _clipboard;
    QPointer<ZoltRichContentController> self(this);
    options.onContentChanged = [self] {
        if (self)
            self->startContentChanged();
    };
    std::shared_ptr<NoteEditor> built;
    try {
        built = NoteEditor::build(noteContent(), std::move(options));
        _loadError.clear();
    } catch (const std::exception &e) {
        _loadError = kUnreadable + base::errorMessage(e);
        qWarning().noquote() << "[笔记]" << _loadError;
    }
    Q_EMIT editorAboutToChange();
    _outline->setEditController(nullptr);
    _exportEditor.reset();
    if (_editor)
        _editor->document().unobserveAfterTransaction(this);
    _editor = std::move(built);
    if (_editor) {
        QPointer<QWidget> context = _context;
        _editor->controller().setToastSink([context](const QString &text) { Toast::show(context, text); });
        // The editor reports typed edits, not every change (an indent leaves its undo step
        // open and tells nobody): any change of the document reaches the working copy.
        NoteEditor *editor = _editor.get();
        _editor->document().observeAfterTransaction(this, [self, editor](crdt::Transaction &tr) {
            if (self && self->_editor.get() == editor && !tr.changedTypes.isEmpty()
                && editor->controller().ysTree().initialised())
                self->startContentChanged();
        });
    }
    scheduleSearchJump();
}

void ZoltRichContentController::startContentChanged()
{
    ++_edits;
    const bool first = !_changePending;
    _changePending = true;
    _changeTimer->touch();
    if (first)
        Q_EMIT updateView();
}

QCoro::Task<void> ZoltRichContentController::flushPendingChange()
{
    if (_changePending)
        co_await contentChanged();
}

namespace {

// What the cache write of a note carries, made from the note's elements.
struct WrittenContent
{
    QString json;
    QString markdown;
    QString preview;
};

WrittenContent writeContent(const std::vector<editor::PryxElementPtr> &elements)
{
    WrittenContent out;
    QStringList preview;
    // The search text keeps the user's characters; escaping is for exports.
    editor::MarkdownOptions searchForm;
    searchForm.escapeText = false;
    // The list is written a block at a time: held whole as one JSON value it
    // would be a long note several times over.
    out.json = QStringLiteral("[");
    bool first = true;
    for (const auto &element : elements) {
        if (!first)
            out.json += u',';
        first = false;
        out.json += base::jsonToString(element->toJson());
        if (preview.size() < kPreviewLines && dynamic_cast<const editor::PryxTextElement *>(element.get()))
            preview << element->getText();
        out.markdown += element->getMarkDown(searchForm) + QLatin1Char('\n');
    }
    out.json += u']';
    out.json.squeeze();
    out.markdown.squeeze();
    out.preview = preview.join(QLatin1Char('\n'));
    return out;
}

} // namespace

QCoro::Task<void> ZoltRichContentController::contentChanged()
{
    QPointer<ZoltRichContentController> self(this);
    // Steps may overlap (a pause, then a save): each hands the provider what it read
    // unless a step that read later has already done so.
    const quint64 turn = ++_contentTurns;
    const quint64 editsRead = _edits;
    _changeTimer->stop();
    if (_provider->hasContent() && _editor) {
        // The note is read here, where its document lives, into elements of its own; their
        // JSON and search text, which take seconds for a note of tens of MB, are written on
        // another thread, so the window keeps taking keys meanwhile.
        std::vector<editor::PryxElementPtr> elements = editor::yDocToPryxElements(_editor->document());
        const std::weak_ptr<NoteEditor> editor = _editor;
        const WrittenContent out =
            co_await QtConcurrent::run([elements = std::move(elements)] { return writeContent(elements); });
        if (!self || turn < _contentApplied)
            co_return;
        _contentApplied = turn;
        // Keys typed meanwhile are the next step's; a note built anew meanwhile takes none of this.
        if (_edits == editsRead)
            _changePending = false;
        if (_editor != editor.lock() || !_provider->hasContent())
            co_return;
        _provider->setStoredContent(out.json);
        _provider->setTextContent(out.markdown);
        _provider->setPreviewContent(out.preview);
        const QString tags = tagPopupController().selectTags.join(QLatin1Char(','));
        // The cache write below carries the tags; a second write only when they changed.
        if (tags != _provider->infoTags().value_or(QString()))
            content::startDetached(_provider->setNoteTags(tags), QStringLiteral("保存标签失败"));
    } else {
        _contentApplied = turn;
        _changePending = false;
    }
    co_await _provider->saveCache();
    if (self)
        Q_EMIT updateView();
}

QCoro::Task<void> ZoltRichContentController::saveNote()
{
    return save(SaveCause::person);
}

QCoro::Task<void> ZoltRichContentController::storePendingEdit()
{
    return save(SaveCause::automatic);
}

QCoro::Task<void> ZoltRichContentController::save(SaveCause cause)
{
    QPointer<ZoltRichContentController> self(this);
    co_await flushPendingChange();
    if (!self)
        co_return;
    co_await _provider->saveNote(cause);
    if (self)
        Q_EMIT updateView();
}

QCoro::Task<void> ZoltRichContentController::updateTitle(QString title)
{
    QPointer<ZoltRichContentController> self(this);
    _titleText = title;
    if (isDeleted())
        co_return;
    co_await _provider->updateTitle(title);
    if (!self)
        co_return;
    Q_EMIT titleUpdated();
    // The title went to the working copy: the save button lights for it.
    Q_EMIT updateView();
}

void ZoltRichContentController::updateTags()
{
    if (isDeleted())
        return;
    content::startDetached(_provider->setNoteTags(tagPopupController().selectTags.join(QLatin1Char(','))),
                           QStringLiteral("保存标签失败"));
    Q_EMIT titleUpdated();
    Q_EMIT updateView();
}

void ZoltRichContentController::togglePreviewMode()
{
    _isPreviewMode = !_isPreviewMode;
    buildEditor();
    // The view binds the editor first: its blocks exist once a surface holds it.
    Q_EMIT updateView();
    _outline->setEditController(editController());
}

void ZoltRichContentController::toggleOutline()
{
    _outlineOpen = !_outlineOpen;
    Q_EMIT updateView();
}

void ZoltRichContentController::jumpToSearchItem(const SearchItem &item)
{
    _searchItem = item;
    scheduleSearchJump();
}

void ZoltRichContentController::scheduleSearchJump()
{
    if (!_searchItem || !_editor)
        return;
    const auto line = _searchItem->extra.find("line");
    if (line == _searchItem->extra.end() || !line->is_number_integer())
        return;
    const int n = line->get<int>();
    QPointer<ZoltRichContentController> self(this);
    editor::YsEditController *target = editController();
    target->postFrame([self, target, n] {
        if (!self || self->editController() != target || !target->ysTree().initialised())
            return;
        target->jumpToLine(n);
    });
}

NoteEditor *ZoltRichContentController::editorForExport()
{
    return sharedEditorForExport().get();
}

std::shared_ptr<NoteEditor> ZoltRichContentController::sharedEditorForExport()
{
    if (_editor) {
        if (!_editor->isAttached())
            _editor->attachOffscreen();
        return _editor;
    }
    if (!noteContent())
        return nullptr;
    if (!_exportEditor) {
        NoteEditorOptions options;
        options.assets = _assets.get();
        options.clipboard = _clipboard;
        _exportEditor = NoteEditor::build(noteContent(), std::move(options));
    }
    if (!_exportEditor->isAttached())
        _exportEditor->attachOffscreen();
    return _exportEditor;
}

QCoro::Task<void> ZoltRichContentController::copyAsText(QWidget *)
{
    if (NoteEditor *e = editorForExport())
        e->controller().copyAllText(true);
    co_return;
}

QCoro::Task<void> ZoltRichContentController::copyAsRichText(QWidget *)
{
    if (NoteEditor *e = editorForExport())
        e->controller().copyAllText(false);
    co_return;
}

QCoro::Task<void> ZoltRichContentController::copyAsMarkdown(QWidget *)
{
    if (NoteEditor *e = editorForExport())
        co_await e->controller().copyMarkdown();
}

QCoro::Task<void> ZoltRichContentController::pasteAsText()
{
    if (auto *c = editController(); c && !isReadOnly())
        co_await c->paste({.pasteText = true});
}

QCoro::Task<void> ZoltRichContentController::pasteAsRichText()
{
    if (auto *c = editController(); c && !isReadOnly())
        co_await c->paste({});
}

QCoro::Task<void> ZoltRichContentController::pasteAsMarkdown()
{
    if (auto *c = editController(); c && !isReadOnly())
        co_await c->paste({.pasteMarkdown = true});
}

QCoro::Task<void> ZoltRichContentController::pasteAsHtml()
{
    if (auto *c = editController(); c && !isReadOnly())
        co_await c->paste({.pasteHtml = true});
}

QString ZoltRichContentController::exportName(const QString &extension) const
{
    return NoteTypes::exportFileName(noteTitle(), extension, QDateTime::currentDateTime());
}

QString ZoltRichContentController::exportMarkdown(const MarkdownExportUtils::LocalImages &images)
{
    NoteEditor *e = editorForExport();
    if (!e)
        return {};
    return e->controller().getMarkdown(MarkdownExportUtils::pathBuilder(images));
}

QCoro::Task<void> ZoltRichContentController::exportAsPdf(QWidget *context)
{
    QPointer<ZoltRichContentController> alive(this);
    co_await flushPendingChange();
    if (!alive)
        co_return;
    try {
        const auto e = sharedEditorForExport();
        if (!e)
            co_return;
        auto *controller = new ExportPdfController(e->controller().blockManager().blocks,
                                                   exportName(QStringLiteral("pdf")), _provider->infoTitle());
        controller->keepAlive = e;
        ExportPdfDialog::show(mountedContext(context), controller);
    } catch (const std::exception &e) {
        qWarning().noquote() << "导出PDF失败:" << base::errorMessage(e);
    }
}

QCoro::Task<void> ZoltRichContentController::exportAsMarkdown(QWidget *context)
{
    QPointer<ZoltRichContentController> alive(this);
    co_await flushPendingChange();
    if (!alive)
        co_return;
    QPointer<QWidget> guard = mountedContext(context);
    try {
        NoteEditor *e = editorForExport();
        if (!e)
            co_return;
        const auto images = co_await MarkdownExportUtils::resolveImages(
            _provider->spaceId(), MarkdownExportUtils::imageIdsOf(e->controller().blockManager().blocks));
        if (!alive)
            co_return;
        const QString markdown = exportMarkdown(images);
        if (markdown.isEmpty())
            co_return;
        const auto path = co_await FileDialogService::saveFile(
            guard, QStringLiteral("导出 Markdown"), exportName(QStringLiteral("md")),
            FileFilter{QStringLiteral("Markdown"), {QStringLiteral("md")}});
        if (!path)
            co_return;
        const QStringList failures = co_await QtConcurrent::run(&MarkdownExportUtils::writeWithImages, *path,
                                                                markdown.toUtf8(), images);
        for (const QString &failure : failures)
            qWarning().noquote() << "导出Markdown:" << failure;
        toast(guard, kMarkdownDone + *path);
    } catch (const std::exception &e) {
        qWarning().noquote() << "导出Markdown失败:" << base::errorMessage(e);
    }
}

QCoro::Task<void> ZoltRichContentController::exportAsPng(QWidget *context)
{
    QPointer<ZoltRichContentController> alive(this);
    co_await flushPendingChange();
    if (!alive)
        co_return;
    QPointer<QWidget> guard = mountedContext(context);
    try {
        const auto e = sharedEditorForExport();
        if (!e)
            co_return;
        const QString name = exportName(QStringLiteral("png"));
        RichTextExportImagePreview::show(e->controller().blockManager().blocks, e, guard,
                                         [guard, name](QByteArray bytes) -> QCoro::Task<void> {
                                             const auto path = co_await FileDialogService::saveFile(
                                                 guard, QStringLiteral("导出图片"), name,
                                                 FileFilter{QStringLiteral("PNG 图片"), {QStringLiteral("png")}});
                                             if (!path)
                                                 co_return;
                                             QFile file(*path);
                                             if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                                                 Toast::show(guard, kExportFailed + file.errorString());
                                                 co_return;
                                             }
                                             file.write(bytes);
                                             if (guard)
                                                 Toast::show(guard, kMarkdownDone + *path);
                                         });
    } catch (const std::exception &e) {
        qWarning().noquote() << "导出PNG失败:" << base::errorMessage(e);
        toast(guard, kExportFailed + base::errorMessage(e));
    }
}

QCoro::Task<void> ZoltRichContentController::convertToMindMap(QWidget *context)
{
    QPointer<QWidget> guard = mountedContext(context);
    QPointer<ZoltRichContentController> self(this);
    co_await flushPendingChange();
    if (!self)
        co_return;
    const auto source = noteContent();
    if (!source || source->isEmpty()) {
        toast(guard, kConvertEmpty);
        co_return;
    }
    const auto answer = co_await DesktopConfirmDialog::show(
        guard, QStringLiteral("转换为思维导图"),
        QStringLiteral(
            "将当前富文本笔记转换为思维导图？\n\n注意：转换后内容格式会发生变化，某些格式可能无法完全保留。"),
        QStringLiteral("转换"));
    if (!self || answer != true)
        co_return;
    try {
        const auto mindMap = co_await NoteTypeConverter::richTextToMindMap(*source, noteTitle());
        if (!self)
            co_return;
        if (!mindMap || mindMap->isEmpty()) {
            toast(guard, kConvertNothing);
            co_return;
        }
        co_await _provider->setNoteTypeAndContent(NoteTypes::kMindMap, *mindMap);
        if (!self)
            co_return;
        toast(guard, kConverted);
        Q_EMIT noteTypeChanged();
    } catch (const std::exception &e) {
        toast(guard, kConvertFailed + base::errorMessage(e));
    }
}

QCoro::Task<void> ZoltRichContentController::createTaskFromContent(QWidget *context)
{
    QPointer<QWidget> guard = mountedContext(context);
    QPointer<ZoltRichContentController> self(this);
    try {
        const auto task = co_await _provider->createTaskFromContent(_outline);
        if (self && task && guard)
            NoteTaskDialog::show(guard, *task);
    } catch (const std::exception &e) {
        toast(guard, kTaskFailed + base::errorMessage(e));
    }
}

QCoro::Task<void> ZoltRichContentController::onDispose()
{
    // The exit waits for this save (the task runs eagerly, so the ticket is taken at once).
    const base::PendingWork::Ticket pending = base::PendingWork::begin(QStringLiteral("note save"));
    // A page of the note built meanwhile reads it once this save is over.
    const NoteItemProvider::LeaveHold leaving = co_await _provider->holdWhileLeaving();
    if (_listening) {
        _listening = false;
        EditServiceImpl::getInstance(_provider->spaceId()).removeListener(this);
        _follower->stop();
    }
    // Disposed while the page is being destroyed: the save's change notice
    // goes out on the next turn, once the page and its listeners are gone.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // A reload still reading would put the stored record back over the edit being saved.
    if (_refreshing > 0)
        co_await qCoro(this, &ZoltRichContentController::refreshFinished, std::chrono::milliseconds(5000));
    co_await flushPendingChange();
    co_await _provider->saveNote(SaveCause::automatic);
}

QWidget *ZoltRichContentController::mountedContext(QWidget *given) const
{
    return given ? given : _context.data();
}

void ZoltRichContentController::toast(QWidget *context, const QString &text) const
{
    toastIfShown(context, text);
}

void ZoltRichContentController::takeTitle(const QString &title)
{
    if (_titleEditing || _titleText == title)
        return;
    _titleText = title;
    Q_EMIT updateView();
}

void ZoltRichContentController::takeTags(const QString &tags)
{
    const QStringList shown = tagPopupController().selectTags;
    tagPopupController().setSelectTags(tags);
    if (tagPopupController().selectTags != shown)
        Q_EMIT updateView();
}

} // namespace tavrio
