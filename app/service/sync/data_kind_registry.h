#pragma once

#include "app/service/sync/data_kind.h"
#include "local_store/src/services/local_tag_scan_service.h"

#include <QList>

#include <array>
#include <optional>
#include <vector>

namespace tavrio {

// One entry per synchronised kind of row. The content areas fill it (see
// registerDataKinds); the receivers, the converter, the merge store, the
// upload cache and the tag rebuild only look kinds up.
class DataKindRegistry final
{
public:
    // Filled on first use, so no reader ever sees it half filled.
    static const DataKindRegistry &instance();

    // Throws std::logic_error for a kind registered twice or without a wire name.
    void add(DataKind kind);
    // The record of a kind added before; the area that knows the records sets it.
    void setRecordForm(ZoltbakDataType type, DataKindRecordForm form);

    // Throws std::logic_error for a kind nobody registered.
    const DataKind &kind(ZoltbakDataType type) const;
    const DataKind *find(const QString &wireName) const;
    // Every registered kind, in ZoltbakDataType order.
    std::vector<const DataKind *> kinds() const;
    // Kinds with a merge handler, in ZoltbakDataType order.
    std::vector<const DataKind *> mergedKinds() const;
    // Kinds with a packing rule, in ascending rank.
    std::vector<const DataKind *> packedKinds() const;
    // Tables of kinds with a tag target, in ZoltbakDataType order.
    QList<local_store::TaggedTable> taggedTables() const;

    static local_store::TaggedTable taggedTable(const DataKind &kind);

private:
    std::array<std::optional<DataKind>, kZoltbakDataTypeCount> _kinds;
};

// Adds every content area's kinds. Defined beside the content areas
// (app/service/content/content_data_kinds.cpp), so that the synchronisation
// never includes them.
void registerDataKinds(DataKindRegistry &registry);

} // namespace tavrio
