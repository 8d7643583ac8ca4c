#pragma once

#include <QString>

#include <cstddef>
#include <optional>

namespace agent {

// One declaration found in a source file; line numbers are 1-based.
struct CodeSymbol
{
    QString name;
    QString type;
    int line = 0;
    std::optional<int> endLine;
    std::optional<QString> signature;
    std::optional<QString> access;
    std::optional<QString> parent;

    // Identity is the name, type and line span; signature, access and parent do not count.
    bool operator==(const CodeSymbol &other) const;
    QString toString() const;
};

size_t qHash(const CodeSymbol &symbol, size_t seed = 0) noexcept;

} // namespace agent
