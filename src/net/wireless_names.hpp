#pragma once
// Telling wireless adapters from wired ones, for the speed card's two rows.

#include <string_view>

#include "platform/network/network_adapter.hpp"

namespace qvn {

// Whether the name looks like a wireless adapter's: it holds "wi-fi", "wifi", "wlan" or
// "wireless" in any case, or is exactly "en0".
bool is_wireless_adapter_name(std::string_view name);

// The kernel's own word (a wireless interface) or, failing that, the name.
bool is_wireless_adapter(const NetworkAdapter& adapter);

}  // namespace qvn
