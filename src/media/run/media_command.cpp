/*
 * Builds yt-dlp arguments from a snapshot of a download. The fixed flags ask for progress one line
 * at a time and give a template whose lines start with the progress marker. They also name a file
 * that receives the final path. Format selection by mode follows, then the speed limit, headers
 * and cookies, with the address last.
 */
#include "media/run/media_command.hpp"

#include <fmt/format.h>

#include "engine/files/file_names.hpp"
#include "engine/http/url_parts.hpp"
#include "media/unicode_text.hpp"

namespace qvn {

std::string build_format_selector(const MediaSpec& spec) {
    // Audio and MP3 take the best audio, else the best single format.
    if (spec.mode != MediaMode::Video) return "ba/b";
    if (!spec.height) return "bv*+ba/b";
    const char* side = spec.portrait ? "width" : "height";
    // Example: a landscape 720 gives "bv*[height<=720]+ba/b[height<=720]/bv*+ba/b". That is best
    // video up to 720 with best audio, else a combined format up to 720, else the best of
    // anything. A portrait spec bounds the width instead.
    return fmt::format("bv*[{0}<={1}]+ba/b[{0}<={1}]/bv*+ba/b", side, *spec.height);
}

std::vector<std::string> build_cookie_args(const std::string& browser) {
    // No browser means no cookie arguments at all.
    if (browser.empty()) return {};
    return {"--cookies-from-browser", browser};
}

std::uint64_t media_speed_limit_kib(const MediaRunSnapshot& run) {
    // Example: 1,048,576 bytes/s becomes 1024 KiB/s. A per-download limit under 1024 bytes/s
    // shifts to 0, and then no --limit-rate is passed.
    return run.speed_limit != 0 ? run.speed_limit >> 10 : run.settings_speed_limit_kib;
}

std::string output_template(const std::optional<std::string>& name) {
    std::string safe = name ? sanitize_file_name(trim_unicode_space(*name)) : std::string();
    // A name that is empty after sanitizing falls back to the title, cut to 150 bytes, plus the
    // id.
    if (safe.empty()) return "%(title).150B [%(id)s].%(ext)s";
    std::string doubled;
    for (char c : safe) {
        doubled += c;
        // Doubling escapes "%" in yt-dlp's template: "50% off" becomes "50%% off.%(ext)s".
        if (c == '%') doubled += '%';
    }
    return doubled + ".%(ext)s";
}

std::vector<std::string> build_download_arguments(const MediaRunSnapshot& run,
                                                  const std::optional<std::filesystem::path>& ffmpeg_folder,
                                                  const std::filesystem::path& path_file,
                                                  const std::string& cookie_browser) {
    const MediaSpec& spec = run.media;
    std::vector<std::string> args{
        "--newline", "--no-colors", "--no-playlist", "--continue", "--no-mtime", "--encoding", "utf-8",
        "--concurrent-fragments", "8", "--retries", std::to_string(run.max_retries), "--fragment-retries", "10",
        "--progress-template",
        "download:QVNPROG %(progress.downloaded_bytes)s %(progress.total_bytes)s "
        "%(progress.total_bytes_estimate)s %(progress.speed)s",
        "--print-to-file", "after_move:filepath", path_file.string(),
        "-P", run.dir.string(),
        "-o", output_template(spec.name)};
    switch (spec.mode) {
        case MediaMode::Mp3:
            args.insert(args.end(), {"-f", build_format_selector(spec), "-x", "--audio-format", "mp3",
                                     "--audio-quality", spec.kbps ? fmt::format("{}K", *spec.kbps) : "0"});
            break;
        case MediaMode::Audio:
            args.insert(args.end(), {"-f", build_format_selector(spec)});
            break;
        case MediaMode::Video:
            if (ffmpeg_folder) {
                args.insert(args.end(), {"-f", build_format_selector(spec), "--merge-output-format", "mp4"});
            } else {
                // Without ffmpeg no merge can happen, so only a single combined format at or below
                // the height is asked for. With no height set, the bound is 10000.
                args.insert(args.end(), {"-f", fmt::format("b[height<={}]/b", spec.height.value_or(10000))});
            }
            break;
    }
    // ffmpeg's folder is passed in every mode where it was found.
    if (ffmpeg_folder) args.insert(args.end(), {"--ffmpeg-location", ffmpeg_folder->string()});
    if (const auto limit = media_speed_limit_kib(run); limit > 0) {
        args.insert(args.end(), {"--limit-rate", fmt::format("{}K", limit)});
    }
    if (run.referrer) args.insert(args.end(), {"--referer", *run.referrer});
    if (run.user_agent) args.insert(args.end(), {"--user-agent", *run.user_agent});
    for (std::string& arg : build_cookie_args(cookie_browser)) args.push_back(std::move(arg));
    // The address goes last, after "--".
    args.insert(args.end(), {"--", run.url});
    return args;
}

bool is_web_address(std::string_view url) {
    const auto parts = parse_url(url);
    // Also false when the address does not parse or has no host.
    return parts && is_fetchable_scheme(parts->scheme) && !parts->host.empty();
}

}  // namespace qvn
