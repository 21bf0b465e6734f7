#pragma once
// Runs a test in a given local time zone and restores the previous one afterwards. Only for tests
// without engine threads: the zone is process-wide.

#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

namespace qvn::test {

class LocalZone {
public:
    explicit LocalZone(const char* zone) {
        if (const char* old = getenv("TZ")) previous_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~LocalZone() {
        if (previous_) {
            setenv("TZ", previous_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    std::optional<std::string> previous_;
};

}  // namespace qvn::test
