#pragma once
// Desktop services that record what the window asked for.

#include <mutex>
#include <string>
#include <vector>

#include "platform/desktop_services.hpp"

namespace qvn::test {

class FakeDesktopServices final : public DesktopServices {
public:
    std::vector<std::string> calls;

    void open_file(const std::filesystem::path& path) override { calls.push_back("open " + path.string()); }
    void show_in_folder(const std::filesystem::path& path) override { calls.push_back("show " + path.string()); }
    void pick_folder(const std::filesystem::path& start,
                     std::function<void(std::optional<std::filesystem::path>)> done) override {
        calls.push_back("pick " + start.string());
        done(std::nullopt);
    }
};

}  // namespace qvn::test
