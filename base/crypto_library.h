#pragma once

#include <openssl/crypto.h>

namespace base::detail {

// OpenSSL's exit handler frees the state of every thread that used it, and a
// pool thread still ending at that moment frees its own too: a double free as
// the process exits. The state is left to the end of the process instead.
// Each file that calls OpenSSL includes this, so the setting is made before
// main, before anything else starts the library.
[[maybe_unused]] static const bool cryptoStateKeptUntilExit =
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;

} // namespace base::detail
