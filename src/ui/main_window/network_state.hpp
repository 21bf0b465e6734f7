#pragma once
// The adapter list and test results that the window keeps for connection combining; the survey,
// the tests and the Combine window that fill them are built on top of these.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/network_adapter.hpp"

namespace qvn {

// One adapter's test result.
struct AdapterTestResult {
    std::string name;
    bool ok = false;
    std::string detail;
};

// Results of the adapter tests, shared with the test task: none while a run goes, the list after.
struct NetworkTestResults {
    std::mutex mutex;
    std::optional<std::vector<AdapterTestResult>> results;
};

// The notice of the Settings page's browser card.
struct BrowserSetupNotice {
    std::string text;
};

}  // namespace qvn
