#pragma once
// The speed card's side of the adapter survey: the receiving end that the window polls once a
// frame. The survey itself, the speed per adapter and the wireless test are the network code's.

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "net/adapter_speed.hpp"
#include "net/adapter_survey.hpp"
#include "net/usable_adapters.hpp"
#include "net/wireless_names.hpp"

namespace qvn {

// Takes one survey: sent by a test or another source, or taken from a survey thread it owns (and
// joins when it goes).
class AdapterSurveyReceiver {
public:
    void send(AdapterSurvey survey) {
        std::lock_guard lock(mutex_);
        survey_ = std::move(survey);
    }
    // Starts the real survey on its own short-lived thread.
    void start_survey() { run_.emplace(); }
    std::optional<AdapterSurvey> try_receive() {
        if (run_) {
            if (std::optional<AdapterSurvey> survey = run_->take_if_ready()) send(std::move(*survey));
        }
        std::lock_guard lock(mutex_);
        return std::exchange(survey_, std::nullopt);
    }

private:
    std::mutex mutex_;
    std::optional<AdapterSurvey> survey_;
    std::optional<AdapterSurveyRun> run_;
};

}  // namespace qvn
