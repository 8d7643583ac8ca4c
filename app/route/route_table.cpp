/*
 * Holds the ordered route table and the rule for leaving a location while no space is current. An
 * entry pairs a path pattern with either a page name and an optional reader, or a redirect target.
 * A reader turns a RouteState into RouteInputs: values for the page, keys that help decide whether
 * the page on show may stay, and parameters for the page history. The first entry that fits wins,
 * so order matters where a literal segment and a parameter compete for the same place.
 * globalRedirect is a step of its own that doesn't consult the table.
 */
#include "app/route/route_table.h"

#include <QDateTime>

namespace tavrio {

namespace {

using Reader = RouteEntry::Reader;

// Without a reader the router uses default inputs: no keys and no history. Two visits to such a
// route in the same space then have equal identities.
RouteEntry page(const char *path, const char *pageName, Reader read = {}, const char *frameTitle = "")
{
    return RouteEntry{RoutePattern(QString::fromUtf8(path)), QString::fromUtf8(pageName), std::move(read),
                      std::nullopt, QString::fromUtf8(frameTitle)};
}

// The page name stays empty, because the router follows the target before it looks at a page name.
RouteEntry redirectTo(const char *path, const char *target)
{
    return RouteEntry{RoutePattern(QString::fromUtf8(path)), {}, {}, QString::fromUtf8(target), {}};
}

QString s(const char *text)
{
    // UTF-8, because some defaults passed through here are Chinese text.
    return QString::fromUtf8(text);
}

// Inputs taken one to one from path parameters, with an optional key rule.
Reader pathInputs(QStringList names, std::function<void(const RouteState &, RouteInputs &)> extra = {})
{
    // Captured by value: the reader is stored in the static table and outlives this call.
    return [names, extra](const RouteState &state) {
        RouteInputs in;
        for (const QString &name : names)
            in.inputs.insert(name, state.pathParam(name));
        // Runs after the names are copied, so it can add to the inputs or overwrite them, and set
        // the keys and history.
        if (extra)
            extra(state, in);
        return in;
    };
}

Reader withInputs(std::function<void(const RouteState &, RouteInputs &)> fill)
{
    return [fill](const RouteState &state) {
        // Fresh inputs for each visit, so nothing carries over from the one before.
        RouteInputs in;
        fill(state, in);
        return in;
    };
}

// Extra keys read as text with their defaults.
Reader extraInputs(QList<std::pair<QString, QString>> keys)
{
    // Each listed key is inserted even when the extra value lacks it. The page then gets the
    // fallback, not a missing input.
    return withInputs([keys](const RouteState &state, RouteInputs &in) {
        for (const auto &[key, fallback] : keys)
            in.inputs.insert(key, state.extraText(key, fallback));
    });
}

// The input is set even when it is empty, so the page can see that no node was asked for. The
// history gets the node only when there is one, under both names: node "n5" is recorded as
// docNodeId and as docNodeContentId.
void docNodeHistory(const RouteState &state, RouteInputs &in, QVariantMap &history)
{
    const QString node = state.extraText(s("docNodeId"));
    in.inputs.insert(s("docNodeId"), node);
    if (!node.isEmpty()) {
        history.insert(s("docNodeId"), node);
        history.insert(s("docNodeContentId"), node);
    }
}

std::vector<RouteEntry> desktopHead()
{
    std::vector<RouteEntry> r;
    r.push_back(page("/login", "LoginPage"));
    r.push_back(page("/sign", "SignInPage"));
    r.push_back(page("/verify", "VerifyPage", extraInputs({{s("email"), {}}})));
    r.push_back(page("/forgotPassword", "ForgotPassPage"));
    // Unlike the verify page above, the email is passed only when the caller gave one, so the page
    // can tell a missing email from an empty one.
    r.push_back(page("/resetPassword", "ResetPasswordPage", withInputs([](const RouteState &st, RouteInputs &in) {
        if (st.hasExtra(s("email")))
            in.inputs.insert(s("email"), st.extraText(s("email")));
    })));
    r.push_back(page("/user/info", "UserInfoPage"));
    // The task list's controller is the cached one; the router resolves it.
    r.push_back(page("/task", "TaskPage"));
    r.push_back(page("/task/statistic", "TaskStatisticPage"));
    // The key is the task alone. Going from "/task/detail/7" to "/task/detail/7?taskItemId=3"
    // keeps the identity, and the item reaches the page as an input.
    r.push_back(page("/task/detail/:taskId", "TaskDetailPage", withInputs([](const RouteState &st, RouteInputs &in) {
        const QString taskId = st.pathParam(s("taskId"));
        in.pageKey = taskId;
        in.inputs.insert(s("taskId"), taskId);
        QVariantMap history{{s("taskId"), taskId}};
        // The page knows the item as initialTaskItemId, while the history keeps the query's own
        // name.
        if (st.hasQuery(s("taskItemId"))) {
            in.inputs.insert(s("initialTaskItemId"), st.query(s("taskItemId")));
            history.insert(s("taskItemId"), st.query(s("taskItemId")));
        }
        in.history = history;
    })));
    r.push_back(page("/tags/manage", "TagManagePageDesktop", {}, "标签管理"));
    // Shares its page name with the detail route below. The fixed view key and the empty noteId
    // mark a visit without a note, so opening a note from here changes the identity.
    r.push_back(page("/note", "NoteDetailPage", withInputs([](const RouteState &, RouteInputs &in) {
        in.viewKey = s("desktop-note-detail-entry");
        in.inputs.insert(s("noteId"), QString());
    })));
    r.push_back(page("/note/detail/:noteId", "NoteDetailPage", pathInputs({s("noteId")}, [](const RouteState &st, RouteInputs &in) {
        // The note id is the view key, so another note is another page. The history below reads it
        // back from the key.
        in.viewKey = st.pathParam(s("noteId"));
        in.history = QVariantMap{{s("noteId"), in.viewKey}};
    })));
    r.push_back(page("/note/share/:shareId", "NoteShareView", pathInputs({s("shareId")}, [](const RouteState &st, RouteInputs &in) {
        // Another share is another page; the same share with another "p" keeps it.
        in.viewKey = st.pathParam(s("shareId"));
        if (st.hasQuery(s("p")))
            in.inputs.insert(s("p"), st.query(s("p")));
    })));
    // This route and "/doc/list" give the same page the same mode. Only the view key differs, so
    // going from one to the other doesn't reuse the page.
    r.push_back(page("/doc", "DesktopWorkspaceEntryPage", withInputs([](const RouteState &, RouteInputs &in) {
        in.viewKey = s("desktop-doc-workspace-entry");
        in.inputs.insert(s("mode"), s("doc"));
    })));
    r.push_back(page("/doc/list", "DesktopWorkspaceEntryPage", withInputs([](const RouteState &, RouteInputs &in) {
        in.viewKey = s("desktop-doc-list-workspace-entry");
        in.inputs.insert(s("mode"), s("doc"));
    })));
    // The view key covers the repo only. Another group or node in the same repo leaves the
    // identity equal and arrives through the inputs.
    r.push_back(page("/doc/repo/:docRepoId", "DuvuZirGroupPage", pathInputs({s("docRepoId")}, [](const RouteState &st, RouteInputs &in) {
        const QString repo = st.pathParam(s("docRepoId"));
        in.viewKey = s("doc-repo-") + repo;
        QVariantMap history{{s("docRepoId"), repo}};
        const QString group = st.extraText(s("docGroupId"));
        in.inputs.insert(s("docGroupId"), group);
        // An empty group is an input for the page but is kept out of the history.
        if (!group.isEmpty())
            history.insert(s("docGroupId"), group);
        docNodeHistory(st, in, history);
        in.history = history;
    })));
    r.push_back(page("/doc/group/:docGroupId", "DuvuZirGroupPage", pathInputs({s("docGroupId")}, [](const RouteState &st, RouteInputs &in) {
        const QString group = st.pathParam(s("docGroupId"));
        // The page name is the same as for the repo route, so the prefix is what keeps ids apart:
        // repo 5 gives "doc-repo-5" and group 5 gives "legacy-doc-group-5".
        in.viewKey = s("legacy-doc-group-") + group;
        QVariantMap history{{s("docGroupId"), group}};
        docNodeHistory(st, in, history);
        in.history = history;
    })));
    r.push_back(page("/ai/chat", "DesktopAIChatView"));
    // Query and extra parameters are collected by the router (extra wins).
    r.push_back(page("/ai/employee", "DesktopAiEmployeePage", withInputs([](const RouteState &st, RouteInputs &in) {
        // The query goes in first and the extra value overwrites it: "?tab=1" with an extra tab of
        // 2 leaves 2 in params. The merged map becomes the history.
        QVariantMap params;
        for (auto it = st.queryParameters.cbegin(); it != st.queryParameters.cend(); ++it)
            params.insert(it.key(), it.value());
        const QVariantMap extra = st.extraMap();
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            params.insert(it.key(), it.value());
        const QVariant tab = extra.value(s("tab"));
        // The tab input comes from the extra value alone and only as an integer. A tab in the
        // query is text and goes to the history only.
        if (tab.typeId() == QMetaType::Int || tab.typeId() == QMetaType::LongLong)
            in.inputs.insert(s("tab"), tab.toInt());
        if (extra.value(s("selectSkillId")).typeId() == QMetaType::QString)
            in.inputs.insert(s("selectSkillId"), extra.value(s("selectSkillId")));
        // Read from the merged map, so a session may come from the query or from the extra value.
        const QString session = params.value(s("sessionId")).toString();
        if (!session.isEmpty())
            in.inputs.insert(s("sessionId"), session);
        in.history = params;
    })));
    r.push_back(page("/ai/skill-shop", "SkillShopPage"));
    // No id in the path: this route names the terminal "default" itself, while the fullscreen
    // route takes its id from the path.
    r.push_back(page("/desktop/terminal", "TerminalView", withInputs([](const RouteState &, RouteInputs &in) {
        in.inputs.insert(s("terminalId"), s("default"));
    }), "终端"));
    r.push_back(page("/terminal/list", "TerminalListPage", {}, "终端"));
    r.push_back(page("/terminal/fullscreen/:terminalId", "TerminalFullScreenView", pathInputs({s("terminalId")})));
    return r;
}

Reader employeeExtra()
{
    return withInputs([](const RouteState &st, RouteInputs &in) {
        in.inputs.insert(s("agentProxy"), st.extraMap().value(s("agentProxy")));
        in.inputs.insert(s("employeeId"), st.extraText(s("employeeId")));
    });
}

std::vector<RouteEntry> mobileRoutes()
{
    std::vector<RouteEntry> r;
    r.push_back(page("/mobile", "MobileMainPage", withInputs([](const RouteState &st, RouteInputs &in) {
        // True only when the extra value holds a real bool true under "import".
        in.inputs.insert(s("openImport"), st.extraIsTrue(s("import")));
    })));
    r.push_back(page("/mobile/note", "MobileNotePage"));
    r.push_back(page("/mobile/note/detail/:noteId", "MobileNoteDetailView", pathInputs({s("noteId")}, [](const RouteState &st, RouteInputs &in) {
        in.viewKey = st.pathParam(s("noteId"));
        in.history = QVariantMap{{s("noteId"), in.viewKey}};
    })));
    r.push_back(page("/mobile/note/share/:noteId", "MobileNoteShareView", pathInputs({s("noteId")})));
    r.push_back(page("/mobile/note/export/:noteId", "MobileNoteExportView", pathInputs({s("noteId")})));
    r.push_back(page("/mobile/doc", "MobileDocPage"));
    // No key is set, so another repo has an equal identity. The new id is in the inputs and the
    // history.
    r.push_back(page("/mobile/doc/repo/:docRepoId", "MobileDocRepositoryPage", pathInputs({s("docRepoId")}, [](const RouteState &st, RouteInputs &in) {
        in.history = QVariantMap{{s("docRepoId"), st.pathParam(s("docRepoId"))}};
    })));
    // One segment longer than the repo route, so the two never compete and their order is free.
    r.push_back(page("/mobile/doc/repo/:docRepoId/search", "MobileDocRepoSearchPage", pathInputs({s("docRepoId")}, [](const RouteState &st, RouteInputs &in) {
        in.inputs.insert(s("replaceRoute"), st.extraIsTrue(s("replaceRoute")));
        in.inputs.insert(s("date"), st.extraText(s("date")));
        in.inputs.insert(s("tag"), st.extraText(s("tag")));
    })));
    r.push_back(page("/mobile/doc/group/:docGroupId", "MobileDocGroupView", pathInputs({s("docGroupId")}, [](const RouteState &st, RouteInputs &in) {
        const QString group = st.pathParam(s("docGroupId"));
        in.viewKey = group;
        QVariantMap history{{s("docGroupId"), group}};
        docNodeHistory(st, in, history);
        in.history = history;
    })));
    // The target goes through resolve again, so without a current space this ends at the welcome
    // page.
    r.push_back(redirectTo("/mobile/task", "/mobile"));
    r.push_back(page("/mobile/task/detail/:taskId", "MobileTaskDetailPage", pathInputs({s("taskId")}, [](const RouteState &st, RouteInputs &in) {
        in.pageKey = st.pathParam(s("taskId"));
        in.history = QVariantMap{{s("taskId"), in.pageKey}};
    })));
    r.push_back(page("/mobile/task/detail/:taskId/progress", "MobileTaskProgressPage", pathInputs({s("taskId")}, [](const RouteState &st, RouteInputs &in) {
        const QString task = st.pathParam(s("taskId"));
        const QString node = st.query(s("nodeId"));
        in.inputs.insert(s("nodeId"), node);
        // Task 7 with node 3 gives "7-progress-3", and without a node "7-progress-". Another node
        // of the same task therefore changes the identity.
        in.pageKey = task + s("-progress-") + node;
        QVariantMap history{{s("taskId"), task}};
        // The input is always set, but the history gets the node only when the query names one,
        // and calls it taskNodeId.
        if (st.hasQuery(s("nodeId")))
            history.insert(s("taskNodeId"), node);
        in.history = history;
    })));
    r.push_back(page("/mobile/task/detail/:taskId/timer", "MobileTaskTimerPage", pathInputs({s("taskId")}, [](const RouteState &st, RouteInputs &in) {
        in.pageKey = st.pathParam(s("taskId")) + s("-timer");
    })));
    r.push_back(page("/mobile/user/info", "MobileUserPage"));
    r.push_back(page("/mobile/user/editProfile", "MobileEditProfilePage"));
    r.push_back(page("/mobile/user/welcome", "MobileUserWelcomeView"));
    r.push_back(page("/mobile/search", "MobileSearchPage", withInputs([](const RouteState &st, RouteInputs &in) {
        // With a map as extra, all three keys are set, and those the map lacks hold an invalid
        // variant. Without a map, none is set. AppRouter::go turns an empty map into no extra, so
        // it counts as the second case.
        if (st.extra.typeId() == QMetaType::QVariantMap)
            for (const char *key : {"date", "tag", "type"})
                in.inputs.insert(s(key), st.extraMap().value(s(key)));
    })));
    r.push_back(page("/mobile/login", "MobileLoginPage", withInputs([](const RouteState &st, RouteInputs &in) {
        in.inputs.insert(s("createSpace"), st.extraIsTrue(s("createSpace")));
    })));
    r.push_back(page("/mobile/sign", "MobileSignInPage"));
    r.push_back(page("/mobile/forgotPassword", "MobileForgotPassPage"));
    r.push_back(page("/mobile/resetPassword", "MobileResetPasswordPage", withInputs([](const RouteState &st, RouteInputs &in) {
        if (st.hasExtra(s("email")))
            in.inputs.insert(s("email"), st.extraText(s("email")));
    })));
    r.push_back(page("/mobile/verify", "MobileVerifyPage", extraInputs({{s("email"), {}}})));
    for (const char *path : {"/mobile/theme", "/mobile/settings", "/mobile/about", "/mobile/privacy", "/mobile/terms",
                             "/mobile/lan", "/mobile/ai-team", "/mobile/devices"}) {
        // The paths are listed twice, in the loop and in this map, and both must change together.
        // A path missing here would get an empty page name.
        static const QMap<QString, QString> names{
            {s("/mobile/theme"), s("MobileThemePage")},         {s("/mobile/settings"), s("MobileSettingsPage")},
            {s("/mobile/about"), s("MobileAboutPage")},         {s("/mobile/privacy"), s("MobilePrivacyPage")},
            {s("/mobile/terms"), s("MobileTermsPage")},         {s("/mobile/lan"), s("MobileLanSettingsPage")},
            {s("/mobile/ai-team"), s("MobileAiTeamPage")},      {s("/mobile/devices"), s("MobileDeviceListPage")}};
        // The temporary byte array lives until the end of this statement, and page() copies the
        // text into a QString before that.
        r.push_back(page(path, names.value(s(path)).toUtf8().constData()));
    }
    r.push_back(page("/mobile/devices/file-explorer", "MobileRemoteFileExplorerPage", withInputs([](const RouteState &st, RouteInputs &in) {
        // The fallback stands in only when the query lacks the key: "?deviceName=" gives empty
        // text.
        in.inputs.insert(s("deviceName"), st.query(s("deviceName"), s("设备")));
        in.inputs.insert(s("deviceId"), st.query(s("deviceId")));
    })));
    r.push_back(page("/mobile/sync/list", "MobileSyncListPage"));
    r.push_back(page("/mobile/space/list", "MobileSpaceListView"));
    r.push_back(page("/mobile/space/create", "MobileSpaceCreateView"));
    r.push_back(page("/mobile/space/detail", "MobileSpaceDetailView", extraInputs({{s("uuid"), {}}})));
    r.push_back(page("/mobile/space/key-detail", "MobileSpaceKeyDetailView", extraInputs({{s("uuid"), {}}})));
    r.push_back(page("/mobile/space/server-config", "MobileSpaceServerConfigView", extraInputs({{s("uuid"), {}}})));
    r.push_back(page("/mobile/import/source", "ImportSourcePage"));
    r.push_back(page("/mobile/import/account/config", "ImportAccountConfigPage", withInputs([](const RouteState &st, RouteInputs &in) {
        // Left out when the query has no account, so the page can tell a new configuration from
        // one that names an account.
        if (st.hasQuery(s("account")))
            in.inputs.insert(s("account"), st.query(s("account")));
    })));
    r.push_back(page("/mobile/import/progress/:taskId", "ImportProgressPage", pathInputs({s("taskId")}, [](const RouteState &st, RouteInputs &in) {
        // Each import task gets its own view: progress of task 4 never stays on show for task 5.
        in.viewKey = st.pathParam(s("taskId"));
    })));
    // Must stand before "/mobile/ai/chat/:sessionId" further down. That pattern has as many
    // segments and would take "full-content" for a session id.
    r.push_back(page("/mobile/ai/chat/full-content", "FullContentPage", withInputs([](const RouteState &st, RouteInputs &in) {
        in.inputs.insert(s("content"), st.extraText(s("content")));
        in.inputs.insert(s("isUser"), st.extraIsTrue(s("isUser")));
        const QVariant created = st.extraMap().value(s("createdAt"));
        // Without a creation time the moment of the visit is used, so opening the page again gives
        // a later time.
        in.inputs.insert(s("createdAt"), created.isValid() ? created : QVariant(QDateTime::currentDateTime()));
        in.pageKey = st.extraText(s("messageId"));
    })));
    r.push_back(page("/mobile/ai/spec-detail", "SpecDetailPage", withInputs([](const RouteState &st, RouteInputs &in) {
        const QVariantMap extra = st.extraMap();
        // A missing list becomes an empty one, so the page gets a list in either case when the
        // caller passes lists.
        in.inputs.insert(s("activeSpecs"), extra.value(s("activeSpecs"), QVariantList()));
        in.inputs.insert(s("completedSpecs"), extra.value(s("completedSpecs"), QVariantList()));
        in.inputs.insert(s("agentProxy"), extra.value(s("agentProxy")));
        const QString employee = st.extraText(s("employeeId"));
        in.inputs.insert(s("employeeId"), employee);
        // The group name is used when the title is absent or null. If both are missing, the title
        // is empty text.
        in.inputs.insert(s("title"), st.extraText(s("title"), st.extraText(s("groupName"))));
        in.pageKey = s("spec_detail_") + employee;
    })));
    r.push_back(page("/mobile/ai/spec-read", "SpecReadPage", withInputs([](const RouteState &st, RouteInputs &in) {
        // Makes the shared reader and runs it at once for its inputs. The assignment replaces the
        // whole map, so it has to come before specId is inserted.
        in.inputs = employeeExtra()(st).inputs;
        in.inputs.insert(s("specId"), st.extraText(s("specId")));
        in.pageKey = s("spec_read_") + st.extraText(s("specId"));
    })));
    r.push_back(page("/mobile/ai/spec-edit", "SpecEditPage", withInputs([](const RouteState &st, RouteInputs &in) {
        in.inputs = employeeExtra()(st).inputs;
        in.inputs.insert(s("specId"), st.extraText(s("specId")));
        // Spec 9 gives "spec_edit_9" here and "spec_read_9" in the route above.
        in.pageKey = s("spec_edit_") + st.extraText(s("specId"));
    })));
    r.push_back(page("/mobile/ai/todo-detail", "TodoDetailPage", withInputs([](const RouteState &st, RouteInputs &in) {
        in.inputs = employeeExtra()(st).inputs;
        in.inputs.insert(s("topicId"), st.extraText(s("topicId")));
        // The key is the topic and not the employee, so two topics of one employee are two pages.
        in.pageKey = s("todo_detail_") + st.extraText(s("topicId"));
    })));
    r.push_back(page("/mobile/ai/employee/list", "MobileEmployeeListPage", withInputs([](const RouteState &, RouteInputs &in) {
        in.inputs.insert(s("embedded"), false);
    })));
    r.push_back(page("/mobile/ai/employee/create", "MobileEmployeeCreatePage"));
    r.push_back(page("/mobile/ai/skill/list", "MobileSkillListPage"));
    r.push_back(page("/mobile/ai/skill/edit", "MobileGlobalSkillEditPage", withInputs([](const RouteState &st, RouteInputs &in) {
        in.inputs.insert(s("isEdit"), st.extraIsTrue(s("isEdit")));
        in.inputs.insert(s("skill"), st.extraMap().value(s("skill")));
    })));
    // This route and the mcp-edit route have as many segments as
    // "/mobile/ai/employee/detail/:employeeId" and must stand before it. Otherwise "skill-edit"
    // would be read as an employee id.
    r.push_back(page("/mobile/ai/employee/detail/skill-edit", "MobileEmployeeSkillEditPage", withInputs([](const RouteState &st, RouteInputs &in) {
        in.inputs.insert(s("skill"), st.extraMap().value(s("skill")));
        in.inputs.insert(s("skillType"), st.extraText(s("skillType"), s("folder")));
    })));
    r.push_back(page("/mobile/ai/employee/detail/mcp-edit", "MobileMcpServerEditPage", withInputs([](const RouteState &st, RouteInputs &in) {
        in.inputs.insert(s("server"), st.extraMap().value(s("server")));
    })));
    r.push_back(page("/mobile/ai/employee/detail/:employeeId", "MobileEmployeeDetailPage", pathInputs({s("employeeId")}, [](const RouteState &st, RouteInputs &in) {
        // Here the extra value itself is the bool, not a map holding one. AppRouter::go passes
        // maps or nothing, so true can only come through goTo.
        in.inputs.insert(s("fromChat"), st.extra.typeId() == QMetaType::Bool && st.extra.toBool());
    })));
    r.push_back(page("/mobile/ai/model-config", "MobileModelConfigPage", extraInputs({{s("currentConfigUuid"), {}}})));
    r.push_back(page("/mobile/ai/project-config", "MobileProjectConfigPage", extraInputs({{s("currentProjectUuid"), {}}})));
    r.push_back(page("/mobile/project/detail", "MobileProjectDetailPage", withInputs([](const RouteState &st, RouteInputs &in) {
        // The page history carries maps, so the uuid also comes as "projectUuid".
        in.inputs.insert(s("projectUuid"), st.extra.typeId() == QMetaType::QString ? st.extra.toString()
                                                                                   : st.extraText(s("projectUuid")));
    })));
    r.push_back(page("/mobile/project/list", "MobileProjectListPage"));
    r.push_back(page("/mobile/project/create", "MobileProjectCreatePage"));
    // Comes after the full-content route, whose path would also match this pattern.
    r.push_back(page("/mobile/ai/chat/:sessionId", "MobileAiChatPage", withInputs([](const RouteState &st, RouteInputs &in) {
        const QString session = st.pathParam(s("sessionId"));
        // Without a usable extra value the session id doubles as the employee id. A string extra
        // is the employee id itself, and a map supplies it under "employeeId". A map without that
        // key gives empty text, not the session id.
        QString employee = session;
        if (st.extra.typeId() == QMetaType::QString)
            employee = st.extra.toString();
        else if (st.extra.typeId() == QMetaType::QVariantMap)
            employee = st.extraText(s("employeeId"));
        in.inputs.insert(s("employeeId"), employee);
        in.inputs.insert(s("sessionId"), session);
        // Only the session decides about the view. The same session with another employee keeps
        // the identity.
        in.viewKey = session;
    })));
    return r;
}

std::vector<RouteEntry> desktopTail()
{
    std::vector<RouteEntry> r;
    r.push_back(page("/desktop/user/welcome", "DesktopUserWelcomeView"));
    r.push_back(page("/desktop/space/create", "DesktopSpaceCreateView"));
    r.push_back(page("/desktop/import", "DesktopImportView"));
    r.push_back(page("/desktop/import/progress/:taskId", "DesktopImportProgressPage", pathInputs({s("taskId")}, [](const RouteState &st, RouteInputs &in) {
        in.viewKey = st.pathParam(s("taskId"));
    })));
    return r;
}

} // namespace

const std::vector<RouteEntry> &RouteTable::entries()
{
    // Built once, on first use, and never changed after that. RouteMatch and the router hold
    // pointers to entries, which would dangle if the vector grew later.
    static const std::vector<RouteEntry> table = [] {
        std::vector<RouteEntry> all = desktopHead();
        // Sets the order of the search: the first desktop part, the mobile routes, then the
        // remaining desktop routes.
        for (auto *part : {mobileRoutes, desktopTail}) {
            // Kept in a local so that both move iterators refer to the same vector.
            auto more = part();
            all.insert(all.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        }
        return all;
    }();
    return table;
}

// Searches from the front and stops at the first entry whose pattern fits. Redirect entries are
// returned like pages, and the caller follows them.
std::optional<RouteMatch> RouteTable::match(const QString &path)
{
    for (const RouteEntry &entry : entries()) {
        if (auto params = entry.pattern.match(path))
            return RouteMatch{&entry, *params};
    }
    return std::nullopt;
}

// Paths that may be opened without a current space. Both welcome pages must stay listed, because
// globalRedirect sends people there: unlisted, they would redirect to themselves until resolve
// gives up. Paths are compared as whole text, so "/login/" isn't covered by "/login".
const QStringList &RouteTable::exemptPaths()
{
    static const QStringList paths{s("/mobile/user/welcome"), s("/mobile/space/create"), s("/mobile/login"),
                                   s("/user/welcome"), s("/space/create"), s("/login"), s("/desktop/user/welcome"),
                                   s("/desktop/space/create"),
                                   // A first-run user who picks official sync signs up before any space exists.
                                   s("/sign"), s("/verify"), s("/forgotPassword"), s("/resetPassword"),
                                   // The mobile account pages and the legal texts are reached from the welcome page.
                                   s("/mobile/sign"), s("/mobile/verify"), s("/mobile/forgotPassword"),
                                   s("/mobile/resetPassword"), s("/mobile/privacy"), s("/mobile/terms")};
    return paths;
}

// The order of the checks matters. Exempt paths pass first, then a missing space sends the visit
// to the welcome page, and only then is "/" given a start page. With a space, "/" becomes
// "/mobile" or "/note"; without one it goes to the welcome page.
std::optional<QString> RouteTable::globalRedirect(const QString &path, const std::optional<QString> &currentSpaceId,
                                                  bool mobile)
{
    if (exemptPaths().contains(path))
        return std::nullopt;
    // An empty id counts as no space, the same as none.
    if (!currentSpaceId || currentSpaceId->isEmpty()) {
        qInfo().noquote() << "[Routes] no current space, leaving" << path;
        return mobile ? s("/mobile/user/welcome") : s("/desktop/user/welcome");
    }
    // The table has no entry for "/", so without this step it would match nothing.
    if (path == QLatin1String("/"))
        return mobile ? s("/mobile") : s("/note");
    return std::nullopt;
}

} // namespace tavrio
