#pragma once
// Where a finished response leaves its transfer for the next request of the same connection.

#include <memory>
#include <mutex>

#include "engine/http/transfer.hpp"

namespace qvn {

struct TransferHome {
    std::mutex mutex;
    std::unique_ptr<Transfer> idle;

    std::unique_ptr<Transfer> take() {
        std::lock_guard lock(mutex);
        return std::move(idle);
    }
    void give_back(std::unique_ptr<Transfer> transfer) {
        std::lock_guard lock(mutex);
        if (!idle) idle = std::move(transfer);
    }
};

}  // namespace qvn
