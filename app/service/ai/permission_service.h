#pragma once

#include "app/entity/zolt_project_records.h"
#include "app/service/ai/chat_service.h"
#include "app/service/ai/command_permission.h"
#include "app/service/ai/function_executor.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace tavrio {

// One remembered rule of a chat session, as the settings store keeps it.
struct PermissionRule
{
    QString id;
    PermissionType permissionType = PermissionType::other;
    QString pattern;
    bool isAllowed = true;
    std::optional<QString> projectUuid;
    std::optional<QString> sessionId;
    QDateTime createdAt;

    // Throws on a missing id or pattern and on wrong value types.
    static PermissionRule fromJson(const base::Json &json);
    base::Json toJson() const;
    bool matches(const QString &value) const;
};

// A rule of the project and global stores.
struct StoredPermissionRule
{
    QString pattern;
    QString description;
    bool isAllowed = true;

    static StoredPermissionRule fromJson(const base::Json &json);
    base::Json toJson() const;
};

struct GlobalPermissionConfig
{
    bool enabled = false;
    QList<StoredPermissionRule> rules;

    static GlobalPermissionConfig fromJson(const base::Json &json);
    base::Json toJson() const;
};

struct ProjectPermissionConfig
{
    bool enabled = false;
    base::Json options = base::Json::object();
    QList<StoredPermissionRule> rules;

    static ProjectPermissionConfig fromJson(const base::Json &json);
    base::Json toJson() const;
};

// The category a permission type is filed under in the project and global stores; nullopt for `other`.
std::optional<QString> permissionCategoryCode(PermissionType type);

enum class ApprovalMode { once, rememberPath, rememberFolder, allowAllForSession };

// Decides whether a tool call may run: employee, project, global and session
// rules in that order, else a question to the user.
class PermissionService final : public PermissionChecker, public ChatPendingRequests
{
public:
    using ProjectPermissionSource = std::function<QCoro::Task<QList<ZoltProjectPermission>>(QString projectUuid)>;
    using RequestListener = std::function<void(std::shared_ptr<PermissionRequest>)>;

    // Made on first use; installs itself as the tool gate and the chat's pending requests.
    static PermissionService &instance();
    static void resetForTesting();
    ~PermissionService() override;
    // Where project permission records come from (the current space's project service by default).
    void setProjectPermissionSource(ProjectPermissionSource source) { _projectSource = std::move(source); }
    using ProjectPermissionWriter = std::function<QCoro::Task<void>(ZoltProjectPermission record)>;
    void setProjectPermissionWriter(ProjectPermissionWriter writer) { _projectWriter = std::move(writer); }

    QCoro::Task<std::shared_ptr<PermissionRequest>> checkPermission(base::Json arguments, QString functionName,
                                                                    std::optional<QString> projectUuid,
                                                                    QString sessionId) override;
    void cancelSessionPendingRequests(const QString &sessionId) override;
    void denyPermission(const QString &requestId);
    // Answers the waiting call first, then stores the remembered rule in the
    // request's project, else in the current space's global rules.
    QCoro::Task<void> approvePermission(QString requestId, ApprovalMode mode,
                                        std::optional<CommandApprovalMode> commandMode = std::nullopt,
                                        std::optional<QString> pattern = std::nullopt);
    // Whether a remembered allowing rule covers the value; never a refusal.
    bool checkRememberedRule(const QString &value, const QString &typeCode, const std::optional<QString> &projectUuid,
                             const QString &sessionId);
    int getRememberedRuleCount(const QString &typeCode, const QString &sessionId);

    static QString _generateTitleBasedPattern(const QString &functionName, const base::Json &arguments);
    static QString _generateFolderPermissionPattern(const QString &functionName, const base::Json &arguments);
    static QString _extractFolderPath(const QString &path);

    // Requests published after the call; delivered after the check has answered.
    void subscribe(RequestListener listener) { _listeners.append(std::move(listener)); }
    QList<std::shared_ptr<PermissionRequest>> pendingRequests() const { return _pending; }

    static std::optional<PermissionType> _getPermissionType(const QString &functionName);
    // Throws std::invalid_argument when an argument it reads has the wrong JSON type.
    static QString _buildPermissionKey(const QString &functionName, const base::Json &arguments);
    static QString _buildPermissionDescription(const QString &functionName, const base::Json &arguments,
                                               PermissionType type);
    // Absolute, without "." and "..", symlinks of the existing part resolved, written with "/".
    static QString _resolveAbsolutePath(const QString &path);
    static bool _matchesPattern(const QString &pattern, const QString &value);

private:
    PermissionService();

    struct Rule
    {
        QString pattern;
        bool isAllowed;
    };
    std::optional<bool> _decide(const QList<Rule> &rules, PermissionType type, const QString &key);
    struct StoreAnswer
    {
        bool allowed;
        QString reason;
        bool withProject;
    };
    // The four stores in order; nullopt when none decides.
    QCoro::Task<std::optional<StoreAnswer>> _decideByStores(PermissionType type, QString key,
                                                           std::optional<QString> projectUuid, QString sessionId);

    std::optional<bool> _checkEmployeePermission(const QString &id, PermissionType type, const QString &key);
    QCoro::Task<std::optional<bool>> _checkProjectPermission(QString projectUuid, PermissionType type, QString key);
    std::optional<bool> _checkGlobalPermission(PermissionType type, const QString &key);
    std::optional<bool> _checkSessionPermission(const QString &sessionId, PermissionType type, const QString &key);
    QList<PermissionRule> _loadSessionPermissionRulesFromConfig(const QString &sessionId);
    std::optional<GlobalPermissionConfig> _getGlobalPermissionConfig(const QString &code);
    std::shared_ptr<PermissionRequest> _createDeniedRequest(const base::Json &arguments, const QString &functionName,
                                                            PermissionType type, const QString &reason,
                                                            const QString &sessionId,
                                                            std::optional<QString> projectUuid);
    void _onConfigChanged(const QString &key);
    void _addGlobalPermissionRule(PermissionType type, const QString &pattern, const QString &description);
    QCoro::Task<void> _addProjectPermissionRule(QString projectUuid, PermissionType type, QString pattern,
                                                QString description);

    QList<std::shared_ptr<PermissionRequest>> _pending;
    QList<RequestListener> _listeners;
    ProjectPermissionSource _projectSource;
    ProjectPermissionWriter _projectWriter;
    // session id -> rules in insertion order, one per pattern
    QHash<QString, QList<PermissionRule>> _sessionRules;
    // session id -> types the user allowed for that session alone
    QHash<QString, QSet<int>> _sessionGrants;
    // Set by _decide when a command line was allowed by its own exact approval,
    // which covers its redirections too; read right after the stores answered.
    bool _exactCommandApproved = false;
    // project uuid -> category code -> decoded configuration
    QHash<QString, QHash<QString, base::Json>> _projectConfigs;
    // space id -> category code -> configuration
    QHash<QString, QHash<QString, GlobalPermissionConfig>> _globalConfigs;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    QObject *_watchContext = nullptr;
};

} // namespace tavrio
