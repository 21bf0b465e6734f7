/*
 * Runs one test per usable adapter as parallel runtime tasks and collects their results through
 * one promise per adapter. The list is published in a mutex-guarded slot that the window reads by
 * copy. start_network_tests clears the slot first, so the window sees none while a run works.
 */
#include "net/network_tests.hpp"

#include <future>

#include "engine/engine.hpp"
#include "engine/task_runtime.hpp"
#include "net/usable_adapters.hpp"

namespace qvn {

void NetworkTestSlot::clear() {
    std::lock_guard lock(mutex_);
    results_.reset();
}

void NetworkTestSlot::replace(std::vector<AdapterTestResult> results) {
    std::lock_guard lock(mutex_);
    results_ = std::move(results);
}

std::optional<std::vector<AdapterTestResult>> NetworkTestSlot::copy() const {
    std::lock_guard lock(mutex_);
    return results_;
}

void run_network_tests(const std::shared_ptr<NetworkTestSlot>& slot, const std::shared_ptr<Engine>& engine,
                       TaskRuntime& runtime, const NetworkTestSources& sources, std::stop_token stop) {
    const std::vector<NetworkAdapter> adapters =
        sources.list_adapters ? sources.list_adapters() : list_usable_adapters();
    AdapterTestSetup setup{engine->http_client->options(), sources.endpoints, engine->timing.adapter_test,
                           sources.clock};

    std::vector<std::future<AdapterTestResult>> answers;
    for (const NetworkAdapter& adapter : adapters) {
        std::promise<AdapterTestResult> sender;
        answers.push_back(sender.get_future());
        // A task the runtime drops (at its end) breaks the promise: that adapter gets no result.
        runtime.spawn([sender = std::make_shared<std::promise<AdapterTestResult>>(std::move(sender)), adapter,
                       setup](std::stop_token task_stop) { sender->set_value(test_network_adapter(adapter, setup, task_stop)); });
    }

    std::vector<AdapterTestResult> results;
    for (auto& answer : answers) {
        // Results are gathered in adapter order. A stop request skips the rest, but the slot is
        // still filled with what arrived and a repaint is still requested.
        if (stop.stop_requested()) break;
        try {
            results.push_back(answer.get());
        } catch (const std::future_error&) {
            // That test ended without a result.
        }
    }
    slot->replace(std::move(results));
    engine->request_repaint();
}

void start_network_tests(const std::shared_ptr<NetworkTestSlot>& slot, const std::shared_ptr<Engine>& engine,
                         TaskRuntime& runtime, NetworkTestSources sources) {
    slot->clear();
    // runtime is captured by reference, so it must outlive this task.
    runtime.spawn([slot, engine, &runtime, sources = std::move(sources)](std::stop_token stop) {
        run_network_tests(slot, engine, runtime, sources, stop);
    });
}

}  // namespace qvn
