/*
 * Builds, for each synchronised kind listed, the functions that read a JSON row and produce the
 * pushed one. Templates turn a record type and a map converter into plain function pointers, so
 * both can be stored in one common form. Most kinds go from stored row to record to JSON; files
 * and tags go from row to JSON directly.
 */
#include "app/service/content/kind_record_forms.h"

#include "app/service/sync/data_kind_registry.h"
#include "app/service/tag/row_map_json.h"
#include "cloud_client/src/protocol/entity_records.h"
#include "local_store/src/database/model_converter.h"
#include "local_store/src/models/zolt_file_info.h"
#include "local_store/src/services/zolt_tag.h"

namespace tavrio {

namespace {

using local_store::ModelConverter;
using namespace cloud_client;

// The parsed record is dropped; what can reach the caller is only an exception, if fromJson throws
// on the row.
template <typename Record>
void readRecord(const base::Json &row)
{
    static_cast<void>(Record::fromJson(row));
}

// A tag is built from a row map, so the JSON row is converted to one first.
void readTag(const base::Json &row)
{
    static_cast<void>(local_store::ZoltTag::fromMap(jsonToRowMap(row)));
}

// For a note, FromMap is noteFromMap: the stored row becomes a ZoltNote, and its toJson gives the
// pushed form.
template <auto FromMap>
base::Json pushedRecord(const base::RowMap &row)
{
    return FromMap(row).toJson();
}

// Record and FromMap must belong to the same kind, as nothing in this template checks that they
// match. A pushedFrom text has to give the pushed row the alias p, because tableTimes in
// merged_rows.cpp filters by p.uuid.
template <typename Record, auto FromMap>
DataKindRecordForm recordForm(QString pushedFrom = {})
{
    return {&readRecord<Record>, &pushedRecord<FromMap>, &Record::yesNoFieldNames, &Record::timeFieldNames,
            std::move(pushedFrom)};
}

} // namespace

void setKindRecordForms(DataKindRegistry &registry)
{
    registry.setRecordForm(ZoltbakDataType::note, recordForm<ZoltNote, &ModelConverter::noteFromMap>());
    registry.setRecordForm(ZoltbakDataType::docRepository,
                           recordForm<DuvuZirRepository, &ModelConverter::docRepositoryFromMap>());
    registry.setRecordForm(ZoltbakDataType::docGroup, recordForm<DuvuZirGroup, &ModelConverter::docGroupFromMap>());
    registry.setRecordForm(ZoltbakDataType::docNode, recordForm<DuvuZirNode, &ModelConverter::docNodeFromMap>());
    registry.setRecordForm(ZoltbakDataType::docNodeContent,
                           recordForm<DuvuZirNodeContent, &ModelConverter::docNodeContentFullFromMap>());
    registry.setRecordForm(ZoltbakDataType::task, recordForm<ZoltTask, &ModelConverter::taskFromMap>());
    registry.setRecordForm(ZoltbakDataType::taskNode, recordForm<ZoltTaskNode, &ModelConverter::taskNodeFromMap>());
    // An item's note row points at the body its service pushes.
    registry.setRecordForm(ZoltbakDataType::taskNodeNote,
                           recordForm<ZoltTaskNodeNoteRecord, &ModelConverter::taskNodeNoteRecordFromMap>(
                               QStringLiteral("FROM zolt_task_node_note AS k JOIN zolt_task_node_note_record AS p "
                                              "ON p.uuid = k.recordId")));
    registry.setRecordForm(ZoltbakDataType::taskNodeFile,
                           recordForm<ZoltTaskNodeFile, &ModelConverter::taskNodeFileFromMap>());
    registry.setRecordForm(ZoltbakDataType::taskNodeIssue,
                           recordForm<ZoltTaskNodeIssue, &ModelConverter::taskNodeIssueFromMap>());
    registry.setRecordForm(ZoltbakDataType::taskNodeLink,
                           recordForm<ZoltTaskNodeLink, &ModelConverter::taskNodeLinkFromMap>());
    registry.setRecordForm(ZoltbakDataType::taskNodeRecord,
                           recordForm<ZoltTaskNodeRecord, &ModelConverter::taskNodeRecordFromMap>());
    registry.setRecordForm(ZoltbakDataType::link, recordForm<ZoltLink, &ModelConverter::linkFromMap>());
    registry.setRecordForm(ZoltbakDataType::linkSet, recordForm<ZoltLinkSet, &ModelConverter::linkSetFromMap>());
    // Files and tags are pushed as their stored rows.
    registry.setRecordForm(ZoltbakDataType::file,
                           {&readRecord<local_store::ZoltFileInfo>, &rowMapToJson, nullptr, nullptr, QString()});
    // A tag has its own reader in place of readRecord, and the null pointers mean that no yes-no
    // or time field names are supplied.
    registry.setRecordForm(ZoltbakDataType::tag, {&readTag, &rowMapToJson, nullptr, nullptr, QString()});
}

} // namespace tavrio
