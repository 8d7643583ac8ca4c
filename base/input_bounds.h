#pragma once

#include "base/text_bound.h"

#include <QString>
#include <QtGlobal>

namespace base {

// What one peer may hand over in one piece: an MCP server's JSON-RPC message
// (a stdio line, an SSE event, an HTTP answer), a line of a model's answer, a
// fetched web page. Far above any real one (a full-page screenshot an MCP tool
// returns as Base64 is a few MiB), and what a runaway peer can pin in memory.
inline constexpr qint64 kMaxPeerMessageBytes = 16 * 1024 * 1024;

// What a network reply may buffer ahead of its reader (QNetworkReply's read
// buffer): past it the network thread waits, so a flood stays with its sender.
inline constexpr qint64 kNetworkReadAheadBytes = 1024 * 1024;

// One message between paired devices on the LAN: a page of chat messages with
// their tool results is the largest a device sends.
inline constexpr qint64 kMaxLanMessageBytes = 64 * 1024 * 1024;

// One piece of a file read or written through the LAN's file methods: the
// file explorer moves 512 KiB at a time.
inline constexpr qint64 kMaxLanFileChunkBytes = 4 * 1024 * 1024;

// A file fetched from a paired device that announced no size: the largest a
// chat sends.
inline constexpr qint64 kMaxUnsizedLanFileBytes = 500 * 1024 * 1024;

// Skill archives, from the skill shop or a paired device: what they may hold
// unpacked, and how far one entry may inflate past its packed size (text
// packs ten to one; a bomb packs a thousand to one and more).
inline constexpr qint64 kMaxSkillEntryBytes = qint64(64) << 20;
inline constexpr qint64 kMaxSkillTotalBytes = qint64(256) << 20;
inline constexpr qint64 kMaxSkillEntries = 10'000;
inline constexpr qint64 kMaxSkillInflation = 200;
// Entries smaller than this unpacked are never refused for their ratio.
inline constexpr qint64 kSkillInflationFloorBytes = 1024 * 1024;

// "16 MiB（16777216 字节）": a bound as a refusal names it.
QString describeBytes(qint64 bytes);

} // namespace base
