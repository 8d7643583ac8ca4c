#pragma once

#include "cloud_client/src/protocol/entity_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tavrio {

// Where the global search asks: by default the content services of one
// space, with their caps (20 notes, 500 of the rest). Tests put slow or
// failing sources in.
struct GlobalSearchSources
{
    std::function<QCoro::Task<QList<cloud_client::ZoltNote>>(QString keyword, QStringList tags, QString day)> notes;
    std::function<QCoro::Task<QList<cloud_client::DuvuZirNodeContent>>(QString keyword, QStringList tags, QString day)>
        docs;
    std::function<QCoro::Task<QList<cloud_client::ZoltTask>>(QString keyword, QStringList tags, QString day)> tasks;
    std::function<QCoro::Task<QList<cloud_client::ZoltTaskNode>>(QString keyword, QString day)> taskNodes;
    // The full synchronisation started when the dialog opens.
    std::function<QCoro::Task<void>()> syncAll;

    static GlobalSearchSources forSpace(const QString &spaceId);
};

} // namespace tavrio
