/*
 * Runs one thread per bus connection. That thread dispatches queued bus messages, runs work posted
 * from other threads, then sleeps in poll on both the bus socket and an eventfd. post and the
 * destructor both write the eventfd, so a sleeping poll returns at once. The thread is joined
 * before the bus is closed.
 */
#include "platform/dbus/bus_loop.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>

#include "platform/processes/thread_name.hpp"
#include "platform/system_error.hpp"

namespace qvn {

namespace {

// Microseconds on CLOCK_MONOTONIC, the clock in which sd_bus_get_timeout reports its deadline.
std::uint64_t monotonic_now_us() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

// The poll time-out in milliseconds until the bus's own next deadline, -1 for none.
int poll_timeout_ms(sd_bus* bus) {
    std::uint64_t deadline = 0;
    // A maximal deadline means the bus waits for nothing, so poll may sleep without limit.
    if (sd_bus_get_timeout(bus, &deadline) < 0 || deadline == std::numeric_limits<std::uint64_t>::max()) return -1;
    const std::uint64_t now = monotonic_now_us();
    if (deadline <= now) return 0;
    // Rounds up so poll never wakes just before the deadline: 1500 µs left gives (1500+999)/1000 =
    // 2 ms. Waits are capped at one minute.
    const std::uint64_t left_ms = (deadline - now + 999) / 1000;
    return left_ms > 60'000 ? 60'000 : static_cast<int>(left_ms);
}

}  // namespace

Result<std::unique_ptr<BusLoop>> BusLoop::start(std::string thread_name, BusPtr bus) {
    UniqueFd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake) return fail("Cannot start the bus thread: " + system_error_text(errno));
    std::unique_ptr<BusLoop> loop(new BusLoop(std::move(bus), std::move(wake)));
    // The thread uses a raw pointer to the loop; the destructor joins the thread before any member
    // is freed.
    loop->thread_ = std::jthread([raw = loop.get(), name = std::move(thread_name)](std::stop_token stop) {
        set_current_thread_name(name);
        raw->run(stop);
    });
    return loop;
}

BusLoop::BusLoop(BusPtr bus, UniqueFd wake) : bus_(std::move(bus)), wake_(std::move(wake)) {}

BusLoop::~BusLoop() {
    thread_.request_stop();
    wake();
    if (thread_.joinable()) thread_.join();
    // Closing flushes what is queued; the thread is gone, so no callback can race it.
    bus_.reset();
}

void BusLoop::post(Work work) {
    {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(work));
    }
    wake();
}

void BusLoop::wake() {
    const std::uint64_t one = 1;
    (void)!::write(wake_.get(), &one, sizeof one);
}

void BusLoop::run_posted_work() {
    std::vector<Work> work;
    {
        std::lock_guard lock(mutex_);
        // Swapping empties the queue under the lock and runs the items outside it, so work may
        // post more work, which runs on the next round.
        work.swap(posted_);
    }
    for (Work& item : work) item(bus_.get());
}

void BusLoop::run(const std::stop_token& stop) {
    sd_bus* bus = bus_.get();
    bool connected = true;
    while (!stop.stop_requested()) {
        run_posted_work();
        while (connected) {
            // A positive return means a message was handled and more may wait, so it loops until
            // 0.
            const int processed = sd_bus_process(bus, nullptr);
            if (processed < 0) connected = false;  // the bus went away: only posted work and the end remain
            if (processed <= 0) break;
        }
        pollfd fds[2] = {{wake_.get(), POLLIN, 0}, {-1, 0, 0}};
        int timeout = -1;
        if (connected) {
            const int events = sd_bus_get_events(bus);
            fds[1] = {sd_bus_get_fd(bus), static_cast<short>(events < 0 ? 0 : events), 0};
            timeout = poll_timeout_ms(bus);
        }
        const int ready = ::poll(fds, connected ? 2 : 1, timeout);
        // EINTR just goes round again; any other poll failure ends the thread.
        if (ready < 0 && errno != EINTR) break;
        if (fds[0].revents & POLLIN) {
            std::uint64_t count = 0;
            (void)!::read(wake_.get(), &count, sizeof count);
        }
    }
}

}  // namespace qvn
