#pragma once
// The native-messaging host role, on the standard input and output that the browser connected.

namespace qvn {

// Serves the browser's messages until its input ends; the exit code is 0.
int run_native_host_role();

}  // namespace qvn
