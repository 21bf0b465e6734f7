#pragma once
// What a list row, menu or the details panel asks of the window during a frame; applied to the
// engine after every panel is drawn, in the order they were pushed.

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace qvn {

namespace action {
struct Start { std::uint64_t id; };
struct Pause { std::uint64_t id; };
struct MoveToQueue { std::uint64_t id; };
struct Restart { std::uint64_t id; };
struct Remove { std::uint64_t id; bool delete_file; };
struct OpenFile { std::filesystem::path path; };
struct ShowInFolder { std::filesystem::path path; };
struct Select { std::uint64_t id; };
struct CopyLink { std::string url; };
struct SetSpeedLimit { std::uint64_t id; std::uint64_t limit; };  // bytes per second, 0 = none
}  // namespace action

using UiAction = std::variant<action::Start, action::Pause, action::MoveToQueue, action::Restart, action::Remove,
                              action::OpenFile, action::ShowInFolder, action::Select, action::CopyLink,
                              action::SetSpeedLimit>;
using UiActions = std::vector<UiAction>;

}  // namespace qvn
