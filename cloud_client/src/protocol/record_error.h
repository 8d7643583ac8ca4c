#pragma once

#include "base/record_error.h"

namespace cloud_client {

using base::FormatError;
using base::RecordError;
using base::TypeError;

} // namespace cloud_client
