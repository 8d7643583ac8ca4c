#include "app/view/desktop/note/zolt_mind_content_controller.h"

#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/content/content_support.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/view/desktop/note/config_mind_map_state_holder.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/mind_map_pictures.h"
#include "app/view/desktop/note/mind_task_creation.h"
#include "app/view/desktop/note/note_controller_support.h"
#include "app/view/desktop/note/note_task_dialog.h"
#include "app/view/desktop/note/note_types.h"
#include "app/view/desktop/note/received_version_follower.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/note/zolt_note_provider.h"
#include "app/view/desktop/search/link_set_detail/zolt_link_set_detail_controller.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/file/file_dialog_service.h"
#include "app/widgets/note/note_type_converter.h"
#include "base/error.h"
#include "base/safe_path.h"
#include "editor/commons/service/copy_service.h"
#include "editor/commons/util/rich_clipboard.h"
#include "mindmap/data/mind_node.h"
#include "mindmap/utils/clipboard.h"
#include "mindmap/utils/export.h"
#include "mindmap/utils/time_uuid.h"
#include "ui_kit/utils/split_layout/split_layout_controller.h"

#include "base/pending_work.h"

#include <qcoro/qcorotimer.h>

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>

namespace tavrio {

namespace {

// Each node record lists all its fields, most of them null: leaving those out
// reads back the same and makes the stored text, the cache and the
// note-updated event a third of the size.
base::Json compactMapJson(base::Json map)
{
    const auto nodes = map.find("nodes");
    if (nodes == map.end() || !nodes->is_array())
        return map;
    for (auto &node : *nodes) {
        if (!node.is_object())
            continue;
        for (auto it = node.begin(); it != node.end();) {
            if (it->is_null())
                it = node.erase(it);
            else
                ++it;
        }
    }
    return map;
}

void outlineOf(const mindmap::MindNodePtr &node, int depth, QString &out)
{
    // A node without text still keeps its line, so the indents below it stay readable.
    out += QString(depth * 4, QLatin1Char(' ')) + node->info->content.value_or(QString()) + QLatin1Char('\n');
    for (const auto &child : node->children)
        outlineOf(child, depth + 1, out);
}

} // namespace

ZoltMindContentController::ZoltMindContentController(std::unique_ptr<NoteItemProvider> provider,
                                                     std::optional<SearchItem> searchItem, QObject *parent)
    : QObject(parent), _provider(std::move(provider)), _searchItem(std::move(searchItem)),
      _split(new ui_kit::SplitLayoutController(this)), _changeTimer(new EditPauseTimer(kIdleMs, kMaxWaitMs, this))
{
    _follower = new ReceivedVersionFollower(
        {.provider = [this]() -> NoteItemProvider * { return _listening ? _provider.get() : nullptr; },
         .hasUnsavedChange = [this] { return isCache() || isLabelEditing(); },
         .isLoading = [this] { return _loading; },
         .showStored = [this] { return showStoredVersion(); }},
        this);
    // The side pane stays shut until a link set is chosen.
    _split->isClosed = true;
    // Serialising a large map costs far more than a keystroke may: the step waits for a pause,
    // or runs during a long unbroken run so a killed app loses little.
    connect(_changeTimer, &EditPauseTimer::due, this,
            [this] { content::startDetached(contentChanged(), QStringLiteral("缓存笔记失败")); });
}

ZoltMindContentController::~ZoltMindContentController()
{
    if (_listening)
        EditServiceImpl::getInstance(_provider->spaceId()).removeListener(this);
    Q_EMIT mapAboutToChange();
}

TagPopupController &ZoltMindContentController::tagPopupController()
{
    if (!_tagPopup) {
        _tagPopup = new TagPopupController(TagPopupController::kNoteType, {}, this);
        connect(_tagPopup, &TagPopupController::ownerUpdateRequested, this, &ZoltMindContentController::updateView);
    }
    return *_tagPopup;
}

ZoltWebAssetsFileManager &ZoltMindContentController::assets()
{
    if (!_assets)
        _assets = std::make_unique<ZoltWebAssetsFileManager>(_provider->spaceId());
    return *_assets;
}

void ZoltMindContentController::onInit()
{
    _titleText = noteTitle();
    content::startDetached(refresh(), QStringLiteral("加载笔记失败"));
    if (_listening)
        return;
    _listening = true;
    // A reload asked for by a writer goes the follower's way: a label being typed or a
    // change not yet saved is never read over, and what it replaces is kept.
    QPointer<ReceivedVersionFollower> follower(_follower);
    listenForNoteReload(_provider->spaceId(), this, [follower]() -> QCoro::Task<void> {
        if (follower)
            content::startDetached(follower->follow(), QStringLiteral("加载笔记失败"));
        co_return;
    });
    _follower->listen();
}

QCoro::Task<void> ZoltMindContentController::followReceivedVersion()
{
    co_await _follower->follow();
}

QCoro::Task<bool> ZoltMindContentController::showStoredVersion()
{
    QPointer<ZoltMindContentController> self(this);
    const auto selected = _map && _map->selectState().selectNode() ? _map->selectState().selectNode()->info->uuid
                                                                   : std::optional<QString>();
    const quint64 editsBefore = _edits;
    co_await refresh();
    if (!self)
        co_return false;
    // A change made while the new version was read, or a label being typed, kept the map.
    if (_edits != editsBefore || isCache())
        co_return true;
    if (_map && selected) {
        if (const auto node = _map->getNodeByUuid(*selected))
            _map->selectState().setSelectNode(node);
    }
    co_return false;
}

QCoro::Task<void> ZoltMindContentController::refresh()
{
    QPointer<ZoltMindContentController> self(this);
    co_await flushPendingChange();
    if (!self)
        co_return;
    const quint64 editsBefore = _edits;
    const auto error = co_await fetchNoteContent(*_provider, kUnreadable, QStringLiteral("[思维导图]"));
    if (!self)
        co_return;
    if (error) {
        // The cache entry stays as it is, so no change is thrown away.
        _loadError = *error;
        Q_EMIT updateView();
        co_return;
    }
    tagPopupController().setSelectTags(_provider->infoTags().value_or(QString()));
    Q_EMIT tagPopupController().updateView();
    // A node label being typed keeps its field and its keys, and a change made while the
    // record was read stays: the map stays, and what it holds goes over the record just read.
    if (_map && (isLabelEditing() || _edits != editsBefore)) {
        co_await contentChanged();
        co_return;
    }
    co_await initMindMapEditor();
}

std::unique_ptr<DMindMapController> ZoltMindContentController::createMapController(const QString &rootDir,
                                                                                   bool richClipboard)
{
    mindmap::MindMapOptions options;
    if (richClipboard) {
        ZoltWebAssetsFileManager *files = &assets();
        mindmap::setRichClipboard(
            options, editor::CopyService::instance(), *files,
            [files](QByteArray bytes) { return files->writeImage(std::move(bytes)); }, _clipboard);
    }
    if (_clipboard) {
        editor::EditorClipboard *board = _clipboard;
        options.readClipboardText = [board] { return board->text().value_or(QString()); };
        options.writeClipboardText = [board](const QString &text) { board->writeText(text); };
    }
    // Pictures another device made are fetched as a note's are, and painted once they are in.
    options.readImage = [pictures = picturesIn(rootDir)](const QString &id) { return pictures->read(id); };
    QPointer<ZoltMindContentController> self(this);
    return std::make_unique<DMindMapController>(
        rootDir,
        [self] {
        if (self)
            self->startContentChanged();
        },
        std::move(options));
}

std::shared_ptr<MindMapPictures> ZoltMindContentController::picturesIn(const QString &rootDir)
{
    if (!_pictures || _pictures->rootDir() != rootDir) {
        _pictures = std::make_shared<MindMapPictures>(_provider->spaceId(), rootDir);
        connect(_pictures.get(), &MindMapPictures::pictureArrived, this, [this](const QString &id) {
            for (mindmap::MindMapController *map :
                 {static_cast<mindmap::MindMapController *>(_map.get()), _exportMap.get()}) {
                if (!map)
                    continue;
                map->forgetImage(id);
                map->notifyListeners();
            }
        });
    }
    return _pictures;
}

QCoro::Task<void> ZoltMindContentController::initMindMapEditor()
{
    QPointer<ZoltMindContentController> self(this);
    const auto stored = noteContent();
    _titleText = noteTitle();
    const QString rootDir = co_await assets().getRootDir();
    if (!self)
        co_return;
    std::unique_ptr<DMindMapController> built;
    mindmap::MindDocument document;
    const bool isNew = !stored || stored->isEmpty();
    try {
        if (isNew) {
            // A new map: one root named after the note, or "思维导图" as its card in the list
            // shows it, never an empty box; nothing is written until the first change.
            built = createMapController(rootDir, false);
            auto root = std::make_shared<mindmap::MindNodeInfo>();
            root->uuid = mindmap::newTimeUuid();
            const QString title = noteTitle();
            root->content = title.isEmpty() ? kNewRootText : title;
            document.primaryRootId = root->uuid;
            document.nodes.push_back(root);
        } else {
            const base::Json json = base::parseJson(*stored);
            if (!json.is_object())
                throw std::runtime_error("不是 JSON 对象");
            built = createMapController(rootDir, true);
            document = mindmap::MindDocument::fromJson(json);
        }
        document.noteId = noteId();
        _loadError.clear();
    } catch (const std::exception &e) {
        _loadError = kUnreadable + base::errorMessage(e);
        qWarning().noquote() << "[思维导图]" << _loadError;
        _loading = false;
        Q_EMIT updateView();
        _follower->loadFinished();
        co_return;
    }
    Q_EMIT mapAboutToChange();
    _exportMap.reset();
    _map = std::move(built);
    _map->setContent(std::move(document), &ConfigMindMapStateHolder::instance(), true);
    // A new map takes keys at once: Tab adds the first child without a click on the root.
    if (isNew)
        _map->selectState().setSelectNode(_map->root());
    _loading = false;
    Q_EMIT updateView();
    _follower->loadFinished();
}

bool ZoltMindContentController::isLabelEditing() const
{
    return _map && _map->selectState().selectNode() && _map->selectState().selectNode()->isEditing;
}

void ZoltMindContentController::startContentChanged()
{
    ++_edits;
    const bool first = !_changePending;
    _changePending = true;
    _changeTimer->touch();
    if (first)
        Q_EMIT updateView();
}

QCoro::Task<void> ZoltMindContentController::flushPendingChange()
{
    if (_changePending)
        co_await contentChanged();
}

QString ZoltMindContentController::textOutline(mindmap::MindMapController &map)
{
    QString out;
    for (const auto &root : map.roots())
        outlineOf(root, 0, out);
    return out;
}

QCoro::Task<void> ZoltMindContentController::contentChanged()
{
    QPointer<ZoltMindContentController> self(this);
    _changePending = false;
    _changeTimer->stop();
    if (!_provider->hasContent() || !_map || isDeleted()) {
        Q_EMIT updateView();
        co_return;
    }
    const QString json = base::jsonToString(compactMapJson(_map->getContent().toJson()));
    const auto rootText = _map->root()->info->content;
    auto *note = dynamic_cast<ZoltNoteProvider *>(_provider.get());
    if (note && note->content)
        note->content->title = rootText;
    _provider->setStoredContent(json);
    _provider->setTextContent(textOutline(*_map));
    // The note cards draw their map preview from this.
    _provider->setPreviewContent(json);
    const QString tags = tagPopupController().selectTags.join(QLatin1Char(','));
    if (tags != _provider->infoTags().value_or(QString()))
        content::startDetached(_provider->setNoteTags(tags), QStringLiteral("保存标签失败"));
    // An emptied root keeps the old title on the tab and in the field.
    if (rootText && !rootText->isEmpty() && *rootText != _provider->infoTitle()) {
        _titleText = *rootText;
        co_await _provider->updateTitle(*rootText);
        if (!self)
            co_return;
        Q_EMIT titleUpdated();
    } else {
        co_await _provider->saveCache();
    }
    if (self)
        Q_EMIT updateView();
}

QCoro::Task<void> ZoltMindContentController::saveNote()
{
    return save(SaveCause::person);
}

QCoro::Task<void> ZoltMindContentController::storePendingEdit()
{
    return save(SaveCause::automatic);
}

QCoro::Task<void> ZoltMindContentController::save(SaveCause cause)
{
    QPointer<ZoltMindContentController> self(this);
    co_await flushPendingChange();
    if (!self)
        co_return;
    co_await _provider->saveNote(cause);
    if (self)
        Q_EMIT updateView();
}

void ZoltMindContentController::jumpToSearchItem(const SearchItem &item)
{
    // The hits of this system point at lines of rich text: a map stays where it is.
    _searchItem = item;
}

QCoro::Task<void> ZoltMindContentController::createTaskFromContent(QWidget *context)
{
    QPointer<QWidget> guard = mountedContext(context);
    QPointer<ZoltMindContentController> self(this);
    try {
        const auto task = co_await createTaskFromMindMap(*_provider, _map.get());
        if (self && task && guard)
            NoteTaskDialog::show(guard, *task);
    } catch (const std::exception &e) {
        toast(guard, kTaskFailed + base::errorMessage(e));
    }
}

QCoro::Task<void> ZoltMindContentController::convertToRichText(QWidget *context)
{
    QPointer<QWidget> guard = mountedContext(context);
    QPointer<ZoltMindContentController> self(this);
    co_await flushPendingChange();
    if (!self)
        co_return;
    const auto source = noteContent();
    if (!source || source->isEmpty()) {
        toast(guard, kConvertEmpty);
        co_return;
    }
    const auto answer = co_await DesktopConfirmDialog::show(guard, kConvertTitle, kConvertQuestion,
                                                            QStringLiteral("转换"));
    if (!self || answer != true)
        co_return;
    try {
        const auto rich = co_await NoteTypeConverter::mindMapToRichText(*source, _provider->spaceId());
        if (!self)
            co_return;
        if (!rich || rich->isEmpty()) {
            toast(guard, kConvertNothing);
            co_return;
        }
        co_await _provider->setNoteTypeAndContent(NoteTypes::kRichText, *rich);
        if (!self)
            co_return;
        toast(guard, kConverted);
        Q_EMIT noteTypeChanged();
    } catch (const std::exception &e) {
        toast(guard, kConvertFailed + base::errorMessage(e));
    }
}

QString ZoltMindContentController::exportName() const
{
    // The title alone could be empty (a hidden ".png") or name a path.
    return NoteTypes::exportFileName(noteTitle(), QStringLiteral("png"), QDateTime::currentDateTime());
}

QCoro::Task<void> ZoltMindContentController::exportAsPng(QWidget *context)
{
    QPointer<QWidget> guard = mountedContext(context);
    QPointer<ZoltMindContentController> self(this);
    co_await flushPendingChange();
    if (!self)
        co_return;
    try {
        mindmap::MindMapController *map = _map.get();
        if (!map) {
            if (!_exportMap) {
                const QString rootDir = co_await assets().getRootDir();
                if (!self)
                    co_return;
                _exportMap = createMapController(rootDir, false);
                mindmap::MindDocument document;
                const auto stored = noteContent();
                if (stored && !stored->isEmpty()) {
                    document = mindmap::MindDocument::fromJson(base::parseJson(*stored));
                } else {
                    auto root = std::make_shared<mindmap::MindNodeInfo>();
                    root->uuid = mindmap::newTimeUuid();
                    root->content = noteTitle().isEmpty() ? kNewRootText : noteTitle();
                    document.nodes.push_back(root);
                }
                document.noteId = noteId();
                _exportMap->setContent(std::move(document), &ConfigMindMapStateHolder::instance(), true);
            }
            map = _exportMap.get();
        }
        QByteArray png;
        QString notice;
        const double ratio = guard ? guard->devicePixelRatioF() : qGuiApp->devicePixelRatio();
        mindmap::exportMindPng(
            *map, ratio, [&png](const QByteArray &bytes) { png = bytes; },
            [&notice](const QString &text) { notice = text; });
        if (!notice.isEmpty())
            toast(guard, notice);
        if (png.isEmpty())
            throw std::runtime_error("未能生成图片");
        const auto path = co_await FileDialogService::saveFile(
            guard, QStringLiteral("导出图片"), exportName(),
            FileFilter{QStringLiteral("PNG 图片"), {QStringLiteral("png")}});
        if (!path)
            co_return;
        QFile file(*path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(png) != png.size())
            throw std::runtime_error(file.errorString().toStdString());
        file.close();
        toast(guard, kExported + *path);
    } catch (const std::exception &e) {
        qWarning().noquote() << "导出PNG失败:" << base::errorMessage(e);
        toast(guard, kExportFailed + base::errorMessage(e));
    }
}

void ZoltMindContentController::updateTags()
{
    if (isDeleted())
        return;
    content::startDetached(_provider->setNoteTags(tagPopupController().selectTags.join(QLatin1Char(','))),
                           QStringLiteral("保存标签失败"));
    Q_EMIT titleUpdated();
    Q_EMIT updateView();
}

ZoltLinkSetDetailController *ZoltMindContentController::linkSetDetailController() const
{
    return _linkSetDetail;
}

void ZoltMindContentController::selectZoltLink(const QString &uuid)
{
    _linkSetUuid = uuid;
    // The pane's view adopts the controller; until then it is this one's.
    _linkSetDetail = new ZoltLinkSetDetailController(uuid, this);
    _split->showPrimary();
    Q_EMIT updateView();
}

QCoro::Task<void> ZoltMindContentController::onDispose()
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
    co_await flushPendingChange();
    co_await _provider->saveNote(SaveCause::automatic);
}

QWidget *ZoltMindContentController::mountedContext(QWidget *given) const
{
    return given ? given : _context.data();
}

void ZoltMindContentController::toast(QWidget *context, const QString &text) const
{
    toastIfShown(context, text);
}

void ZoltMindContentController::takeTitle(const QString &title)
{
    if (_titleText == title)
        return;
    _titleText = title;
    Q_EMIT updateView();
}

void ZoltMindContentController::takeTags(const QString &tags)
{
    const QStringList shown = tagPopupController().selectTags;
    tagPopupController().setSelectTags(tags);
    if (tagPopupController().selectTags != shown)
        Q_EMIT updateView();
}

} // namespace tavrio
