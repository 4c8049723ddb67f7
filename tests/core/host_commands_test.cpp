#include <gtest/gtest.h>

#include <set>

#include "core/host_commands.h"

namespace kaldeo::commands {
namespace {

// Two constants with one text would send one command where the other was meant.
TEST(HostCommands, EveryCommandHasItsOwnName) {
    const std::set<std::string_view> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), all.size());
}

}  // namespace
}  // namespace kaldeo::commands
