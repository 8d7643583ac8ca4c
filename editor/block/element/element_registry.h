#pragma once

#include "editor/block/element/pryx_element.h"

namespace editor {

using ElementReader = std::function<PryxElementPtr(const base::Json &map)>;

// The reader of each element kind by its "type"; none for a type that reads
// as a plain element.
ElementReader elementReaderFor(const QString &type);

} // namespace editor
