#pragma once

namespace tavrio {

// The chat's status line; the mobile page animates thinking to retrying.
enum class ChatWindowStatus { idle, thinking, replying, retrying, waitingPermission, queued };

} // namespace tavrio
