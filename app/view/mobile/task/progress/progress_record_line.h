#pragma once

#include "cloud_client/src/protocol/entity_records.h"

#include <QList>
#include <QString>

namespace tavrio {

// How one record shows on the timeline.
struct ProgressRecordLine
{
    QString icon;
    bool danger = false;
    QString title;
    QString detail;

    static ProgressRecordLine of(const cloud_client::ZoltTaskNodeRecord &record);
};

namespace progress_records {

// The records the timeline shows: completions, their take-backs and notes,
// latest first; a record without a time counts as now.
QList<cloud_client::ZoltTaskNodeRecord> shown(QList<cloud_client::ZoltTaskNodeRecord> records, qint64 nowMs);

} // namespace progress_records

} // namespace tavrio
