/*
 * Describes notes to the synchronisation registry: wire name, table, row converter, merge step,
 * tag target and packing settings. The converter gives a row's columns their types in place, and
 * the merge step passes a batch to the note service of the space it belongs to.
 */
#include "app/service/content/content_data_kinds.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/sync/data_kind_registry.h"
#include "app/service/sync/zolt_model_convert.h"

namespace tavrio {

namespace {

// Changes the row in place: the standard columns first, then the two flags as booleans and the
// merge time as an integer.
void convertNoteRow(base::Json &row)
{
    ZoltModelConvert::convertStandardColumns(row);
    ZoltModelConvert::convertColumns(row, {"top", "favorite"}, &ZoltModelConvert::parseBool);
    ZoltModelConvert::convertColumns(row, {"serverMergeTime"}, &ZoltModelConvert::parseInt);
}

// Takes its arguments by value, so the coroutine's frame owns them for as long as the merge runs.
QCoro::Task<void> mergeNoteRows(QString spaceId, std::vector<base::Json> rows)
{
    co_await NoteServiceImpl::getInstance(spaceId).mergeRows(std::move(rows));
}

} // namespace

void registerNoteDataKinds(DataKindRegistry &registry)
{
    registry.add({.type = ZoltbakDataType::note,
                  .wireName = QStringLiteral("note"),
                  .table = QStringLiteral("zolt_note"),
                  .converter = &convertNoteRow,
                  .merge = &mergeNoteRows,
                  .tagTarget = DataKindTagTarget{QStringLiteral("note"), QStringLiteral("笔记"), 0},
                  .packing = DataKindPacking{7, true, QStringLiteral("⚠️ 打包笔记数据失败: ")}});
}

} // namespace tavrio
