/*
 * Runs yt-dlp with -J against a page and turns its answer, or its failure, into a VideoInfo stored
 * in a ProbeSlot. run_media_probe builds a reporter. probe_video_qualities then ensures the tool
 * is installed and relays its progress as slot statuses. It copies the cookie browser setting
 * under the state lock and queries the page, retrying sign-in failures with growing pauses up to
 * attempt 5. Every status and the final result are stored in the slot and followed by a repaint
 * request.
 */
#include "media/probe/media_probe.hpp"

#include <fmt/format.h>

#include "media/run/media_command.hpp"
#include "media/tools/tool_run.hpp"
#include "media/unicode_text.hpp"
#include "media/tools/video_tool.hpp"
#include "media/video_tool_errors.hpp"
#include "model/text/utf8.hpp"
#include "platform/processes/child_run.hpp"

namespace qvn {
namespace {

constexpr const char* kTimedOut = "The site took too long to answer (timed out)";

VideoInfo failed_probe(const std::string& link, std::string error) {
    VideoInfo info;
    info.url = link;
    info.error = std::move(error);
    return info;
}

// Returns the first line of the output that contains ERROR, without its trailing carriage return.
// If no line has it, the whole text trimmed of Unicode space is returned. The text is made valid
// UTF-8 first. Example: "WARNING: x\r\nERROR: Private video\r\n" gives "ERROR: Private video".
std::string error_text_of(const std::string& err) {
    const std::string text = utf8::make_valid(err);
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find("ERROR") != std::string_view::npos) return std::string(line);
        // When the last line has no newline, end is the size and pos passes it, which ends the
        // loop.
        pos = end + 1;
    }
    return std::string(trim_unicode_space(text));
}

}  // namespace

void set_probe_status(const ProbeReporter& reporter, std::string status) {
    VideoInfo info;
    info.url = reporter.link;
    info.status = std::move(status);
    reporter.slot->store(std::move(info));
    reporter.engine->request_repaint();
}

Result<Json> query_video_info(const std::filesystem::path& tool, const std::string& link,
                              const std::string& cookie_browser, std::chrono::milliseconds limit,
                              std::stop_token stop) {
    // Rejects anything but http and https before a process starts. The text begins with ERROR,
    // like the tool's own errors.
    if (!is_web_address(link)) return fail("ERROR: Only http and https addresses can be read as a video page.");
    std::vector<std::string> arguments{"-J", "--no-playlist", "--no-warnings", "--encoding", "utf-8"};
    for (std::string& arg : build_cookie_args(cookie_browser)) arguments.push_back(std::move(arg));
    // "--" ends the options, so a link beginning with "-" is read as an address.
    arguments.insert(arguments.end(), {"--", link});

    // The deadline is `limit` from now and covers the whole run, from start to exit.
    auto ran = run_to_end(video_tool_command(tool, std::move(arguments)),
                         std::chrono::steady_clock::now() + limit, stop);
    if (!ran) {
        if (ran.error().kind == ChildRunFailure::TimedOut) return fail(kTimedOut);
        return fail(fmt::format("Couldn't run yt-dlp: {}", ran.error().text));
    }
    if (ran->status.success()) {
        // Parsing with no callback and exceptions off yields a discarded value for bad JSON
        // instead of throwing.
        Json answer = Json::parse(ran->out, nullptr, false);
        if (answer.is_discarded()) return fail("Unexpected answer from yt-dlp");
        return answer;
    }
    // A non-zero exit reports what yt-dlp wrote to standard error.
    return fail(error_text_of(ran->err));
}

VideoInfo probe_video_qualities(const ProbeReporter& reporter, const MediaServices& services, std::stop_token stop) {
    Engine& engine = *reporter.engine;
    auto tool = ensure_video_tool(
        engine, services, [&](std::string text) { set_probe_status(reporter, std::move(text)); }, stop);
    if (!tool) return failed_probe(reporter.link, tool.error());
    set_probe_status(reporter, "Reading available qualities\u2026");

    std::string cookie_browser;
    {
        // The setting is copied under the state mutex, so the lock is not held while yt-dlp runs.
        std::lock_guard lock(engine.state_mutex);
        cookie_browser = engine.state.settings.media_cookies_browser;
    }
    const MediaConfig& config = services.config();
    auto answer = query_video_info(*tool, reporter.link, cookie_browser, config.probe_limit, stop);
    if (!answer && is_sign_in_error(answer.error())) {
        for (int attempt = 2; attempt <= 5; ++attempt) {
            set_probe_status(reporter, fmt::format("YouTube asked for a check. Trying again ({}/5)\u2026", attempt));
            // With the default limits, the pause before attempt n is 2000 + 1000 × n ms: 4 s, 5 s,
            // 6 s and 7 s for attempts 2 to 5. A false return from sleep_for ends the retries, and
            // the last failure stands.
            if (!engine.clock.sleep_for(stop, config.probe_retry_base + config.probe_retry_step * attempt)) break;
            answer = query_video_info(*tool, reporter.link, cookie_browser, config.probe_limit, stop);
            // Retrying goes on only while the failure is still a sign-in error.
            if (answer || !is_sign_in_error(answer.error())) break;
        }
    }
    if (!answer) {
        const std::string& error = answer.error();
        // A sign-in failure that outlasts the retries gets the fixed kSignInMessage. Other errors
        // go through describe_video_tool_error.
        return failed_probe(reporter.link,
                            is_sign_in_error(error) ? std::string(kSignInMessage) : describe_video_tool_error(error));
    }
    return video_info_from_answer(reporter.link, *answer);
}

void run_media_probe(const std::string& link, const std::shared_ptr<ProbeSlot>& slot,
                     const std::shared_ptr<Engine>& engine, const MediaServices& services, std::stop_token stop) {
    const ProbeReporter reporter{link, slot, engine};
    // The final result replaces whatever status the slot held.
    slot->store(probe_video_qualities(reporter, services, stop));
    engine->request_repaint();
}

}  // namespace qvn
