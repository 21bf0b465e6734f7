/*
 * Stands in for InstanceControl: each request is logged as a line of text, an add also keeps the
 * request itself, and the popup setting starts on and is logged as saved when changed. One mutex
 * guards all of this state, so the IPC server's threads may call in while a test reads the copies
 * that calls() and added() return.
 */
#pragma once
// A running instance as the IPC server sees it, recording what it was asked to do.

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "host/ipc/instance_control.hpp"

namespace qvn::test {

class FakeInstance final : public InstanceControl {
public:
    void show_window() override { record("show"); }
    void request_quit() override { record("quit"); }
    bool video_popup() override {
        std::lock_guard lock(mutex_);
        return video_popup_;
    }
    void set_video_popup_and_save(bool on) override {
        std::lock_guard lock(mutex_);
        video_popup_ = on;
        calls_.push_back(on ? "setpopup on, saved" : "setpopup off, saved");
    }
    void submit_add(AddRequest request, std::string source) override {
        std::lock_guard lock(mutex_);
        calls_.push_back("add " + request.url + " from " + source);
        added_.push_back(std::move(request));
    }
    void save_state() override { record("save"); }

    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::vector<AddRequest> added() const {
        std::lock_guard lock(mutex_);
        return added_;
    }

private:
    void record(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }

    // mutable so that the const getters can lock it.
    mutable std::mutex mutex_;
    bool video_popup_ = true;
    std::vector<std::string> calls_;
    std::vector<AddRequest> added_;
};

}  // namespace qvn::test
