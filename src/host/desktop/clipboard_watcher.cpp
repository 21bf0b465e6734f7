/*
 * Runs the clipboard poll loop on its own jthread. After each poll interval it reads the
 * clipboard_monitor setting under the engine's state mutex. Once the monitor is on, it opens an
 * X11 clipboard reader the first time that succeeds and passes each read to watch_clipboard_step.
 * Any link that comes back is submitted as an add request with the source "clipboard". The loop
 * ends when the clock's sleep returns false for the stop token.
 */
#include "host/desktop/clipboard_watcher.hpp"

#include <mutex>

#include "engine/new_downloads/add_requests.hpp"
#include "host/desktop/clipboard_link.hpp"
#include "platform/processes/thread_name.hpp"
#include "platform/x11/clipboard_reader.hpp"

namespace qvn {

namespace {

bool monitor_is_on(Engine& engine) {
    std::lock_guard lock(engine.state_mutex);
    return engine.state.settings.clipboard_monitor;
}

void watch_clipboard(const std::stop_token& stop, const std::shared_ptr<Engine>& engine,
                     const std::shared_ptr<TaskRuntime>& runtime, const ClipboardWatcherOptions& options) {
    set_current_thread_name("qvn-clipboard");
    Clock& clock = options.clock != nullptr ? *options.clock : SystemClock::instance();
    ClipboardWatch watch;
    // The display may come later than the program (a session started in the background).
    std::unique_ptr<ClipboardReader> reader;
    while (clock.sleep_for(stop, options.poll_interval)) {
        const bool monitor_on = monitor_is_on(*engine);
        if (monitor_on && !reader) {
            if (auto opened = ClipboardReader::open(options.display)) reader = std::move(*opened);
        }
        // When the monitor is on but no reader could be opened, the poll is skipped entirely. The
        // watch state stays untouched and the open is retried at the next poll.
        if (monitor_on && !reader) continue;
        // With the monitor off no read happens, and watch_clipboard_step returns before it looks
        // at the text.
        const ClipboardRead text = monitor_on ? read_clipboard_text(*reader, options.read_limit)
                                              : ClipboardRead(fail(ClipboardReadError::NoText));
        std::optional<std::string> link = watch_clipboard_step(watch, monitor_on, text);
        if (!link) continue;
        AddRequest request;
        request.url = std::move(*link);
        submit_add_request(engine, *runtime, std::move(request), "clipboard");
    }
}

}  // namespace

ClipboardWatcher::ClipboardWatcher(std::shared_ptr<Engine> engine, std::shared_ptr<TaskRuntime> runtime,
                                   ClipboardWatcherOptions options)
    : thread_([engine = std::move(engine), runtime = std::move(runtime),
               options = std::move(options)](std::stop_token stop) {
          watch_clipboard(stop, engine, runtime, options);
      }) {}

ClipboardWatcher::~ClipboardWatcher() = default;

}  // namespace qvn
