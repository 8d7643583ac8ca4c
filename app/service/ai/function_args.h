#pragma once

#include "base/json_util.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

namespace tavrio {

// Schema pieces of the function tools' definitions.
base::Json property(const char *type, const char *description);
base::Json property(const char *type, const char *description, base::Json fallback);
base::Json functionSchema(base::Json properties, std::initializer_list<const char *> required = {});

// Arguments are read with their schema's type; another type is the caller's
// error (std::invalid_argument with the Chinese text the result shows).
bool given(const base::Json &args, const char *key);
std::optional<QString> textArg(const base::Json &args, const char *key);
std::optional<qint64> intArg(const base::Json &args, const char *key);
std::optional<bool> boolArg(const base::Json &args, const char *key);
std::optional<QStringList> listArg(const base::Json &args, const char *key);

} // namespace tavrio
