/*
 * Loads the target of a link and tells the view when the outcome is known. onInitState() starts
 * loadOriginalContent(), which fills at most one of the three records by link type, marks the load
 * as done and calls updateView(). lookupTask() is a separate query that leaves the stored records
 * alone and reports failure through toastRequested.
 */
#include "app/view/desktop/search/link_card/zolt_link_card_controller.h"

#include "app/service/doc/doc_service.h"
#include "app/service/note/note_service.h"
#include "app/service/task/task_service.h"
#include "base/error.h"

#include <QDebug>
#include <QPointer>

namespace tavrio {

namespace {

// A record flagged as deleted counts as absent, so callers have one condition to test.
template <typename T>
std::optional<T> liveTarget(std::optional<T> record)
{
    if (record && record->deleted)
        return std::nullopt;
    return record;
}

} // namespace

ZoltLinkCardController::ZoltLinkCardController(cloud_client::ZoltLink l, QObject *parent)
    : ui_kit::MvcContextController(parent), link(std::move(l))
{
}

// Without a target the load returns early and _loaded stays false, so that case is tested apart.
bool ZoltLinkCardController::missing() const
{
    return (_loaded || !link.targetUuid) && !_note && !_docContent && !_task;
}

void ZoltLinkCardController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    ui_kit::MvcContextController::onInitState(context, state);
    [](QPointer<ZoltLinkCardController> self) -> QCoro::Task<void> {
        if (self)
            co_await self->loadOriginalContent();
    }(this);
}

void ZoltLinkCardController::onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old)
{
    ui_kit::MvcContextController::onDidUpdateWidget(context, old);
    if (auto *previous = qobject_cast<ZoltLinkCardController *>(old)) {
        _note = previous->_note;
        _docContent = previous->_docContent;
        _task = previous->_task;
        // With _loaded taken over as true, a later loadOriginalContent() returns at once instead
        // of querying again.
        _loaded = previous->_loaded;
        _loading = previous->_loading;
    }
}

QCoro::Task<void> ZoltLinkCardController::loadOriginalContent()
{
    if (_loaded || _loading || !link.targetUuid)
        co_return;
    // The controller can be destroyed during a co_await below, so its members are touched
    // afterwards just when self still holds; target is a local copy for the same reason.
    QPointer<ZoltLinkCardController> self(this);
    _loading = true;
    const QString target = *link.targetUuid;
    const QString kind = type();
    try {
        if (kind == QLatin1String("note")) {
            auto found = liveTarget(co_await NoteService::forSpace().queryNoteByUuid(target));
            if (self)
                _note = std::move(found);
        } else if (kind == QLatin1String("doc")) {
            // Deleting a node leaves its content row: a content without its live node is gone too.
            auto found = liveTarget(co_await DocService::forSpace().queryNodeContent(target));
            if (found && !co_await DocService::forSpace().queryNode(target))
                found.reset();
            if (self)
                _docContent = std::move(found);
        } else if (kind == QLatin1String("task")) {
            auto found = liveTarget(co_await TaskService::forSpace().queryTask(target));
            if (self)
                _task = std::move(found);
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "加载链接内容失败: " + target + ", 错误: " + base::errorMessage(e);
        if (self) {
            // A failure ends as loaded with nothing stored, which missing() reports and the view
            // shows as an error card; this controller does not try again.
            _note.reset();
            _docContent.reset();
            _task.reset();
        }
    }
    if (!self)
        co_return;
    // Both flags are set before updateView(), since the view reads them to choose what to show.
    _loading = false;
    _loaded = true;
    updateView();
}

QCoro::Task<std::optional<cloud_client::ZoltTask>> ZoltLinkCardController::lookupTask()
{
    if (!link.targetUuid)
        co_return std::nullopt;
    QPointer<ZoltLinkCardController> self(this);
    std::optional<cloud_client::ZoltTask> task;
    try {
        task = liveTarget(co_await TaskService::forSpace().queryTask(*link.targetUuid));
    } catch (const std::exception &e) {
        if (self)
            Q_EMIT toastRequested(kTaskLoadFailed + base::errorMessage(e));
        co_return std::nullopt;
    }
    // Reached when the query worked but gave no live task; an exception has its own toast above
    // and returns there.
    if (!task && self)
        Q_EMIT toastRequested(kTaskMissing);
    co_return task;
}

} // namespace tavrio
