#pragma once
// What the window keeps for connection combining and the Settings page's browser card. The adapter
// list and the test results are the network code's own types.

#include <string>

#include "net/network_tests.hpp"
#include "platform/network_adapter.hpp"

namespace qvn {

// The notice of the Settings page's browser card.
struct BrowserSetupNotice {
    std::string text;
};

}  // namespace qvn
