#pragma once
// The "--register-browser" role: registers the running executable as the browsers' host.

namespace qvn {

// Prints the result text on standard output (exit code 0) or the error text on standard error
// (exit code 1).
int run_register_browser_role();

}  // namespace qvn
