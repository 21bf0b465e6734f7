// Entry point: dispatches to the program's roles.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "host/export_icons.hpp"
#include "model/settings.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);

    if (const auto flag = std::find(args.begin(), args.end(), "--export-icons"); flag != args.end()) {
        std::optional<std::filesystem::path> folder;
        if (flag + 1 != args.end()) {
            folder.emplace(*(flag + 1));
        }
        return qvn::run_export_icons(folder);
    }

    std::printf("%s %s\n", qvn::kProductName, qvn::kProductVersion);
    return 0;
}
