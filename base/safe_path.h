#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

namespace base {

// Names and relative paths that come from outside (sync records, peers,
// archives, tools) become local paths only through these helpers.

// A single path component: not empty, not "." or "..", no separator, no NUL.
bool isSafeName(const QString &name);

// Resolves `relative` inside `baseDir`. Refuses absolute paths, drive letters,
// any ".." component and anything that would end outside `baseDir`.
// An empty relative path is refused too (it would name the base itself).
std::optional<QString> resolveInside(const QString &baseDir, const QString &relative);

// True when `path` (absolute or relative to the current folder) lies inside
// `baseDir` after normalising both; symbolic links are followed when they exist.
bool isInside(const QString &baseDir, const QString &path);

class UnsafePathError : public std::runtime_error
{
public:
    explicit UnsafePathError(const QString &path)
        : std::runtime_error("unsafe path: " + path.toStdString()) {}
};

// As resolveInside, throwing UnsafePathError instead of returning nothing.
QString requireInside(const QString &baseDir, const QString &relative);

} // namespace base
