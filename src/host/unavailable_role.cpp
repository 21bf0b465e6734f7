/*
 * Says on standard error that a recognised role is missing from this build. It names the
 * installer, the uninstaller or browser registration and calls any other role "This role".
 */
#include "host/unavailable_role.hpp"

#include <cstdio>

namespace qvn {

namespace {

const char* role_title(Role role) {
    switch (role) {
        case Role::Installer: return "The installer";
        case Role::Uninstaller: return "The uninstaller";
        case Role::RegisterBrowser: return "Registering the browser integration";
        default: return "This role";
    }
}

}  // namespace

int report_unavailable_role(Role role) {
    std::fprintf(stderr, "%s is not available in this build.\n", role_title(role));
    return 1;
}

}  // namespace qvn
