/*
 * Binds the native-messaging host to standard input and output, resolves the data folder anew for
 * each message, and returns 0 once input ends.
 */
#include "host/native_host_role.hpp"

#include <iostream>

#include "host/native_host.hpp"
#include "model/data_folder.hpp"

namespace qvn {

int run_native_host_role() {
    NativeHostEnvironment environment;
    environment.data_folder = [] { return resolve_data_folder(); };
    run_native_messaging_host(std::cin, std::cout, environment);
    return 0;
}

}  // namespace qvn
