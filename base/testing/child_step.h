#pragma once

#include <QString>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace base::test {

struct ChildStep
{
    bool ended = false;  // within the deadline; killed otherwise
    bool passed = false; // ended with status 0, its one test passed
    std::string output;
};

// Runs one disabled test of this test binary in a child process of its own,
// with `environment` added (and no hang report), for a step that must end a
// process or change what a process holds.
ChildStep runChildStep(const QString &suiteDotName, const std::vector<std::pair<QString, QString>> &environment,
                       std::chrono::milliseconds deadline = std::chrono::seconds(120));

} // namespace base::test
