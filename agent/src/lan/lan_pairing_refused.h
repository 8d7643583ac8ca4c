#pragma once

#include "base/error.h"

namespace agent {

// The pairing code does not fit the host: its certificate is not the pinned
// one, or it turned the code's secret down. The same code cannot get in later.
class LanPairingRefused final : public base::Error
{
public:
    using Error::Error;
};

} // namespace agent
