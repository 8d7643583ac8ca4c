#include "app/service/ai/permission_request.h"

#include "app/service/ai/chat_message.h"
#include "base/clock.h"

#include <QRandomGenerator>

#include <coroutine>
#include <vector>

namespace tavrio {

namespace {
const char *const kTypeNames[] = {"fileRead",  "fileWrite",  "fileDelete",  "filePatch",  "bashCommand",
                                  "directoryList", "directoryCreate", "noteRead", "noteWrite", "noteDelete",
                                  "taskRead",  "taskWrite",  "taskDelete",  "docRead",    "docWrite",
                                  "docDelete", "gitOperations", "other"};
const char *const kLabels[] = {"文件读取", "文件写入", "文件删除", "文件补丁", "命令执行", "目录列表",
                               "目录创建", "笔记读取", "笔记写入", "笔记删除", "任务读取", "任务写入",
                               "任务删除", "文档读取", "文档写入", "文档删除", "Git操作",  "其他操作"};
} // namespace

struct PermissionRequest::Decision
{
    std::optional<PermissionDecision> value;
    std::vector<std::coroutine_handle<>> waiters;

    struct Awaiter
    {
        std::shared_ptr<Decision> state;
        bool await_ready() const { return state->value.has_value(); }
        void await_suspend(std::coroutine_handle<> h) { state->waiters.push_back(h); }
        PermissionDecision await_resume() const { return *state->value; }
    };
};

QString permissionTypeName(PermissionType type) { return QString::fromLatin1(kTypeNames[int(type)]); }

QString permissionTypeToCode(PermissionType type)
{
    switch (type) {
    case PermissionType::filePatch:
        return QStringLiteral("file_patch");
    case PermissionType::bashCommand:
        return QStringLiteral("command_execute");
    case PermissionType::directoryList:
        return QStringLiteral("directory_create");
    case PermissionType::gitOperations:
        return QStringLiteral("git_operations");
    default:
        break;
    }
    const QString name = permissionTypeName(type);
    QString code;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (i > 0 && name[i].isUpper())
            code += u'_' + QString(name[i].toLower());
        else
            code += name[i];
    }
    return code;
}

QString permissionTypeLabel(PermissionType type) { return QString::fromUtf8(kLabels[int(type)]); }

QString permissionRequestStatusName(PermissionRequestStatus status)
{
    static const char *const names[] = {"pending", "approved", "denied"};
    return QString::fromLatin1(names[int(status)]);
}

PermissionRequest::PermissionRequest(QString id_, QString functionName_, base::Json args_, PermissionType type_,
                                     QString description_, std::optional<QString> projectUuid_,
                                     std::optional<QString> sessionId_, std::optional<QDateTime> createdAt_)
    : id(std::move(id_)), functionName(std::move(functionName_)), args(std::move(args_)), permissionType(type_),
      description(std::move(description_)), projectUuid(std::move(projectUuid_)), sessionId(std::move(sessionId_)),
      createdAt(createdAt_.value_or(base::Clock::current().nowLocal()))
{
}

QString PermissionRequest::generateId()
{
    return QStringLiteral("perm_") + QString::number(base::Clock::current().nowMs()) + u'_'
           + QString::number(QRandomGenerator::global()->bounded(1, 1 << 30));
}

QCoro::Task<PermissionDecision> PermissionRequest::waitForDecision()
{
    if (!_decision)
        _decision = std::make_shared<Decision>();
    // The state outlives this request while a waiter holds it.
    std::shared_ptr<Decision> state = _decision;
    co_return co_await Decision::Awaiter{state};
}

void PermissionRequest::_complete(PermissionDecision decision)
{
    // Kept even without a waiter yet, so a later wait does not hang.
    if (!_decision)
        _decision = std::make_shared<Decision>();
    std::shared_ptr<Decision> state = _decision;
    state->value = decision;
    for (std::coroutine_handle<> h : std::exchange(state->waiters, {}))
        h.resume();
}

void PermissionRequest::approve(PermissionDecision decision, std::optional<QString> pattern)
{
    if (status != PermissionRequestStatus::pending)
        return;
    status = PermissionRequestStatus::approved;
    permissionPattern = std::move(pattern);
    _complete(decision);
}

void PermissionRequest::deny(std::optional<QString> reason)
{
    if (status != PermissionRequestStatus::pending)
        return;
    status = PermissionRequestStatus::denied;
    denyReason = std::move(reason);
    _complete(PermissionDecision::deny);
}

base::Json PermissionRequest::toJson() const
{
    const auto text = [](const std::optional<QString> &v) { return v ? base::Json(base::toStd(*v)) : base::Json(); };
    base::Json out = base::Json::object();
    out["id"] = base::toStd(id);
    out["functionName"] = base::toStd(functionName);
    out["args"] = args;
    out["permissionType"] = base::toStd(permissionTypeName(permissionType));
    out["description"] = base::toStd(description);
    out["status"] = base::toStd(permissionRequestStatusName(status));
    out["projectUuid"] = text(projectUuid);
    out["sessionId"] = text(sessionId);
    out["permissionPattern"] = text(permissionPattern);
    out["createdAt"] = base::toStd(chatTimeText(createdAt));
    out["denyReason"] = text(denyReason);
    return out;
}

QString PermissionRequest::toString() const
{
    return QStringLiteral("PermissionRequest(id: ") + id + QStringLiteral(", functionName: ") + functionName
           + QStringLiteral(", status: PermissionRequestStatus.") + permissionRequestStatusName(status) + u')';
}

} // namespace tavrio
