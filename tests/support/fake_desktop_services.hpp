/*
 * Fake desktop services that append each request to `calls` as a short text, such as "open
 * /tmp/a", and answer from the preset fields below.
 */
#pragma once
// Desktop services that record what the window asked for.

#include <mutex>
#include <string>
#include <vector>

#include "platform/desktop/desktop_services.hpp"

namespace qvn::test {

class FakeDesktopServices final : public DesktopServices {
public:
    std::vector<std::string> calls;
    // What start_program answers; empty: it started.
    std::optional<std::string> start_failure;

    void open_file(const std::filesystem::path& path) override { calls.push_back("open " + path.string()); }
    void show_in_folder(const std::filesystem::path& path) override { calls.push_back("show " + path.string()); }
    void open_folder(const std::filesystem::path& folder) override { calls.push_back("folder " + folder.string()); }
    Result<void> start_program(const std::filesystem::path& program, const std::vector<std::string>& arguments) override {
        std::string call = "start " + program.string();
        // Each argument is bracketed, so start_program("/bin/x", {"a b"}) records "start /bin/x [a
        // b]" and spaces inside arguments stay visible.
        for (const std::string& argument : arguments) call += " [" + argument + "]";
        calls.push_back(call);
        if (start_failure) return fail(*start_failure);
        return {};
    }
    // What pick_folder answers; the default: the user cancelled.
    FolderPick pick_answer = std::optional<std::filesystem::path>();

    void pick_folder(const std::filesystem::path& start, std::function<void(FolderPick)> done) override {
        calls.push_back("pick " + start.string());
        // done runs inside pick_folder before it returns, so the caller gets its answer
        // synchronously.
        done(pick_answer);
    }
};

}  // namespace qvn::test
