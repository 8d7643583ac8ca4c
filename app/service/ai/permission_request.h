#pragma once

#include "base/json_util.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace tavrio {

enum class PermissionType { fileRead, fileWrite, fileDelete, filePatch, bashCommand, directoryList, directoryCreate,
                            noteRead, noteWrite, noteDelete, taskRead, taskWrite, taskDelete, docRead, docWrite,
                            docDelete, gitOperations, other };
enum class PermissionRequestStatus { pending, approved, denied };
enum class PermissionDecision { deny, allowOnce, allowAndRememberExact, allowAndRememberPattern, allowAll };

QString permissionTypeName(PermissionType type);
// The code employee rules are keyed by.
QString permissionTypeToCode(PermissionType type);
QString permissionTypeLabel(PermissionType type);
QString permissionRequestStatusName(PermissionRequestStatus status);

// One question to the user about a tool call, or the carrier of a rule store's refusal.
class PermissionRequest final
{
public:
    PermissionRequest(QString id, QString functionName, base::Json args, PermissionType permissionType,
                      QString description, std::optional<QString> projectUuid, std::optional<QString> sessionId,
                      std::optional<QDateTime> createdAt = std::nullopt);

    // "perm_" + milliseconds + "_" + a pseudo-random positive number.
    static QString generateId();

    QString id;
    QString functionName;
    base::Json args;
    PermissionType permissionType;
    QString description;
    PermissionRequestStatus status = PermissionRequestStatus::pending;
    std::optional<QString> projectUuid;
    std::optional<QString> sessionId;
    std::optional<QString> permissionPattern;
    QDateTime createdAt;
    std::optional<QString> denyReason;

    // Every waiter gets the one decision; it never times out.
    QCoro::Task<PermissionDecision> waitForDecision();
    // Both act only while the request is pending.
    void approve(PermissionDecision decision, std::optional<QString> pattern = std::nullopt);
    void deny(std::optional<QString> reason = std::nullopt);

    base::Json toJson() const;
    QString toString() const;

private:
    struct Decision;
    void _complete(PermissionDecision decision);
    std::shared_ptr<Decision> _decision;
};

} // namespace tavrio
