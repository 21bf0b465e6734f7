#include "net/wireless_names.hpp"

#include <array>
#include <string>

namespace qvn {

bool is_wireless_adapter_name(std::string_view name) {
    // Only letters that lower-case to ASCII can complete an ASCII pattern, and none of Unicode's
    // other upper-case letters lower-cases to one of these pattern letters; lowering ASCII alone
    // therefore finds exactly what full case mapping finds.
    std::string lowered(name);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    static constexpr std::array<std::string_view, 4> kParts{"wi-fi", "wifi", "wlan", "wireless"};
    for (std::string_view part : kParts) {
        if (lowered.find(part) != std::string::npos) return true;
    }
    return lowered == "en0";
}

bool is_wireless_adapter(const NetworkAdapter& adapter) {
    return adapter.wireless || is_wireless_adapter_name(adapter.name);
}

}  // namespace qvn
