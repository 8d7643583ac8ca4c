/*
 * Keeps the issues of one task item in step with the store, along with the set of expanded ids and
 * an answer editor for each expanded issue in the list. The list is replaced in one place, a load
 * that carries a ticket, so that of several overlapping loads the newest wins. Adding, retitling
 * and deleting write through the task service and then load again, and change notices from the hub
 * lead to the same load in its quiet form. Coroutines check a guarded pointer to the controller
 * before they touch it after a wait.
 */
#include "app/view/desktop/task/detail/notes/task_node_issue_controller.h"

#include "app/service/content/content_support.h"
#include "app/service/sync/data_change_hub.h"
#include "app/service/task/task_service.h"
#include "app/view/desktop/task/detail/notes/task_issue_editor_controller.h"
#include "app/view/desktop/task/detail/notes/task_note_texts.h"
#include "base/clock.h"

#include <QPointer>
#include <QScopeGuard>

#include <algorithm>

namespace tavrio {

TaskNodeIssueController::TaskNodeIssueController(QObject *parent)
    : QObject(parent), _taskService(&TaskService::forSpace())
{
    // Issues added, retitled, answered or deleted elsewhere: another device, another page.
    connect(&DataChangeHub::instance(), &DataChangeHub::dataChanged, this, [this](const DataKindChange &change) {
        if (change.kind == ZoltbakDataType::taskNodeIssue && _taskNodeId)
            followStored();
    });
}

void TaskNodeIssueController::followStored()
{
    // A running load would be overtaken, and whoever awaits it would find the old list.
    if (_loading > 0) {
        // One flag stands for any number of notices: three changes during a load lead to one
        // further load, started when the last running load ends.
        _followAfterLoad = true;
        return;
    }
    content::startDetached(loadIssueList(true), QStringLiteral("[TaskNodeIssue] follow"));
}

TaskNodeIssueController::~TaskNodeIssueController() = default;

void TaskNodeIssueController::openTaskNode(const cloud_client::ZoltTaskNode &node, quint64 generation)
{
    // An equal generation passes: after 5, a 4 is dropped while 5 and 6 are taken.
    if (generation < _generation)
        return;
    _generation = generation;
    setTaskNodeId(node.uuid.toString());
}

void TaskNodeIssueController::setTaskNodeId(const QString &uuid)
{
    _taskNodeId = uuid;
    content::startDetached(fetchIssueList(), QStringLiteral("[TaskNodeIssue] load"));
}

void TaskNodeIssueController::setInputText(const QString &text)
{
    if (_inputText == text)
        return;
    _inputText = text;
    Q_EMIT inputTextChanged(text);
}

QCoro::Task<void> TaskNodeIssueController::fetchIssueList()
{
    return loadIssueList(false);
}

QCoro::Task<void> TaskNodeIssueController::loadIssueList(bool quietWhenSame)
{
    QPointer<TaskNodeIssueController> self(this);
    // If loads 7 and 8 overlap, load 7 finds _loads at 8 after its wait and leaves the list alone,
    // whichever query ends first.
    const quint64 ticket = ++_loads;
    ++_loading;
    // The guard runs on every way out, the overtaken load and an exception included, so the count
    // cannot stay above zero and hold back followStored() for good. With two loads running it goes
    // 2, 1, 0, and the follow-up starts at 0.
    const auto finished = qScopeGuard([self] {
        if (self && --self->_loading == 0 && std::exchange(self->_followAfterLoad, false))
            self->followStored();
    });
    QList<Issue> list;
    if (_taskNodeId)
        list = co_await _taskService->queryTaskIssue(*_taskNodeId);
    // A later load (another item) came first: its list stays.
    if (!self || ticket != _loads)
        co_return;
    // An issue without a create time counts as made now, so times 300, none, 100 sort as 100, 300,
    // none. One reading of the clock serves the whole sort, which keeps the comparison consistent;
    // equal times keep the order of the query.
    const qint64 now = base::Clock::current().nowMs();
    const auto timeOf = [now](const Issue &issue) { return issue.createTime ? issue.createTime->ms() : now; };
    std::stable_sort(list.begin(), list.end(),
                     [&timeOf](const Issue &a, const Issue &b) { return timeOf(a) < timeOf(b); });
    // The rows are rebuilt only when what they show changed: a rebuild takes the
    // focus from an answer being typed.
    const auto shown = [](const QList<Issue> &issues) {
        QStringList out;
        for (const auto &issue : issues)
            out << issue.uuid.toString() << issue.title.value_or(QString());
        return out;
    };
    // Must be compared before the move below. Only ids and titles count, in order, so a changed
    // answer alone is "same"; a missing title equals an empty one.
    const bool same = shown(list) == shown(_issues);
    _issues = std::move(list);
    // Runs even when the rows are the same, since this is how an open editor gets a changed
    // answer. It comes before the signal so that editorOf() already fits the new list.
    syncEditors();
    if (!quietWhenSame || !same)
        Q_EMIT updateView();
}

void TaskNodeIssueController::syncEditors()
{
    QSet<QString> wanted;
    for (const auto &issue : _issues) {
        const QString id = issue.uuid.toString();
        if (!_expanded.contains(id))
            continue;
        wanted.insert(id);
        if (auto *editor = _editors.value(id)) {
            editor->takeStored(issue);
            continue;
        }
        auto *editor = new TaskIssueEditorController(issue, this);
        connect(editor, &TaskIssueEditorController::toastRequested, this, &TaskNodeIssueController::toastRequested);
        _editors.insert(id, editor);
        content::startDetached(editor->fetchNote(), QStringLiteral("[TaskNodeIssue] answer"));
    }
    // Drops editors of issues that were collapsed or are not in this list. Their ids may stay in
    // _expanded, so returning to an item creates editors for its expanded issues again.
    for (auto it = _editors.begin(); it != _editors.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        // A collapsed row loads afresh next time; its cached copy stays in the store.
        it.value()->deleteLater();
        it = _editors.erase(it);
    }
}

void TaskNodeIssueController::toggleExpand(const Issue &issue)
{
    const QString id = issue.uuid.toString();
    // remove() is true when the id was present, which makes this a collapse; otherwise the issue
    // is expanded.
    if (!_expanded.remove(id))
        _expanded.insert(id);
    syncEditors();
    Q_EMIT updateView();
}

QCoro::Task<void> TaskNodeIssueController::addIssueText()
{
    const QString title = _inputText;
    if (title.isEmpty())
        co_return;
    QPointer<TaskNodeIssueController> self(this);
    Issue issue;
    issue.uuid = cloud_client::UuidValue::generate();
    issue.taskNodeId = _taskNodeId;
    issue.title = title;
    co_await _taskService->createTaskIssue(issue);
    if (!self)
        co_return;
    // The input is cleared only after the create call has returned. Focus is asked for last, once
    // the list has been read again.
    setInputText(QString());
    co_await fetchIssueList();
    if (self)
        Q_EMIT focusInputRequested();
}

// Queries the store instead of searching _issues, which may be out of date. When the id is not
// found, the user is told and the list is loaded again, so the stale row goes.
QCoro::Task<std::optional<TaskNodeIssueController::Issue>> TaskNodeIssueController::storedIssue(QString uuid)
{
    QPointer<TaskNodeIssueController> self(this);
    QList<Issue> stored;
    if (_taskNodeId)
        stored = co_await _taskService->queryTaskIssue(*_taskNodeId);
    if (!self)
        co_return std::nullopt;
    for (auto &issue : stored)
        if (issue.uuid.toString().compare(uuid, Qt::CaseInsensitive) == 0)
            co_return std::move(issue);
    Q_EMIT toastRequested(task_note_text::kIssueGone);
    co_await fetchIssueList();
    co_return std::nullopt;
}

QCoro::Task<void> TaskNodeIssueController::deleteTaskIssue(Issue issue)
{
    QPointer<TaskNodeIssueController> self(this);
    // The lookup comes first so that an issue already deleted elsewhere ends in the toast instead
    // of a second delete.
    if (!co_await storedIssue(issue.uuid.toString()) || !self)
        co_return;
    co_await _taskService->deleteTaskIssue(issue.uuid.toString());
    if (self)
        co_await fetchIssueList();
}

QCoro::Task<bool> TaskNodeIssueController::updateTitle(Issue issue, QString title)
{
    // "  Why?  " is stored as "Why?", and a title of spaces returns before the store is read.
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        co_return false;
    QPointer<TaskNodeIssueController> self(this);
    // The title goes onto the issue as stored now: an answer saved since the list
    // was read stays, and an issue deleted meanwhile stays deleted.
    auto stored = co_await storedIssue(issue.uuid.toString());
    if (!self || !stored)
        co_return false;
    stored->title = trimmed;
    co_await _taskService->updateTaskIssue(*stored);
    if (self)
        co_await fetchIssueList();
    // The write is done by now, so the result is true even if the controller went away meanwhile.
    co_return true;
}

} // namespace tavrio
