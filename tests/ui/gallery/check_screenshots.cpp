// Checks the gallery's screenshots: each file decodes, has the expected size and is not blank
// (it holds many colours and no colour covers nearly all of it).

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "support/png_reader.hpp"

namespace {

bool check(const std::filesystem::path& file, std::uint32_t width, std::uint32_t height) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: missing\n", file.c_str());
        return false;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto png = qvn::test::decode_png(bytes);
    if (!png || png->width != width || png->height != height) {
        std::fprintf(stderr, "%s: not a %ux%u RGBA PNG\n", file.c_str(), width, height);
        return false;
    }
    std::unordered_map<std::uint32_t, std::size_t> counts;
    for (std::size_t i = 0; i + 3 < png->rgba.size(); i += 4) {
        const std::uint32_t c = png->rgba[i] | (png->rgba[i + 1] << 8) | (png->rgba[i + 2] << 16);
        ++counts[c];
    }
    std::size_t most = 0;
    for (const auto& [colour, count] : counts) most = std::max(most, count);
    const std::size_t pixels = std::size_t{width} * height;
    if (counts.size() < 50 || most > pixels * 97 / 100) {
        std::fprintf(stderr, "%s: looks blank (%zu colours, the commonest on %zu of %zu pixels)\n", file.c_str(),
                     counts.size(), most, pixels);
        return false;
    }
    std::printf("%s: %zu colours\n", file.c_str(), counts.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <folder> <width> <height> [<largest zoom> [<prefix>...]]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const auto width = static_cast<std::uint32_t>(std::stoul(argv[2]));
    const auto height = static_cast<std::uint32_t>(std::stoul(argv[3]));
    const int largest_zoom = argc > 4 ? std::stoi(argv[4]) : 2;
    std::vector<std::string> prefixes(argv + std::min(argc, 5), argv + argc);
    if (prefixes.empty()) prefixes.push_back("gallery");
    bool ok = true;
    for (const std::string& prefix : prefixes) {
        for (int zoom = 1; zoom <= largest_zoom; ++zoom) {
            for (const char* theme : {"light", "dark"}) {
                const std::string name = prefix + "-" + theme + "-" + std::to_string(zoom) + "x.png";
                ok = check(folder / name, width * zoom, height * zoom) && ok;
            }
        }
    }
    return ok ? 0 : 1;
}
