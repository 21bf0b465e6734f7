#pragma once
// The window's transient message: shown while less than 4 s have passed since `shown_at`, and
// while `shown_at` lies in the future (a notice is set 6 s ahead so it stays 10 s).

#include <chrono>
#include <string>

namespace qvn {

struct Toast {
    std::string text;
    std::chrono::steady_clock::time_point shown_at;
};

inline constexpr std::chrono::seconds kToastDuration{4};
inline constexpr std::chrono::seconds kNoticeExtraTime{6};

bool toast_visible(const Toast& toast, std::chrono::steady_clock::time_point now);

}  // namespace qvn
