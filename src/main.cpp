// Entry point: dispatches to the program's roles.
#include <cstdio>

#include "model/settings.hpp"

int main() {
    std::printf("%s %s\n", qvn::kProductName, qvn::kProductVersion);
    return 0;
}
