#include "support/virtual_display.hpp"

#include <chrono>

namespace qvn::test {

namespace {
constexpr int kDisplayFd = 3;
}

VirtualDisplay::VirtualDisplay() {
    ChildOptions options;
    options.argv = {"Xvfb", "-displayfd", std::to_string(kDisplayFd), "-screen", "0", "1280x800x24", "-nolisten", "tcp"};
    options.report_fd = kDisplayFd;
    server_ = std::make_unique<ChildProcess>(options);
    if (!server_->started()) return;
    const std::string number = server_->read_report_line(std::chrono::seconds(30)).value_or("");
    if (!number.empty()) name_ = ":" + number;
}

}  // namespace qvn::test
