#pragma once
// What the speed card needs of connection combining: the survey message, the survey's hand-over
// slot, and the small helpers over adapters. The adapter survey itself belongs to the network work;
// the window starts it through FrameServices::start_adapter_survey.

#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "model/download.hpp"
#include "ui/main_window/network_state.hpp"

namespace qvn {

// The one message of an adapter survey.
struct AdapterSurvey {
    std::vector<NetworkAdapter> adapters;
    std::optional<std::string> default_route_addr;  // the local address of the default route
};

// The receiving end of a survey: the survey thread stores its one message, the window takes it.
class AdapterSurveyReceiver {
public:
    void send(AdapterSurvey survey) {
        std::lock_guard lock(mutex_);
        survey_ = std::move(survey);
    }
    std::optional<AdapterSurvey> try_receive() {
        std::lock_guard lock(mutex_);
        return std::exchange(survey_, std::nullopt);
    }

private:
    std::mutex mutex_;
    std::optional<AdapterSurvey> survey_;
};

// What adapter_speed reads besides the adapter.
struct AdapterSpeedInputs {
    std::span<const std::pair<std::string, double>> network_speeds;
    bool bond_networks = false;
    std::optional<std::string> default_route_addr;
    std::span<const Download* const> active;  // Connecting or Downloading
    double media_speed = 0.0;
};

// The speed shown for one network slot, in bytes per second.
double adapter_speed(const AdapterSpeedInputs& inputs, const std::optional<NetworkAdapter>& adapter);
// "wi-fi", "wifi", "wlan" or "wireless" in the lower-cased name, or exactly "en0".
bool is_wireless_adapter_name(std::string_view name);
// The adapters' names, in order.
std::vector<std::string> adapter_names(std::span<const NetworkAdapter> adapters);

}  // namespace qvn
