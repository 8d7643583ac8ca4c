#include "base/testing/test_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace base::test {

namespace {

constexpr std::string_view kSourcesFlag = "--tavrio_sources=";
constexpr std::string_view kInstancesFlag = "--tavrio_instances=";

std::vector<std::string> splitList(std::string_view list)
{
    std::vector<std::string> parts;
    while (!list.empty()) {
        const auto comma = list.find(',');
        if (comma != 0)
            parts.emplace_back(list.substr(0, comma));
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    return parts;
}

// The compiler records a test's file as it reached it: relative to the
// source root, absolute, or relative to the build folder.
bool isSource(std::string_view file, const std::vector<std::string> &sources)
{
    for (const std::string &source : sources) {
        if (file == source)
            return true;
        if (file.size() > source.size() && file.ends_with(source) && file[file.size() - source.size() - 1] == '/')
            return true;
    }
    return false;
}

// "Prefix/Suite" of a test of an instantiated parameterised suite (typed ones
// are named "Prefix/Suite/0"), empty for any other test.
std::string instanceOf(const testing::TestInfo &info)
{
    std::string suite = info.test_suite_name();
    if (info.value_param() != nullptr)
        return suite.find('/') == std::string::npos ? '/' + suite : suite;
    if (info.type_param() != nullptr && std::count(suite.begin(), suite.end(), '/') >= 2)
        return suite.substr(0, suite.rfind('/'));
    return {};
}

// Whether the group's files instantiate the suite of `instance` at all.
bool instantiatesSuite(std::string_view instance, const std::vector<std::string> &instances)
{
    const std::string_view suite = instance.substr(instance.find('/'));
    for (const std::string &listed : instances)
        if (std::string_view(listed).ends_with(suite))
            return true;
    return false;
}

// A test of an instantiated suite belongs to the group whose files
// instantiate it there; the others to the group of the file that defines them.
bool isChosen(const testing::TestInfo &info, const std::vector<std::string> &sources,
              const std::vector<std::string> &instances)
{
    const std::string instance = instanceOf(info);
    if (!instance.empty() && instantiatesSuite(instance, instances))
        return std::find(instances.begin(), instances.end(), instance) != instances.end();
    return isSource(info.file(), sources);
}

} // namespace

bool selectTestsOfSources(int &argc, char **argv)
{
    std::vector<std::string> sources;
    std::vector<std::string> instances;
    bool named = false;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (i > 0 && arg.starts_with(kSourcesFlag)) {
            sources = splitList(arg.substr(kSourcesFlag.size()));
            named = true;
            continue;
        }
        if (i > 0 && arg.starts_with(kInstancesFlag)) {
            instances = splitList(arg.substr(kInstancesFlag.size()));
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    if (!named || GTEST_FLAG_GET(filter) != "*")
        return true;

    std::string filter;
    const testing::UnitTest &unit = *testing::UnitTest::GetInstance();
    const auto add = [&filter](const char *suite, const char *test) {
        if (!filter.empty())
            filter += ':';
        (filter += suite) += '.';
        filter += test;
    };
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const testing::TestSuite &suite = *unit.GetTestSuite(s);
        std::vector<const testing::TestInfo *> chosen;
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const testing::TestInfo *info = suite.GetTestInfo(t);
            if (isChosen(*info, sources, instances))
                chosen.push_back(info);
        }
        // A whole suite is one pattern: gtest matches every test against
        // every pattern.
        if (!chosen.empty() && std::cmp_equal(chosen.size(), suite.total_test_count())) {
            add(suite.name(), "*");
            continue;
        }
        for (const testing::TestInfo *info : chosen)
            add(info->test_suite_name(), info->name());
    }
    if (filter.empty()) {
        std::cerr << "no test is defined in the files given with --tavrio_sources\n";
        return false;
    }
    GTEST_FLAG_SET(filter, filter);
    return true;
}

} // namespace base::test
