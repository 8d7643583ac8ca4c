#pragma once

#include "base/json_util.h"

#include <QString>

#include <initializer_list>
#include <optional>

// Lenient reads of a tool's result record: a key that is absent or null, or a value of another type than the one
// asked for, reads as absent, so a card is built whatever a tool wrote.
namespace tavrio::result_fields {

// The value under key when the object holds one that is not null; nullptr otherwise (also for a non-object).
const base::Json *value(const base::Json &object, const char *key);
const base::Json *value(const std::optional<base::Json> &record, const char *key);

// A text value only.
std::optional<QString> text(const base::Json &object, const char *key);
std::optional<QString> text(const std::optional<base::Json> &record, const char *key);
// The first key holding a text.
std::optional<QString> firstText(const std::optional<base::Json> &record, std::initializer_list<const char *> keys);

// Any value that is not null, by its text form.
std::optional<QString> shown(const base::Json &object, const char *key);
std::optional<QString> shown(const std::optional<base::Json> &record, const char *key);
// Texts as they are, numbers and booleans as written in JSON, lists and objects as compact JSON.
QString textForm(const base::Json &value);

// An array value; nullptr otherwise.
const base::Json *array(const std::optional<base::Json> &record, const char *key);
// Number of entries of an array value, 0 when there is none.
int arrayLength(const std::optional<base::Json> &record, const char *key);
// An integer value; a text or a fraction reads as absent.
std::optional<qint64> integer(const std::optional<base::Json> &record, const char *key);
// True only for the boolean true.
bool isTrue(const base::Json &object, const char *key);
bool isTrue(const std::optional<base::Json> &record, const char *key);

} // namespace tavrio::result_fields
