#pragma once

#include "app/entity/zolt_project_records.h"
#include "app/service/ai/permission_records.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace tavrio {

// The four rule stores a call is decided by, in order: the employee's, the
// project's, the space's global and the session's rules, each read through a
// cache that a settings change empties.
class PermissionStore final
{
public:
    using ProjectPermissionSource = std::function<QCoro::Task<QList<ZoltProjectPermission>>(QString projectUuid)>;
    using ProjectPermissionWriter = std::function<QCoro::Task<void>(ZoltProjectPermission record)>;

    struct Answer
    {
        bool allowed;
        QString reason;
        bool withProject;
    };

    PermissionStore();
    ~PermissionStore();
    PermissionStore(const PermissionStore &) = delete;
    PermissionStore &operator=(const PermissionStore &) = delete;

    // Where project permission records come from (the current space's project service by default).
    void setProjectPermissionSource(ProjectPermissionSource source) { _projectSource = std::move(source); }
    void setProjectPermissionWriter(ProjectPermissionWriter writer) { _projectWriter = std::move(writer); }

    // The first store that decides; nullopt when none does.
    QCoro::Task<std::optional<Answer>> decide(PermissionType type, QString key, std::optional<QString> projectUuid,
                                              QString sessionId);
    // Whether a command line was allowed by its own exact approval since the
    // last reset, which covers its redirections too.
    bool exactCommandApproved() const { return _exactCommandApproved; }
    void resetExactCommandApproval() { _exactCommandApproved = false; }

    // "Allow all for this session" lives here only, never in a stored configuration.
    void grantForSession(const QString &sessionId, PermissionType type);
    void addGlobalPermissionRule(PermissionType type, const QString &pattern, const QString &description);
    QCoro::Task<void> addProjectPermissionRule(QString projectUuid, PermissionType type, QString pattern,
                                               QString description);

    bool checkRememberedRule(const QString &value, const QString &typeCode, const std::optional<QString> &projectUuid,
                             const QString &sessionId);
    int getRememberedRuleCount(const QString &typeCode, const QString &sessionId);

private:
    std::optional<bool> checkEmployeePermission(const QString &id, PermissionType type, const QString &key);
    QCoro::Task<std::optional<bool>> checkProjectPermission(QString projectUuid, PermissionType type, QString key);
    std::optional<bool> checkGlobalPermission(PermissionType type, const QString &key);
    std::optional<bool> checkSessionPermission(const QString &sessionId, PermissionType type, const QString &key);
    QList<PermissionRule> loadSessionPermissionRules(const QString &sessionId);
    std::optional<GlobalPermissionConfig> globalPermissionConfig(const QString &code);
    void onConfigChanged(const QString &key);

    ProjectPermissionSource _projectSource;
    ProjectPermissionWriter _projectWriter;
    // session id -> rules in insertion order, one per pattern
    QHash<QString, QList<PermissionRule>> _sessionRules;
    // session id -> types the user allowed for that session alone
    QHash<QString, QSet<int>> _sessionGrants;
    bool _exactCommandApproved = false;
    // project uuid -> category code -> decoded configuration
    QHash<QString, QHash<QString, base::Json>> _projectConfigs;
    // space id -> category code -> configuration
    QHash<QString, QHash<QString, GlobalPermissionConfig>> _globalConfigs;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::unique_ptr<QObject> _watchContext;
};

} // namespace tavrio
