#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "support/wait_until.hpp"
#include "net/adapter_survey.hpp"

namespace qvn {
namespace {

SurveySources local_sources(std::vector<NetworkAdapter> adapters) {
    SurveySources sources;
    sources.list_adapters = [adapters] { return adapters; };
    sources.route_probe = IpAddress::v4(127, 0, 0, 1);
    return sources;
}

TEST(AdapterSurvey, SendsTheAdaptersAndTheLocalAddressOfTheRoute) {
    const std::vector<NetworkAdapter> adapters{{"eth0", IpAddress::v4(10, 0, 0, 5)}};
    AdapterSurveyRun run(local_sources(adapters));
    std::optional<AdapterSurvey> survey;
    ASSERT_TRUE(test::wait_until([&] { return (survey = run.take_if_ready()).has_value(); }));
    EXPECT_EQ(survey->adapters, adapters);
    EXPECT_EQ(survey->default_route_addr, IpAddress::v4(127, 0, 0, 1));
    EXPECT_FALSE(run.take_if_ready());  // one answer only
}

TEST(AdapterSurvey, WithoutARouteTheAddressIsNone) {
    std::promise<AdapterSurvey> sender;
    auto answer = sender.get_future();
    SurveySources sources = local_sources({});
    // A datagram socket without the broadcast option may not connect to the broadcast address.
    sources.route_probe = IpAddress::v4(255, 255, 255, 255);
    survey_network_adapters(std::move(sender), sources);
    EXPECT_EQ(answer.get().default_route_addr, std::nullopt);
}

TEST(AdapterSurvey, AReceiverThatIsGoneStillGetsOneWholeSurvey) {
    // Shared so that a survey thread left running past its run cannot touch a dead counter.
    auto listed = std::make_shared<std::atomic<int>>(0);
    SurveySources sources = local_sources({});
    sources.list_adapters = [listed] {
        // Long enough that a thread not waited for is still listing when its run is gone.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ++*listed;
        return std::vector<NetworkAdapter>{};
    };

    std::promise<AdapterSurvey> sender;
    { auto dropped = sender.get_future(); }
    EXPECT_NO_THROW(survey_network_adapters(std::move(sender), sources));
    EXPECT_EQ(listed->load(), 1);

    // A run dropped before its answer was taken waits for its survey instead of leaving it behind.
    { AdapterSurveyRun dropped(sources); }
    EXPECT_EQ(listed->load(), 2);
}

}  // namespace
}  // namespace qvn
