/*
 * Reads the JSON that yt-dlp -J prints for a page and builds the user's choices. These are one
 * video option per height tier found, and an "original quality" option when videos exist but none
 * has a height of 144 or more. When any format has audio, or the format list is empty, an
 * original-audio option and four MP3 bit rates are added. Every field is read through a lookup
 * that yields null for missing keys or non-objects, so a malformed answer falls back to defaults
 * instead of throwing. Video sizes combine the chosen format with the best audio stream.
 */
#include "media/probe/quality_options.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <fmt/format.h>

namespace qvn {
namespace {

// A null value with static lifetime, so field() can return references to it.
const Json kNull;

// Yields kNull when `object` is not an object or lacks the key; it never throws.
const Json& field(const Json& object, const char* key) {
    if (!object.is_object()) return kNull;
    auto it = object.find(key);
    return it == object.end() ? kNull : *it;
}

// The text "none" counts as absent.
bool is_text_other_than_none(const Json& value) { return value.is_string() && value.get<std::string>() != "none"; }

// A JSON number written without fraction or exponent, from 0 to 2^64 - 1.
std::optional<std::uint64_t> non_negative_integer(const Json& value) {
    // Accepts unsigned numbers and non-negative signed ones. A float such as 720.0 is not
    // accepted, so it counts as missing.
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(value.get<std::int64_t>());
    return std::nullopt;
}

// Yields 0 for a missing or non-numeric value.
double number_or_zero(const Json& value) { return value.is_number() ? value.get<double>() : 0.0; }

// Clamps into the uint64 range. NaN and values of zero or below give 0, 2^64 and above give the
// maximum, and other values truncate, so 1234.9 becomes 1234.
std::uint64_t saturating_u64(double value) {
    if (std::isnan(value) || value <= 0.0) return 0;
    if (value >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(value);
}

// A whole bit rate is taken as is, a fractional one is truncated, and anything else gives 0.
std::uint64_t tbr_of(const Json& format) {
    const Json& tbr = field(format, "tbr");
    if (auto whole = non_negative_integer(tbr)) return *whole;
    return tbr.is_number() ? saturating_u64(tbr.get<double>()) : 0;
}

// The exact size is preferred over the approximate one. The result is empty if neither is a
// non-negative integer.
std::optional<std::uint64_t> size_of(const Json& format) {
    if (auto size = non_negative_integer(field(format, "filesize"))) return size;
    return non_negative_integer(field(format, "filesize_approx"));
}

// IEEE total order for the doubles that JSON can hold (no NaN): plain comparison.
const Json* best_audio_of(const std::vector<const Json*>& formats) {
    // Picks the highest abr among audio-only formats. Because of >=, a later format wins a tie. A
    // missing abr counts as 0, so such formats can still be picked. The result is null when no
    // format is audio-only.
    const Json* best = nullptr;
    double best_abr = 0.0;
    for (const Json* format : formats) {
        if (!format_is_audio_only(*format)) continue;
        const double abr = number_or_zero(field(*format, "abr"));
        if (!best || abr >= best_abr) {
            best = format;
            best_abr = abr;
        }
    }
    return best;
}

// Rounds down to the largest tier at or below the height: 1000 gives 720, 2200 gives 2160, and
// anything under 240 gives 144.
std::uint32_t tier_of(std::uint32_t height) {
    constexpr std::uint32_t kTiers[] = {4320, 2160, 1440, 1080, 720, 480, 360, 240};
    for (std::uint32_t tier : kTiers) {
        if (height >= tier) return tier;
    }
    return 144;
}

std::string tier_label(std::uint32_t tier) {
    switch (tier) {
        case 4320: return fmt::format("{}p 8K", tier);
        case 2160: return fmt::format("{}p 4K", tier);
        case 1440: return fmt::format("{}p 2K", tier);
        case 1080: return fmt::format("{}p HD", tier);
        default: return fmt::format("{}p", tier);
    }
}

// True when any video format within 40 of the tier, either way, has fps of 48 or more. For tier
// 1080 that is heights 1040 to 1120.
bool tier_has_high_frame_rate(std::uint32_t tier, const std::vector<const Json*>& formats) {
    for (const Json* format : formats) {
        if (!format_has_video(*format)) continue;
        const auto height = normalized_height(*format);
        if (!height || *height + 40 < tier || *height > tier + 40) continue;
        const Json& fps = field(*format, "fps");
        if (fps.is_number() && fps.get<double>() >= 48.0) return true;
    }
    return false;
}

// Among the formats that fit the tier (height at most tier + 40), picks the tallest. Equal heights
// go to the higher bit rate, and a later format wins an exact tie.
const Json* chosen_format_for(std::uint32_t tier, const std::vector<const Json*>& formats) {
    const Json* chosen = nullptr;
    std::uint32_t chosen_height = 0;
    std::uint64_t chosen_tbr = 0;
    for (const Json* format : formats) {
        if (!format_fits_tier(tier, *format)) continue;
        // Dereferencing is sound here, because format_fits_tier is true only when
        // normalized_height has a value.
        const std::uint32_t height = *normalized_height(*format);
        const std::uint64_t tbr = tbr_of(*format);
        if (!chosen || height > chosen_height || (height == chosen_height && tbr >= chosen_tbr)) {
            chosen = format;
            chosen_height = height;
            chosen_tbr = tbr;
        }
    }
    return chosen;
}

// Uses the raw width and height, not normalized ones. A null format or missing sides count as
// landscape.
bool is_portrait(const Json* format) {
    if (!format) return false;
    const auto width = non_negative_integer(field(*format, "width"));
    const auto height = non_negative_integer(field(*format, "height"));
    return width && height && *width < *height;
}

// The sum saturates at the uint64 maximum. An unknown first size keeps the total unknown.
std::optional<std::uint64_t> add_sizes(std::optional<std::uint64_t> a, std::uint64_t b) {
    if (!a) return std::nullopt;
    return *a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : *a + b;
}

QualityOption option_with(MediaMode mode, const std::string& title, std::string label) {
    QualityOption option;
    option.spec.mode = mode;
    option.spec.title = title;
    option.label = std::move(label);
    return option;
}

}  // namespace

// A string vcodec decides on its own. Otherwise a video_ext other than "none" means video, and
// failing that, a numeric height does.
bool format_has_video(const Json& format) {
    const Json& vcodec = field(format, "vcodec");
    if (vcodec.is_string()) return vcodec.get<std::string>() != "none";
    if (is_text_other_than_none(field(format, "video_ext"))) return true;
    return field(format, "height").is_number();
}

// When neither acodec nor audio_ext says anything, audio is assumed exactly when the format has
// video.
bool format_has_audio(const Json& format) {
    const Json& acodec = field(format, "acodec");
    if (acodec.is_string()) return acodec.get<std::string>() != "none";
    if (is_text_other_than_none(field(format, "audio_ext"))) return true;
    return format_has_video(format);
}

bool format_is_audio_only(const Json& format) { return format_has_audio(format) && !format_has_video(format); }

// Worked cases: 1920x1080 gives max(1080, 1920×9/16 = 1080) = 1080. 1920x800 gives max(800, 1080)
// = 1080, so a wide film joins the 1080 tier. 1080x1920 gives max(1080, 1080) = 1080. A missing or
// zero width returns the raw height.
std::optional<std::uint32_t> normalized_height(const Json& format) {
    const auto h64 = non_negative_integer(field(format, "height"));
    if (!h64) return std::nullopt;
    const auto h = static_cast<std::uint32_t>(*h64);
    const auto w64 = non_negative_integer(field(format, "width"));
    if (!w64 || *w64 == 0) return h;
    const auto w = static_cast<std::uint32_t>(*w64);
    // The multiply is done in 64 bits, so large sides cannot wrap before the division.
    const auto scaled = [](std::uint32_t side) { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(side) * 9 / 16); };
    return w >= h ? std::max(h, scaled(w)) : std::max(w, scaled(h));
}

bool format_fits_tier(std::uint32_t tier, const Json& format) {
    if (!format_has_video(format)) return false;
    const auto height = normalized_height(format);
    // The 40 of slack lets slightly tall encodes, such as 1100 for tier 1080, still fit. The
    // comparison is made in 64 bits, so tier + 40 cannot wrap.
    return height && static_cast<std::uint64_t>(*height) <= static_cast<std::uint64_t>(tier) + 40;
}

VideoInfo video_info_from_answer(const std::string& url, const Json& answer) {
    VideoInfo info;
    info.url = url;
    const Json& title = field(answer, "title");
    // The title falls back to "Video". The uploader falls back to the channel, else it stays
    // unset.
    info.title = title.is_string() ? title.get<std::string>() : "Video";
    if (const Json& uploader = field(answer, "uploader"); uploader.is_string()) {
        info.uploader = uploader.get<std::string>();
    } else if (const Json& channel = field(answer, "channel"); channel.is_string()) {
        info.uploader = channel.get<std::string>();
    }
    const Json& duration = field(answer, "duration");
    if (duration.is_number()) info.duration = duration.get<double>();

    std::vector<const Json*> formats;
    if (const Json& list = field(answer, "formats"); list.is_array()) {
        for (const Json& format : list) formats.push_back(&format);
    }
    const Json* best_audio = best_audio_of(formats);
    // This size is later added to video-only formats and used as the audio options' size.
    const std::optional<std::uint64_t> best_audio_size = best_audio ? size_of(*best_audio) : std::nullopt;

    // Video tiers, highest first.
    std::vector<std::uint32_t> heights;
    for (const Json* format : formats) {
        if (!format_has_video(*format)) continue;
        // Heights under 144 create no tier.
        if (auto height = normalized_height(*format); height && *height >= 144) heights.push_back(*height);
    }
    // Sorting in descending order, then keeping each tier's first appearance, lists the options
    // from the top tier down. Example: heights 2160, 1080 and 1050 give tiers 2160, 1080 and 720.
    std::sort(heights.begin(), heights.end(), std::greater<>());
    std::vector<std::uint32_t> tiers;
    for (std::uint32_t height : heights) {
        const std::uint32_t tier = tier_of(height);
        if (std::find(tiers.begin(), tiers.end(), tier) == tiers.end()) tiers.push_back(tier);
    }
    for (std::uint32_t tier : tiers) {
        // `chosen` can be null. For example, a lone 1050 format makes tier 720 but does not fit
        // within 760. The option then has no size and counts as landscape.
        const Json* chosen = chosen_format_for(tier, formats);
        std::string label = tier_label(tier);
        // A qualifying tier's label gains " 60fps".
        if (tier_has_high_frame_rate(tier, formats)) label += " 60fps";
        QualityOption option = option_with(MediaMode::Video, info.title, std::move(label));
        option.spec.height = tier;
        option.spec.portrait = is_portrait(chosen);
        if (chosen) {
            option.size = size_of(*chosen);
            // A chosen format with no audio gets the best audio's size added, since the selector
            // pairs it with the best audio. An unknown video size stays unknown.
            if (!format_has_audio(*chosen) && best_audio_size) option.size = add_sizes(option.size, *best_audio_size);
        }
        option.spec.est = option.size;
        info.options.push_back(std::move(option));
    }

    const bool any_video = std::any_of(formats.begin(), formats.end(), [](const Json* f) { return format_has_video(*f); });
    // This fallback applies only when there is video but no tier was made.
    if (!formats.empty() && tiers.empty() && any_video) {
        info.options.push_back(option_with(MediaMode::Video, info.title, "Original quality (video)"));
    }

    const bool any_audio = std::any_of(formats.begin(), formats.end(), [](const Json* f) { return format_has_audio(*f); });
    if (formats.empty() || any_audio) {
        // The label names the best audio's extension, with m4a when it has none.
        const Json& ext = best_audio ? field(*best_audio, "ext") : kNull;
        QualityOption audio = option_with(
            MediaMode::Audio, info.title,
            fmt::format("Audio only \u00b7 original quality ({})", ext.is_string() ? ext.get<std::string>() : "m4a"));
        audio.size = best_audio_size;
        audio.spec.est = audio.size;
        info.options.push_back(std::move(audio));

        constexpr std::pair<std::uint32_t, const char*> kBitRates[] = {
            {320, " (best)"}, {256, ""}, {192, ""}, {128, " (smallest)"}};
        for (const auto& [kbps, suffix] : kBitRates) {
            QualityOption mp3 = option_with(MediaMode::Mp3, info.title, fmt::format("MP3 \u00b7 {} kbps{}", kbps, suffix));
            mp3.spec.kbps = kbps;
            // Size is kbps × seconds × 1000 bits ÷ 8. For example, 128 kbps for 60 s gives 960,000
            // bytes. Without a duration the size stays empty.
            if (info.duration) mp3.size = saturating_u64(static_cast<double>(kbps) * *info.duration * 1000.0 * 0.125);
            // est takes the best audio stream's size, not the computed MP3 size.
            mp3.spec.est = best_audio_size;
            info.options.push_back(std::move(mp3));
        }
    }
    return info;
}

}  // namespace qvn
