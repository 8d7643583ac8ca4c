#pragma once

#include <QString>

namespace agent::partial_file {

// A file that arrives in pieces is written beside its target under a hidden
// name of its own and renamed over the target once whole, so it is never seen
// under its real name half written; the name also tells what a cut transfer
// left behind.
inline const QString kSuffix = QStringLiteral(".tavrio-part");

// ".<name>.<token>.tavrio-part" in the target's folder, with a token of its
// own on every call: two transfers to one target never write into one file.
QString pathFor(const QString &target);
bool isPartial(const QString &path);
// Renames `partial` over `target`, replacing a file there; the error text otherwise.
bool commit(const QString &partial, const QString &target, QString *error = nullptr);

} // namespace agent::partial_file
