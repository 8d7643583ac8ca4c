/*
 * Loads one topic with its items through the agent's proxy, keeps them as a local copy and writes
 * edits back. onInitState() starts _loadData(), which fills _topic, _items and the two edit texts.
 * The status changes, deleteTask() and save() send their request first and touch the local topic
 * or items only after it succeeded; addTask() reads everything again instead, and deleteTopic()
 * hands over to work_pages::deleteAndLeave(). Coroutines that use members after a suspension hold
 * a QPointer to the controller and test it first, as the controller may be destroyed while a
 * request runs.
 */
#include "app/view/mobile/ai/todo_detail/todo_detail_page_controller.h"

#include "app/service/content/content_support.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/record_list.h"
#include "app/view/mobile/ai/todo_detail/work_page_parts.h"
#include "app/widgets/app/toast.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include "base/console.h"
#include "base/error.h"

#include <algorithm>

namespace tavrio {

namespace {
const QString kTag = QStringLiteral("[TodoDetail] ");
}

TodoDetailPageController::TodoDetailPageController(agent::CachedAgentProxy *agentProxy, QString employeeId,
                                                   QString topicId, QObject *parent)
    : MvcContextController(parent), _agentProxy(agentProxy), _employeeId(std::move(employeeId)),
      _topicId(std::move(topicId))
{
    // Set before any load has run, so the state reads as loading rather than as a page without a
    // topic.
    setLoading(true);
}

TodoDetailPageController::~TodoDetailPageController() = default;

int TodoDetailPageController::completedCount() const
{
    return int(std::count_if(_items.begin(), _items.end(),
                             [](const TodoItemData &i) { return i.status == QLatin1String("completed"); }));
}

double TodoDetailPageController::progress() const
{
    // The empty check avoids 0 / 0; with items, 3 completed out of 4 give 0.75.
    return _items.isEmpty() ? 0.0 : double(completedCount()) / _items.size();
}

bool TodoDetailPageController::hasChanges() const
{
    // False until a topic is loaded, so save() sends nothing while there is no topic to compare
    // with.
    return _topic && (_titleText != _topic->title || _descriptionText != _topic->description);
}

void TodoDetailPageController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcContextController::onInitState(context, state);
    // A QCoro task starts at once, so _loadData() already runs inside this call up to its first
    // suspension; the base class gets the context and state before that.
    content::startDetached(_loadData(), kTag + QStringLiteral("load"));
}

void TodoDetailPageController::onDispose()
{
    _titleText.clear();
    _descriptionText.clear();
    MvcContextController::onDispose();
}

agent::CachedAgentProxy &TodoDetailPageController::_proxy() const
{
    // Throws instead of returning null: callers need no null test, but have to call it inside
    // their try block.
    if (!_agentProxy)
        throw base::Error(QStringLiteral("Agent 未初始化"));
    return *_agentProxy;
}

void TodoDetailPageController::_toast(const QString &text) const
{
    Toast::show(context(), text);
}

QCoro::Task<void> TodoDetailPageController::_loadData()
{
    QPointer<TodoDetailPageController> self(this);
    setLoading(true);
    updateView();
    try {
        agent::CachedAgentProxy &proxy = _proxy();
        // All three asked at once, joined in this order.
        auto current = proxy.getCurrentTopics();
        auto pending = proxy.getPendingTopics();
        auto completed = proxy.getCompletedTopics();
        // The order matters for a topic present in two lists: findById() returns the first match,
        // so current wins over pending and pending over completed.
        QList<base::Json> maps = co_await current;
        maps << co_await pending;
        maps << co_await completed;
        // The awaits above store into locals only; members are used from here on, so the
        // controller must still exist.
        if (!self)
            co_return;
        const std::optional<base::Json> found = work_pages::findById(maps, _topicId);
        if (!found) {
            _toast(kNotFound);
        } else {
            _topic = TodoTopicData::fromMap(*found);
            // Both edit texts start equal to the stored topic, which makes hasChanges() false
            // right after a load.
            _titleText = _topic->title;
            _descriptionText = _topic->description;
            QList<base::Json> itemMaps;
            // A failure here is only logged: the topic is still shown, with an empty item list,
            // because itemMaps stays empty. Without this inner try it would count as a failed load
            // of the whole page.
            try {
                // The proxy is fetched anew rather than reused from above, as the agent may have
                // gone away during the earlier awaits.
                itemMaps = co_await _proxy().getTaskItemsByTopic(_topicId);
            } catch (const std::exception &e) {
                base::printLine(kTag + QStringLiteral("任务项加载失败: ") + base::errorMessage(e));
            }
            if (!self)
                co_return;
            _items = recordsFromMaps<TodoItemData>(itemMaps, QStringLiteral("Todo 任务项"));
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        base::printLine(kTag + QStringLiteral("加载失败: ") + base::errorMessage(e));
        _toast(kLoadFailed);
    }
    setLoading(false);
    updateView();
}

void TodoDetailPageController::toggleExpand(const QString &itemId)
{
    // QSet::remove() returns false when the id was not in the set, so one lookup decides between
    // collapsing and expanding.
    if (!_expanded.remove(itemId))
        _expanded.insert(itemId);
    updateView();
}

// Item and status are taken by value: the coroutine frame then owns them, while references could
// dangle once the caller has returned and the request is still running.
QCoro::Task<void> TodoDetailPageController::toggleTaskStatus(TodoItemData item, QString status)
{
    QPointer<TodoDetailPageController> self(this);
    try {
        co_await _proxy().updateTaskItemStatus(item.id, status);
        if (!self)
            co_return;
        // The row is looked up by id after the await, since a reload or deletion may have changed
        // _items meanwhile; if it is gone, nothing is changed.
        const auto it = std::find_if(_items.begin(), _items.end(),
                                     [&](const TodoItemData &i) { return i.id == item.id; });
        if (it != _items.end())
            it->status = status;
        updateView();
    } catch (const std::exception &e) {
        if (self)
            _toast(kStatusFailed);
    }
}

QCoro::Task<void> TodoDetailPageController::deleteTask(TodoItemData item)
{
    QPointer<TodoDetailPageController> self(this);
    try {
        co_await _proxy().deleteTaskItem(item.id);
        if (!self)
            co_return;
        // Removed only once the request succeeded, so a failed deletion leaves the row in place.
        _items.removeIf([&](const TodoItemData &i) { return i.id == item.id; });
        updateView();
    } catch (const std::exception &) {
        if (self)
            _toast(kDeleteFailed);
    }
}

QCoro::Task<void> TodoDetailPageController::addTask(QString title, QString content)
{
    QPointer<TodoDetailPageController> self(this);
    bool added = false;
    try {
        co_await _proxy().addTaskItem(_topicId, title, content);
        added = true;
    } catch (const std::exception &e) {
        if (self) {
            base::printLine(kTag + QStringLiteral("添加失败: ") + base::errorMessage(e));
            _toast(kAddFailed);
        }
    }
    // The new item is not appended locally; the topic and its items are read again. This stands
    // outside the try, so the add-failure toast speaks for the add request alone.
    if (self && added)
        co_await _loadData();
}

QCoro::Task<void> TodoDetailPageController::toggleTopicStatus(QString status)
{
    if (!_topic)
        co_return;
    QPointer<TodoDetailPageController> self(this);
    try {
        co_await _proxy().updateTopicStatus(_topicId, status);
        if (!self || !_topic)
            co_return;
        // Only the topic's own status is replaced; the statuses in _items stay as they are, and so
        // does progress().
        _topic = _topic->copyWith(std::nullopt, std::nullopt, status);
        updateView();
    } catch (const std::exception &) {
        if (self)
            _toast(kStatusFailed);
    }
}

QCoro::Task<void> TodoDetailPageController::deleteTopic()
{
    // The request captures copies instead of `this`, so it can finish even if the controller is
    // destroyed while the deletion runs.
    QPointer<agent::CachedAgentProxy> proxy = _agentProxy;
    const QString id = _topicId;
    co_await work_pages::deleteAndLeave(context(), [proxy, id]() -> QCoro::Task<void> {
        if (!proxy)
            throw base::Error(QStringLiteral("Agent 未初始化"));
        co_await proxy->deleteTopic(id);
    });
}

void TodoDetailPageController::enterEditMode()
{
    _isEditing = true;
    updateView();
}

void TodoDetailPageController::cancelEdit()
{
    // Typed texts are dropped in favour of the stored ones; without a topic there is nothing to
    // restore and only the mode ends.
    if (_topic) {
        _titleText = _topic->title;
        _descriptionText = _topic->description;
    }
    _isEditing = false;
    updateView();
}

QCoro::Task<void> TodoDetailPageController::save()
{
    // Unchanged texts end edit mode without a request and without the saved toast.
    if (!hasChanges()) {
        _isEditing = false;
        updateView();
        co_return;
    }
    QPointer<TodoDetailPageController> self(this);
    _isSaving = true;
    updateView();
    // Copied before the suspension, because the setters can change the members while the request
    // runs; the texts that were sent are the ones that go into _topic.
    const QString title = _titleText;
    const QString description = _descriptionText;
    try {
        // A refusal keeps edit mode and the typed texts, so nothing the agent
        // did not store is shown as saved.
        co_await _proxy().updateTopicContent(_topicId, title, description);
        if (!self)
            co_return;
        if (_topic)
            _topic = _topic->copyWith(title, description);
        _isEditing = false;
        _toast(kSaved);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        base::printLine(kTag + QStringLiteral("保存失败: ") + base::errorMessage(e));
        _toast(kSaveFailed);
    }
    // Reached after success and after failure alike, so the saving state never outlasts the
    // request while the controller lives.
    _isSaving = false;
    updateView();
}

} // namespace tavrio
