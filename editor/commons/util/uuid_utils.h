#pragma once

#include <QString>

namespace editor {

struct UuidUtils
{
    // A time-based (version 1) UUID, lower-case with hyphens. The node is a
    // random multicast address, so no hardware address leaves the machine.
    static QString v1();
};

} // namespace editor
