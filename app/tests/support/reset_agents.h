#pragma once

namespace tavrio::test {

// The space's device client adapters and the agent's singletons back to a
// clean state once the work pending on them ended (at most 5 s, as the
// exit), holders before what they hold: the database goes last. App
// services that keep a device client (the LAN client, the device manager)
// reset before this call, while the client they point at still exists.
void resetAgents();

} // namespace tavrio::test
