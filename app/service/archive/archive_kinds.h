#pragma once

#include "app/service/sync/zoltbak_data_type.h"
#include "base/json_util.h"

#include <QString>

#include <optional>
#include <vector>

namespace tavrio {

// The archive's five counted groups of rows.
enum class ArchiveSection { notes, tasks, docs, links, projects, tags, files };

// One kind of row as the archive stores it: its entry names, the texts of its
// failures and whether deleted rows are left out.
struct ArchiveKind
{
    ZoltbakDataType type;
    ArchiveSection section;
    QString prefix;
    // The rows its entries hold, read as the kind's service pushes them: an
    // item's note is its note record, the body the note row only points at.
    QString table;
    // "任务节点" in "导出任务节点失败: " and "导入任务节点失败: ".
    QString noun;
    bool exportLiveOnly = true;
    bool importSkipsDeleted = false;

    QString entryName(const base::Json &row) const;
    // Why an entry of this kind cannot be written as it is, or none.
    std::optional<QString> refusal(const base::Json &row) const;
    // An SQL condition on the row as `t`: whatever it belongs to (a task, a
    // document's node, group and repository, a link set) is there and not
    // deleted. Another device's delete marks only the owner's row here, so
    // the rows under it stay live however long it is gone.
    QString liveOwners() const;
    QString exportFailure() const { return QStringLiteral("导出") + noun + QStringLiteral("失败: "); }
    QString importFailure() const { return QStringLiteral("导入") + noun + QStringLiteral("失败: "); }
    QString handOverFailure() const { return QStringLiteral("同步") + noun + QStringLiteral("到zoltbak失败: "); }
};

// Row kinds in the order the export writes and the import walks them.
const std::vector<ArchiveKind> &archiveKinds();
std::vector<const ArchiveKind *> archiveKindsOf(ArchiveSection section);

// The condition on a tag relation as `t` that its target is there and not
// deleted, for the targets the tags name.
QString liveTagTarget();

bool jsonFlag(const base::Json &row, const char *key);
QString jsonText(const base::Json &row, const char *key);

} // namespace tavrio
