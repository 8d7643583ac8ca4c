#pragma once

#include "agent/src/persistence/entities/file_operation_entity.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace agent {

class FileOperationStore;

// Records each finished call of a file-changing tool as a file_operations row.
class FileOperationTracker final
{
public:
    // The store must outlive the tracker.
    FileOperationTracker(FileOperationStore *store, QString employeeId);

    struct ToolResultInfo
    {
        base::Json arguments = base::Json::object();
        bool isError = false;
        QString result;
        QString toolCallId;
        QString toolName;
        std::optional<QString> messageId; // the message being processed, when the agent knows it
    };

    // Throws TypeError for an argument of the wrong kind; the save runs behind.
    void onToolResult(const ToolResultInfo &info);
    QCoro::Task<QList<FileOperationEntity>> getOperations(int limit, int offset) const;
    QCoro::Task<QList<FileOperationEntity>> getOperationsByMessage(QString messageId) const;
    QCoro::Task<void> clear() const;

    // Builds the row without saving it; none when the call is not tracked.
    std::optional<FileOperationEntity> _buildOperation(const ToolResultInfo &info) const;
    static std::optional<qint64> _extractFileSize(const QString &result);

private:
    FileOperationStore *_store;
    QString _employeeId;
};

} // namespace agent
