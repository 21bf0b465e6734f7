#include "platform/desktop/file_uri.hpp"

namespace qvn {

namespace {

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

}  // namespace

std::string file_uri(const std::filesystem::path& absolute_path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (const unsigned char c : absolute_path.native()) {
        if (unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // For example a blank, 0x20, becomes %20, and the UTF-8 byte 0xC3 becomes %C3.
            out += kHex[c >> 4];
            out += kHex[c & 0x0f];
        }
    }
    return out;
}

}  // namespace qvn
