#pragma once
// Testing every usable adapter at once, with the results handed to the window through a shared slot.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/download/network_clients.hpp"
#include "net/adapter_test.hpp"
#include "net/adapter_test_result.hpp"

namespace qvn {

class Engine;
class TaskRuntime;

// The results of the last test run: none before the first run and while one runs.
class NetworkTestSlot {
public:
    void clear();
    void replace(std::vector<AdapterTestResult> results);
    std::optional<std::vector<AdapterTestResult>> copy() const;

private:
    mutable std::mutex mutex_;
    std::optional<std::vector<AdapterTestResult>> results_;
};

// What a run uses beyond the engine; tests point both at their own.
struct NetworkTestSources {
    AdapterLister list_adapters;      // none: list_usable_adapters
    AdapterTestEndpoints endpoints;
    Clock* clock = nullptr;           // none: the system's clock
};

// Tests every usable adapter in parallel on the runtime, fills the slot with one result per adapter
// in the adapters' order (a test that ended without a result adds nothing) and asks for a repaint.
void run_network_tests(const std::shared_ptr<NetworkTestSlot>& slot, const std::shared_ptr<Engine>& engine,
                       TaskRuntime& runtime, const NetworkTestSources& sources, std::stop_token stop = {});

// Empties the slot at once and starts `run_network_tests` as a task of the runtime.
void start_network_tests(const std::shared_ptr<NetworkTestSlot>& slot, const std::shared_ptr<Engine>& engine,
                         TaskRuntime& runtime, NetworkTestSources sources = {});

}  // namespace qvn
