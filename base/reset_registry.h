#pragma once

namespace base {

using ResetFunction = void (*)();

// Adds a process-wide singleton's reset to the ones resetAllForTesting() runs;
// a function joins once however often it is passed. Returns true, so a
// function-local static registers it on first use:
//     [[maybe_unused]] static const bool registered = base::registerReset(&X::resetForTesting);
// Register after the instance is made: whatever it made on the way joined
// first and so is reset after it.
bool registerReset(ResetFunction reset);

// Runs every registered reset, the latest registered first.
void resetAllForTesting();

} // namespace base
