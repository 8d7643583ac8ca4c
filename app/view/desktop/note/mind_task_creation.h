#pragma once

#include "cloud_client/src/protocol/task_records.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace mindmap {
class MindMapController;
}

namespace tavrio {

class NoteItemProvider;

// A task named after the item whose items are the map's nodes of the first
// three levels below each root, nested as in the map; none without a map.
QCoro::Task<std::optional<cloud_client::ZoltTask>> createTaskFromMindMap(NoteItemProvider &provider,
                                                                         mindmap::MindMapController *map);

} // namespace tavrio
