#pragma once
// The "--install" role: a silent install, or the setup window.

#include <span>
#include <string>

namespace qvn {

// Exit code: 0, or 1 for a failed silent install or a window that cannot open.
int run_installer_role(std::span<const std::string> arguments);

}  // namespace qvn
