#pragma once

namespace tavrio {

// Where a wizard's storage connection test stands; the values keep this order.
enum class ConnectionTestStatus { idle, testing, success, failed };

} // namespace tavrio
