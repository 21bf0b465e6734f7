#pragma once
// An X display of a test's own: Xvfb started with -displayfd, so the server itself picks a free
// display number and reports it; ended with the object.

#include <memory>
#include <string>

#include "support/child_process.hpp"

namespace qvn::test {

class VirtualDisplay {
public:
    VirtualDisplay();
    // ":<number>", or empty when the server did not start.
    const std::string& name() const { return name_; }

private:
    std::unique_ptr<ChildProcess> server_;
    std::string name_;
};

}  // namespace qvn::test
