#pragma once

#include <QString>

#include <optional>

namespace tavrio {

// What the content layout needs of the page around it: which repository and
// group name the saved layout, and whom to tell that the current node changed.
class DocLayoutHost
{
public:
    virtual ~DocLayoutHost() = default;

    // The loaded repository's uuid, else the one asked for.
    virtual std::optional<QString> layoutRepoId() const = 0;
    virtual std::optional<QString> layoutGroupId() const = 0;
    virtual void onSelectedDocNodeChanged() = 0;
};

} // namespace tavrio
