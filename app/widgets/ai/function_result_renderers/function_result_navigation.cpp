/*
 * Turns a result's open action into a NavigationHelper call and reports a thrown std::exception as
 * a toast. open() picks the route by target and awaits it; each route catches its own exceptions,
 * so a caller that drops the returned task still gets the report on screen. The routes watch the
 * context widget through a QPointer, because it may be destroyed before a failure is known.
 */
#include "app/widgets/ai/function_result_renderers/function_result_navigation.h"

#include "app/service/nav/navigation_helper.h"
#include "app/widgets/app/toast.h"

#include <QPointer>
#include <QWidget>

#include <exception>

namespace tavrio {

namespace {

// A destroyed context leaves the pointer null, and the failure then goes unshown.
void toastFailure(const QPointer<QWidget> &context, const QString &prefix, const std::exception &error)
{
    if (context)
        Toast::show(context, prefix + QString::fromUtf8(error.what()));
}

// ResultOpenAction marks a missing subId by an empty string, the routes by nullopt; "7" passes
// through as "7".
std::optional<QString> nonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

QCoro::Task<void> FunctionResultNavigation::openNote(QWidget *context, QString noteId)
{
    QPointer<QWidget> guard(context);
    try {
        NavigationHelper::navigateToNoteDetail(context, noteId);
    } catch (const std::exception &error) {
        toastFailure(guard, QStringLiteral("打开笔记失败: "), error);
    }
    // Nothing is awaited here, so this co_return is what makes the function a coroutine that can
    // return a Task.
    co_return;
}

QCoro::Task<void> FunctionResultNavigation::openTask(QWidget *context, QString taskId,
                                                     std::optional<QString> taskItemId)
{
    QPointer<QWidget> guard(context);
    try {
        NavigationHelper::navigateToTaskDetail(context, taskId, false, std::nullopt, taskItemId);
    } catch (const std::exception &error) {
        toastFailure(guard, QStringLiteral("打开任务失败: "), error);
    }
    co_return;
}

QCoro::Task<void> FunctionResultNavigation::openDocument(QWidget *context, QString docGroupId,
                                                         std::optional<QString> docNodeId)
{
    QPointer<QWidget> guard(context);
    try {
        // Awaited inside the try, so a failure after a suspension is caught too. The ids are value
        // parameters, which keeps them alive in the coroutine frame meanwhile.
        co_await NavigationHelper::navigateToDocGroup(context, docGroupId, docNodeId);
    } catch (const std::exception &error) {
        toastFailure(guard, QStringLiteral("打开文档失败: "), error);
    }
}

QCoro::Task<void> FunctionResultNavigation::openRepository(QWidget *context, QString docRepoId)
{
    QPointer<QWidget> guard(context);
    try {
        co_await NavigationHelper::navigateToDocRepo(context, docRepoId);
    } catch (const std::exception &error) {
        toastFailure(guard, QStringLiteral("打开文档失败: "), error);
    }
}

// Takes the action by value, so its ids live in this frame until the awaited route ends.
QCoro::Task<void> FunctionResultNavigation::open(QWidget *context, ResultOpenAction action)
{
    switch (action.target) {
    case ResultOpenAction::Target::Note: co_await openNote(context, action.id); break;
    case ResultOpenAction::Target::Task: co_await openTask(context, action.id, nonEmpty(action.subId)); break;
    case ResultOpenAction::Target::DocumentGroup:
        co_await openDocument(context, action.id, nonEmpty(action.subId));
        break;
    case ResultOpenAction::Target::DocumentRepository: co_await openRepository(context, action.id); break;
    }
}

} // namespace tavrio
