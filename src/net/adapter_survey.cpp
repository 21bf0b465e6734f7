/*
 * Runs one adapter survey on its own thread and hands the result across a promise and future pair.
 * The constructor starts the thread, survey_network_adapters fills in and sends one AdapterSurvey,
 * and take_if_ready polls the future without blocking.
 */
#include "net/adapter_survey.hpp"

#include "net/usable_adapters.hpp"
#include "platform/network/default_route.hpp"

namespace qvn {

void survey_network_adapters(std::promise<AdapterSurvey> sender, const SurveySources& sources) {
    AdapterSurvey survey;
    survey.adapters = sources.list_adapters ? sources.list_adapters() : list_usable_adapters();
    survey.default_route_addr = local_address_towards(sources.route_probe, sources.route_probe_port);
    // With the receiver gone the value simply goes unread.
    sender.set_value(std::move(survey));
}

AdapterSurveyRun::AdapterSurveyRun(SurveySources sources) {
    std::promise<AdapterSurvey> sender;
    answer_ = sender.get_future();
    thread_ = std::jthread([sender = std::move(sender), sources = std::move(sources)]() mutable {
        survey_network_adapters(std::move(sender), sources);
    });
}

std::optional<AdapterSurvey> AdapterSurveyRun::take_if_ready() {
    // A zero wait only checks readiness. get then empties the future, so valid() turns false and
    // every later call returns none.
    if (!answer_.valid() || answer_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
    return answer_.get();
}

}  // namespace qvn
