#pragma once

#include "base/error.h"
#include "base/record_error.h"

namespace agent {

// An operation called in a state that does not allow it (a store before the
// database was initialised, an invalid device id).
class StateError : public base::Error
{
public:
    using base::Error::Error;
};

// A value of the wrong kind in a record map or a row; a text that should hold
// JSON (or ISO 8601) and does not.
using base::FormatError;
using base::TypeError;

} // namespace agent
