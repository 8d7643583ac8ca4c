#pragma once

#include "agent/src/agent/tool/command_splitter.h"

namespace tavrio {

// The direct chat reads command lines with the agent's one POSIX shell reader,
// so both paths agree with each other and with sh.
using ShellTokenizer = agent::ShellTokenizer;
using CommandSplitter = agent::CommandSplitter;

} // namespace tavrio
