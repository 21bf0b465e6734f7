#pragma once
// Names the calling thread, as shown by debuggers and process viewers.

#include <string_view>

namespace qvn {

// Linux keeps at most 15 bytes of a thread name; longer names are cut.
void set_current_thread_name(std::string_view name);

}  // namespace qvn
