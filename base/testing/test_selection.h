#pragma once

namespace base::test {

// The test groups of a folder share one executable; a group's ctest entry
// names its source files with --tavrio_sources=a.cpp,b.cpp. Called after
// InitGoogleTest: takes the flag out of argv and, unless a --gtest_filter was
// given, filters the run to the tests those files define. False when the
// files define no test, which would otherwise pass silently. With
// --tavrio_instances=Prefix/Suite,... a parameterised suite runs in the group
// that instantiates it.
bool selectTestsOfSources(int &argc, char **argv);

} // namespace base::test
