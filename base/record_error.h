#pragma once

#include "base/error.h"

namespace base {

// A value read into a record (a JSON map, a row) that does not fit it; never repaired.
class RecordError : public Error
{
public:
    using Error::Error;
};

// A key that holds the wrong kind of value.
class TypeError : public RecordError
{
public:
    using RecordError::RecordError;
};

// A text of the right kind whose content does not parse (JSON, ISO 8601, UUID, unknown type).
class FormatError : public RecordError
{
public:
    using RecordError::RecordError;
};

} // namespace base
