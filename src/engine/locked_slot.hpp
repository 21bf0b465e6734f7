#pragma once
// A value that a background task leaves for the window: a lock over an optional value. Every
// write replaces the whole value; readers take a copy.

#include <mutex>
#include <optional>

namespace qvn {

template <class T>
class LockedSlot {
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
