#pragma once

#include "app/service/sync/zoltbak_data_type.h"

#include <QMap>
#include <QString>

#include <optional>

namespace tavrio {

// What one importer run gives back.
struct ImportResult
{
    bool success = false;
    qint64 imported = 0;
    qint64 failed = 0;
    qint64 total = 0;
    std::optional<QString> errorMessage;
    // Keyed by the kind's name ("taskNodeRecord"), not its label.
    QMap<QString, qint64> typeCounts;

    static ImportResult succeeded(qint64 imported, const QMap<ZoltbakDataType, qint64> &counts, qint64 failed,
                                  std::optional<qint64> total = std::nullopt);
    static ImportResult failure(const QString &error);
    QString toString() const;
};

// The result of one step (one kind).
struct StepResult
{
    qint64 imported = 0;
    qint64 failed = 0;
};

} // namespace tavrio
