#pragma once

#include <QString>

#include <chrono>

namespace tavrio {

// The file-system, search and shell tools of the function catalogue, on the
// machine the application runs on.
class FsFunctions final
{
public:
    // Adds the tools to the dispatcher's registry, in the order they are offered.
    static void registerTools();

    // The resolved path a tool acts on: absolute, cleaned, links of existing
    // parts resolved as the permission check resolves them, slashes only.
    static QString _resolvePath(const QString &path);
    static QString _normalizePath(QString path);
    // Throws when the pattern does not compile.
    static bool _matchesPattern(const QString &filePath, const QString &pattern);

    // The most characters `read_file` and each stream of `bash` return; beyond
    // it the tail is kept. Both streams together stay within one answer.
    static constexpr qsizetype defaultOutputCap = 200 * 1024;
    static void setOutputCapForTesting(qsizetype cap);
    // What one second of a `bash` time-out lasts, so tests need not wait whole seconds.
    static void setTimeoutUnitForTesting(std::chrono::milliseconds unit);
};

} // namespace tavrio
