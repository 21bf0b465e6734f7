#pragma once
// Where a background task leaves its one result for the window that polls it: empty until the task
// stores it; the window may empty it again to ask for a new one.

#include <mutex>
#include <optional>
#include <utility>

namespace qvn {

template <class T>
class ResultSlot {
public:
    void store(T value) {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }
    void clear() {
        std::lock_guard lock(mutex_);
        value_.reset();
    }
    std::optional<T> result() const {
        std::lock_guard lock(mutex_);
        return value_;
    }

private:
    mutable std::mutex mutex_;
    std::optional<T> value_;
};

}  // namespace qvn
