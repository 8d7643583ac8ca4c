#pragma once

#include "base/json_util.h"
#include "base/sql/row_map.h"
#include "local_store/src/services/local_tag_service.h"

#include <QString>

namespace tavrio {

// Tag relations travel in entries of their own, under a prefix that the tag
// step of older importers ("tags/tag_") passes over.
inline const QString kTagRelationPrefix = QStringLiteral("tags/relations/relation_");

QString tagRelationEntryName(const QString &relationUuid);
// The relation row with the name of its tag, which finds the tag on a device
// where the same name has another uuid.
base::Json tagRelationEntry(const base::RowMap &relation, const QString &tagName);
// Throws base::Error when a field is missing or not a text.
local_store::TagRelationEntry readTagRelationEntry(const base::Json &entry);

} // namespace tavrio
