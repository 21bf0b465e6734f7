#pragma once
// Roles that this build recognises but does not carry yet.

#include "host/roles.hpp"

namespace qvn {

// Says on standard error that the role is not available in this build; the exit code is 1.
int report_unavailable_role(Role role);

}  // namespace qvn
