/*
 * Connects the note of the selected task item to the document that holds its editor, the task
 * service that stores it and the outline that lists its blocks. Picking an item records the id,
 * tells the view and starts a load; the document gets its text through a callback into the
 * service. Saving takes the opposite way, and a successful store is then announced to the edit
 * service.
 */
#include "app/view/desktop/task/detail/notes/task_node_note_controller.h"

#include "app/service/content/content_support.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/sync/data_change_hub.h"
#include "app/service/task/task_service.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/note/outline_controller.h"
#include "app/view/desktop/task/detail/notes/task_note_document.h"
#include "ui_kit/utils/split_layout/split_layout_controller.h"

#include <QPointer>

namespace tavrio {

// Members are initialised in the order of their declaration, and _taskService and _document both
// need _spaceId, so it has to stay declared ahead of them.
TaskNodeNoteController::TaskNodeNoteController(QObject *parent)
    : QObject(parent), _spaceId(SpaceUtil::getCurrentSpaceId()), _taskService(&TaskService::forSpace(_spaceId)),
      _document(new TaskNoteDocument(kCachePrefix, QMarginsF(16, 16, 32, 32), _spaceId, this)),
      _split(new ui_kit::SplitLayoutController(this)), _outline(new OutlineController(this))
{
    _split->position = ui_kit::PrimaryPosition::right;
    _split->defaultSize = kOutlineWidth;
    _split->isClosed = true;
    // The outline lets go of the old editor before it is replaced and gets the new one on the
    // installed signal below; between the two it has none.
    connect(_document, &TaskNoteDocument::editorAboutToChange, this, [this] { _outline->setEditController(nullptr); });
    connect(_document, &TaskNoteDocument::changed, this, &TaskNodeNoteController::updateView);
    connect(_document, &TaskNoteDocument::toastRequested, this, &TaskNodeNoteController::toastRequested);
    // The surface took the editor when it was installed; the outline reads its blocks.
    connect(_document, &TaskNoteDocument::installed, this, [this] { _outline->setEditController(editController()); });
    // Received rows name the note's entry, not the item: the open note reads its own row.
    connect(&DataChangeHub::instance(), &DataChangeHub::dataChanged, this, [this](const DataKindChange &change) {
        // An empty owner id means there is no open note to follow.
        if (change.kind == ZoltbakDataType::taskNodeNote && !_document->ownerId().isEmpty())
            content::startDetached(_document->follow(), QStringLiteral("[TaskNodeNote] follow"));
    });
}

TaskNodeNoteController::~TaskNodeNoteController()
{
    // The child objects are deleted later, in the QObject destructor, so the outline drops the
    // editor while the document still exists.
    _outline->setEditController(nullptr);
}

editor::YsEditController *TaskNodeNoteController::editController() const
{
    return _document->editController();
}

bool TaskNodeNoteController::unsaved() const
{
    return _document->unsaved();
}

void TaskNodeNoteController::openTaskNode(const cloud_client::ZoltTaskNode &node, quint64 generation)
{
    if (generation < _generation)
        return;
    _generation = generation;
    setTaskNodeId(node.uuid.toString());
}

void TaskNodeNoteController::setTaskNodeId(const QString &uuid)
{
    _taskNodeId = uuid;
    // Sent before the load starts, so the view can leave its placeholder at once instead of
    // waiting for the store.
    Q_EMIT updateView();
    content::startDetached(fetchNote(), QStringLiteral("[TaskNodeNote] load"));
}

QCoro::Task<void> TaskNodeNoteController::fetchNote()
{
    if (!_taskNodeId)
        co_return;
    // Service and id are copied into the callback, and storedContent() is static, so the query
    // does not need this controller once it is running.
    const QString uuid = *_taskNodeId;
    TaskService *service = _taskService;
    co_await _document->load(uuid, [service, uuid] { return storedContent(service, uuid); });
}

QCoro::Task<QString> TaskNodeNoteController::storedContent(TaskService *service, QString uuid)
{
    const auto note = co_await service->queryTaskNodeNote(uuid);
    // A missing note and a note without content both read as empty text.
    co_return note ? note->content.value_or(QString()) : QString();
}

QCoro::Task<void> TaskNodeNoteController::saveNote()
{
    if (!_taskNodeId || !editController())
        co_return;
    QPointer<TaskNodeNoteController> self(this);
    // Taken from the document being saved, not from _taskNodeId: setTaskNodeId() changes that at
    // once, before the next note has loaded. Keeping a copy also makes the notice below name the
    // note that was stored, even if another item is opened during the save.
    const QString uuid = _document->ownerId();
    TaskService *service = _taskService;
    const bool stored = co_await _document->save(
        [service, uuid](QString json) { return storeNote(service, uuid, std::move(json)); });
    if (!self || !stored)
        co_return;
    co_await EditServiceImpl::getInstance(_spaceId).notifyTaskNodeNoteUpdated(uuid);
}

QCoro::Task<bool> TaskNodeNoteController::storeNote(TaskService *service, QString uuid, QString json)
{
    // A note is created on its first save and updated after that. The result is true only if the
    // service handed back the written entry.
    const auto existing = co_await service->queryTaskNodeNote(uuid);
    std::optional<TaskService::NoteEntry> written;
    if (existing)
        written = co_await service->updateTaskNodeNote(uuid, json);
    else
        written = co_await service->createTaskNodeNote(uuid, json);
    co_return written.has_value();
}

void TaskNodeNoteController::toggleOutline()
{
    _split->togglePrimary();
    Q_EMIT updateView();
}

} // namespace tavrio
