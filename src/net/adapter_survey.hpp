#pragma once
// The speed card's adapter survey: a short-lived thread lists the usable adapters and learns which
// local address carries the default route, then hands both over once.

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <thread>
#include <vector>

#include "platform/network/ip_address.hpp"
#include "platform/network/network_adapter.hpp"

namespace qvn {

struct AdapterSurvey {
    std::vector<NetworkAdapter> adapters;
    std::optional<IpAddress> default_route_addr;  // none when it could not be learnt
};

// Where a survey looks; tests replace both.
struct SurveySources {
    std::function<std::vector<NetworkAdapter>()> list_adapters;  // none: list_usable_adapters
    // A public resolver's address: a route towards it is the default route. Nothing is sent to it.
    IpAddress route_probe = IpAddress::v4(1, 1, 1, 1);
    std::uint16_t route_probe_port = 53;
};

// The thread's body: sends exactly one survey; a receiver that is gone is not an error.
void survey_network_adapters(std::promise<AdapterSurvey> sender, const SurveySources& sources = {});

// One pending survey: its thread and the receiving end. The thread is joined when this goes.
class AdapterSurveyRun {
public:
    explicit AdapterSurveyRun(SurveySources sources = {});
    // The answer once it has arrived (then never again); none while the thread still works.
    std::optional<AdapterSurvey> take_if_ready();

private:
    std::future<AdapterSurvey> answer_;
    std::jthread thread_;
};

}  // namespace qvn
