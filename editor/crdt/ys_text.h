#pragma once

#include <memory>

namespace crdt {
class YMap;
class YText;
} // namespace crdt

namespace editor {

// Factories of the maps and texts of new text blocks.
struct YsText
{
    // "quote" is kept from the reference, as are its indent and list kind.
    static std::shared_ptr<crdt::YMap> createEmptyTextYMap(const crdt::YMap *reference = nullptr);
    static std::shared_ptr<crdt::YMap> createYMap();
    static std::shared_ptr<crdt::YText> createYText();
};

} // namespace editor
