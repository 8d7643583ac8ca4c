#pragma once

#include "base/json_util.h"
#include "crdt/utils/any.h"

#include <optional>

namespace editor::any_values {

// Optional readers of CRDT values: none for a missing value or another kind.
std::optional<QString> optString(const crdt::Any &value);
std::optional<qint64> optInt(const crdt::Any &value);
std::optional<double> optReal(const crdt::Any &value);
std::optional<bool> optBool(const crdt::Any &value);

// Plain JSON scalars, lists and objects to CRDT values and back.
crdt::Any fromJson(const base::Json &value);
crdt::AnyMap mapFromJson(const base::Json &object);

} // namespace editor::any_values

namespace editor {
class PryxTextElement;
}

namespace editor::any_values {

// A copy with its own buffer, made on the calling thread: a document keeps
// no string that pins the pages of the thread which parsed it.
QString ownedCopy(const QString &text);

// What getAllAttributes and getTextAttributes hold, keys in the same order,
// as CRDT values without the detour through JSON.
crdt::AnyMap allAttributes(const PryxTextElement &element);
// With `inherited`, a key the run leaves unset takes that element's value, as
// the runs of PryxTextElement::getElements do.
crdt::AnyMap textAttributes(const PryxTextElement &run, const PryxTextElement *inherited = nullptr);

} // namespace editor::any_values
