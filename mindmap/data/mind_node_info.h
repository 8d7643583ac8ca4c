#pragma once

#include "base/json_util.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace mindmap {

// Thrown when a stored mind map holds a value of the wrong JSON type.
class MindFormatError final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The stored fields in their JSON key order: kind, name.
#define MINDMAP_NODE_FIELDS(X)                                                                     \
    X(Text, uuid) X(Text, parentId) X(Text, nodeType) X(Text, content) X(Int, fontColor)           \
    X(Int, backgroundColor) X(Int, borderColor) X(Real, fontSize) X(Real, borderWidth)             \
    X(Real, borderRadius) X(Real, width) X(Real, height) X(Real, padding) X(Real, margin)          \
    X(Text, link) X(Text, zoltLink) X(Bool, expand) X(Real, rootX) X(Real, rootY) X(Int, index)    \
    X(Bool, isTodo) X(Bool, isChecked) X(Text, note) X(Text, linkTitle) X(Text, image)             \
    X(Int, imageWidth) X(Int, imageHeight) X(Real, imageShowWidth) X(Real, imageShowHeight)        \
    X(Text, formula) X(Real, formulaWidth) X(Real, formulaHeight)

struct MindNodeInfo
{
    using Text = std::optional<QString>;
    using Int = std::optional<qint64>;
    using Real = std::optional<double>;
    using Bool = std::optional<bool>;

#define MINDMAP_DECLARE_FIELD(kind, name) kind name;
    MINDMAP_NODE_FIELDS(MINDMAP_DECLARE_FIELD)
#undef MINDMAP_DECLARE_FIELD

    // A record with a new time-based uuid and nothing else.
    static MindNodeInfo create();

    static MindNodeInfo fromJson(const base::Json &object);
    base::Json toJson() const;

    MindNodeInfo copyWith(qint64 newIndex, std::optional<QString> newParentId = std::nullopt) const;

    bool operator==(const MindNodeInfo &) const = default;
};

inline constexpr int kMindNodeKeyCount = 32;

} // namespace mindmap
