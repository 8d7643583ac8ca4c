/*
 * Turns a request for a destination into a route location with parameters and pushes the resulting
 * entry onto the shared history, which does the navigating. The private push() builds the entry
 * through createPageItem, and getRouteName derives its display name from the location. The
 * terminal list and the settings window go through functions installed at run time; without them
 * the first falls back to a route and the second only logs a warning. The document group lookup is
 * a coroutine that watches its caller while it waits, because the page may be gone when the answer
 * comes.
 */
#include "app/service/nav/navigation_helper.h"

#include "app/service/doc/doc_service_impl.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/utils/space_util.h"

#include <QDebug>
#include <QPointer>

#include <utility>

namespace tavrio {

namespace {

// Holds bare pointers, so the strings must outlive the rule; the tables here use literals.
// `fragment` is read as Latin-1 and `name` as UTF-8.
struct NameRule
{
    const char *fragment;
    const char *name;
};

// The first rule whose fragment the location contains names it; an empty
// fragment is the rule's fallback.
QString firstMatch(const QString &location, std::initializer_list<NameRule> rules)
{
    // List order is priority: "/task/detail/7/timer" is named by "/detail". An empty fragment ends
    // the search, so it has to stand last.
    for (const NameRule &rule : rules) {
        if (!*rule.fragment || location.contains(QLatin1String(rule.fragment)))
            return QString::fromUtf8(rule.name);
    }
    return {};
}

GlobalRouteHistoryService &history()
{
    return GlobalRouteHistoryService::instance();
}

} // namespace

// The order of the checks decides when a location fits several: "/mobile/task/detail/7" contains
// "/task" and is named 任务详情 before the "/mobile" branch is reached. Matching is by substring, so a
// new route that contains an earlier fragment takes that fragment's name unless its own check is
// placed above.
QString NavigationHelper::getRouteName(const QString &location)
{
    const QStringList segments = location.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.isEmpty())
        return QStringLiteral("首页");
    auto has = [&](const char *fragment) { return location.contains(QLatin1String(fragment)); };
    if (has("/note"))
        return firstMatch(location, {{"/detail", "笔记详情"}, {"/share", "分享笔记"}, {"/export", "导出笔记"}, {"", "笔记"}});
    if (has("/doc"))
        return firstMatch(location, {{"/search", "文档搜索"}, {"", "文档"}});
    if (has("/task"))
        return firstMatch(location, {{"/detail", "任务详情"}, {"/statistic", "任务统计"}, {"/timer", "计时器"},
                                     {"/progress", "任务进度"}, {"", "任务"}});
    if (has("/tags"))
        return firstMatch(location, {{"/manage", "标签管理"}, {"", "标签"}});
    if (has("/search"))
        return QStringLiteral("搜索");
    if (has("/user"))
        return firstMatch(location, {{"/info", "个人信息"}, {"/login", "登录"}, {"/sign", "注册"},
                                     {"/welcome", "欢迎"}, {"/forgotPassword", "忘记密码"},
                                     {"/resetPass", "重置密码"}, {"/editProfile", "编辑资料"}, {"", "用户"}});
    if (has("/settings"))
        return QStringLiteral("设置");
    if (has("/ai"))
        return firstMatch(location, {{"/skill-shop", "技能商店"}, {"/employee", "AI团队"}, {"", "AI"}});
    if (has("/space"))
        return firstMatch(location, {{"/create", "创建空间"}, {"/list", "空间列表"}, {"", "空间"}});
    // Reached only when none of the fragments above matched. The 7 characters of "/mobile" are cut
    // and the rest is named afresh: "/mobile/terms" becomes "/terms", which ends at the last
    // segment, "terms". Each round shortens the location, so the recursion ends.
    if (location.startsWith(QLatin1String("/mobile"))) {
        const QString rest = location.mid(7);
        return rest.isEmpty() ? QStringLiteral("首页") : getRouteName(rest);
    }
    if (has("/import"))
        return firstMatch(location, {{"/source", "导入来源"}, {"/account", "账号配置"}, {"/progress", "导入进度"},
                                     {"", "导入"}});
    return segments.last();
}

PageItem NavigationHelper::createPageItem(const QString &location, State params, State state)
{
    // The whole location is the key, ids included, so the detail pages of two notes are two
    // separate entries.
    return PageItem{location, getRouteName(location), std::move(params), std::move(state)};
}

void NavigationHelper::push(QObject *context, const QString &location, State params, State state)
{
    history().push(context, createPageItem(location, std::move(params), std::move(state)));
}

void NavigationHelper::navigateToNote(QObject *context, State state)
{
    push(context, QStringLiteral("/note"), std::nullopt, std::move(state));
}

void NavigationHelper::navigateToDoc(QObject *context, bool refresh, State state)
{
    // `refresh` is set even when false and counts when the history compares pages, so "/doc" with
    // true and "/doc" with false are different visits under one key.
    push(context, QStringLiteral("/doc"), QVariantMap{{QStringLiteral("refresh"), refresh}}, std::move(state));
}

void NavigationHelper::navigateToTask(QObject *context, State state)
{
    push(context, QStringLiteral("/task"), std::nullopt, std::move(state));
}

void NavigationHelper::navigateToNoteDetail(QObject *context, const QString &noteId)
{
    push(context, QStringLiteral("/note/detail/") + noteId, QVariantMap{{QStringLiteral("noteId"), noteId}});
}

void NavigationHelper::navigateToMobileNoteDetail(QObject *context, const QString &noteId)
{
    push(context, QStringLiteral("/mobile/note/detail/") + noteId, QVariantMap{{QStringLiteral("noteId"), noteId}});
}

void NavigationHelper::navigateToNoteShare(QObject *context, const QString &noteId)
{
    push(context, QStringLiteral("/mobile/note/share/") + noteId);
}

void NavigationHelper::navigateToTaskDetail(QObject *context, const QString &taskId, bool isMobile, State state,
                                            const std::optional<QString> &taskItemId)
{
    QVariantMap params{{QStringLiteral("taskId"), taskId}};
    // The item id travels in the parameters alone. One task opened at two items therefore has one
    // key but counts as two pages, and removing that key drops both.
    if (taskItemId)
        params.insert(QStringLiteral("taskItemId"), *taskItemId);
    const QString prefix = isMobile ? QStringLiteral("/mobile/task/detail/") : QStringLiteral("/task/detail/");
    push(context, prefix + taskId, params, std::move(state));
}

void NavigationHelper::navigateToTaskStatistic(QObject *context)
{
    push(context, QStringLiteral("/task/statistic"));
}

QCoro::Task<void> NavigationHelper::navigateToDocRepo(QObject *context, QString docRepoId, bool isMobile)
{
    const QVariantMap params{{QStringLiteral("docRepoId"), docRepoId}};
    if (isMobile) {
        push(context, QStringLiteral("/mobile/doc/repo/") + docRepoId, params);
        co_return;
    }
    // The desktop page is opened only for a caller that exists; the mobile route above is pushed
    // without this check.
    if (!context)
        co_return;
    push(context, QStringLiteral("/doc/repo/") + docRepoId, params);
}

// The strings are taken by value because the coroutine reads them after its wait, when a caller's
// temporary would be gone.
QCoro::Task<void> NavigationHelper::navigateToDocGroup(QObject *context, QString docGroupId,
                                                       std::optional<QString> docNodeId)
{
    // Becomes null if the page is destroyed during the lookup, and then neither route is pushed.
    QPointer<QObject> guard(context);
    // Insertion order is kept for the history's JSON form.
    QVariantMap params{{QStringLiteral("docGroupId"), docGroupId}};
    if (docNodeId) {
        // The one node id fills both keys.
        params.insert(QStringLiteral("docNodeId"), *docNodeId);
        params.insert(QStringLiteral("docNodeContentId"), *docNodeId);
    }
    try {
        // The group's repository picks the page: with docRepoId r1 the push goes to
        // "/doc/repo/r1", with the group and node ids in the parameters. No group, a missing or
        // empty repository id, or a std::exception from the lookup leads on to "/doc/group/"
        // instead.
        const auto group = co_await DocServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId()).queryDocGroup(docGroupId);
        if (group && group->docRepoId && !group->docRepoId->isEmpty() && guard) {
            params.insert(QStringLiteral("docRepoId"), *group->docRepoId);
            push(guard, QStringLiteral("/doc/repo/") + *group->docRepoId, params);
            co_return;
        }
    } catch (const std::exception &) {
        // Falls back to the group's own page.
    }
    if (guard)
        push(guard, QStringLiteral("/doc/group/") + docGroupId, params);
}

void NavigationHelper::navigateToMobileDocGroup(QObject *context, const QString &docGroupId)
{
    push(context, QStringLiteral("/mobile/doc/group/") + docGroupId,
         QVariantMap{{QStringLiteral("docGroupId"), docGroupId}});
}

void NavigationHelper::navigateToSearch(QObject *context, const std::optional<QString> &type)
{
    State params;
    // Without a type the parameters stay absent rather than holding an empty value.
    if (type)
        params = QVariantMap{{QStringLiteral("type"), *type}};
    push(context, QStringLiteral("/mobile/search"), params);
}

void NavigationHelper::navigateToTerms(QObject *context)
{
    push(context, QStringLiteral("/mobile/terms"));
}

void NavigationHelper::navigateToPrivacy(QObject *context)
{
    push(context, QStringLiteral("/mobile/privacy"));
}

void NavigationHelper::navigateToLogin(QObject *context)
{
    push(context, QStringLiteral("/login"));
}

void NavigationHelper::navigateToDesktopImport(QObject *context, const QString &spaceId)
{
    // The space is part of the location and so of the key: imports into two spaces are separate
    // history entries.
    push(context, QStringLiteral("/desktop/import?space=") + spaceId);
}

void NavigationHelper::navigateToAiEmployee(QObject *context)
{
    push(context, QStringLiteral("/ai/employee"));
}

void NavigationHelper::navigateToTerminalFullScreen(QObject *context, const QString &terminalId)
{
    push(context, QStringLiteral("/terminal/fullscreen/") + terminalId,
         QVariantMap{{QStringLiteral("terminalId"), terminalId}});
}

namespace {
// A function-local static is built at its first use, so the setter works however early it is
// called. Until then it is an empty function, which tests false.
NavigationHelper::PinnedToggler &terminalListToggler()
{
    static NavigationHelper::PinnedToggler toggler;
    return toggler;
}
} // namespace

void NavigationHelper::setTerminalListToggler(PinnedToggler toggler)
{
    // Installing an empty function brings back the fallback to the route.
    terminalListToggler() = std::move(toggler);
}

void NavigationHelper::navigateToTerminalList(QObject *context)
{
    if (terminalListToggler())
        terminalListToggler()(context);
    else
        push(context, QStringLiteral("/terminal/list"));
}

namespace {
NavigationHelper::SettingsOpener &settingsOpener()
{
    static NavigationHelper::SettingsOpener opener;
    return opener;
}
} // namespace

void NavigationHelper::setSettingsOpener(SettingsOpener opener)
{
    settingsOpener() = std::move(opener);
}

// Pushes no history entry itself; the opener gets the caller and the category as they came.
void NavigationHelper::navigateToSettings(QObject *context, const std::optional<QString> &initialCategory)
{
    if (settingsOpener())
        settingsOpener()(context, initialCategory);
    else
        qWarning().noquote() << "[NavigationHelper] 设置窗口未就绪";
}

void NavigationHelper::initialize()
{
    // Starts at the default "/note" and does nothing while a current entry exists, so a repeated
    // call is harmless to the history.
    history().initializeWithRoute();
}

void NavigationHelper::updateCurrentParams(const QVariantMap &params)
{
    history().updateCurrentParams(params);
}

void NavigationHelper::removePageItemByKey(const QString &key)
{
    // The lookup comes first because remove() emits `changed` even when nothing matches; an
    // unknown key thus stays silent. It also returns a copy, which stays valid while remove()
    // erases the stored entries.
    if (const auto item = history().getPageItem(key))
        history().remove(*item);
}

} // namespace tavrio
