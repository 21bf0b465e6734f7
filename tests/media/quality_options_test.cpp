/*
 * Builds VideoInfo values from JSON answers with video_info_from_answer and checks the title
 * fields, the quality options and the size of each option. Video tiers come first, one per height
 * in falling order, followed by the audio-only option and four MP3 rates. A tier's size adds the
 * best audio's size to that of the format chosen for the tier. The helpers normalized_height,
 * format_has_audio and format_is_audio_only are also checked directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/probe/quality_options.hpp"

namespace qvn {
namespace {

std::vector<std::string> labels_of(const VideoInfo& info) {
    std::vector<std::string> labels;
    for (const auto& option : info.options) labels.push_back(option.label);
    return labels;
}

// Every case uses the same page URL, and the result keeps it as its url.
VideoInfo from(const char* json) { return video_info_from_answer("https://v.example/1", Json::parse(json)); }

const std::vector<std::string> kAudioAndMp3 = {
    "Audio only \u00b7 original quality (m4a)", "MP3 \u00b7 320 kbps (best)", "MP3 \u00b7 256 kbps",
    "MP3 \u00b7 192 kbps", "MP3 \u00b7 128 kbps (smallest)"};

// A title counts only if it is a JSON string, and an empty string is kept. Otherwise, and for an
// answer that is not an object, the title is Video. A null uploader falls back to the channel.
TEST(QualityOptions, TitleUploaderAndDuration) {
    EXPECT_EQ(from(R"({"title": ""})").title, "");
    EXPECT_EQ(from(R"({})").title, "Video");
    EXPECT_EQ(from(R"({"title": 5})").title, "Video");
    EXPECT_EQ(from(R"({"uploader": "u", "channel": "c"})").uploader, "u");
    EXPECT_EQ(from(R"({"uploader": null, "channel": "c"})").uploader, "c");
    EXPECT_EQ(from(R"({"duration": 12})").duration, 12.0);
    EXPECT_EQ(from(R"([1, 2])").title, "Video");
    EXPECT_EQ(from(R"({})").url, "https://v.example/1");
}

// Worked sizes for 60 s: 320 kbps × 1000 / 8 × 60 = 2,400,000 bytes, and 128 kbps gives 960,000.
// The audio-only option has no size because no audio format is known.
TEST(QualityOptions, NoFormatsGivesAudioAndMp3) {
    EXPECT_EQ(labels_of(from(R"({"formats": []})")), kAudioAndMp3);
    const VideoInfo info = from(R"({"duration": 60})");
    ASSERT_EQ(info.options.size(), 5u);
    EXPECT_FALSE(info.options[0].size);
    EXPECT_EQ(info.options[1].size, 2'400'000u);
    EXPECT_EQ(info.options[2].size, 1'920'000u);
    EXPECT_EQ(info.options[3].size, 1'440'000u);
    EXPECT_EQ(info.options[4].size, 960'000u);
    EXPECT_EQ(info.options[4].spec.kbps, 128u);
    EXPECT_EQ(info.options[4].spec.mode, MediaMode::Mp3);
    EXPECT_FALSE(info.options[1].spec.est);  // the best audio's size, which is unknown
}

// The two 1080-high formats make a single tier. 1080 gets the HD suffix, while 720 and 360 have
// none.
TEST(QualityOptions, TiersOncePerHeightDescending) {
    const VideoInfo info = from(R"({"formats": [
        {"height": 720, "vcodec": "avc"}, {"height": 1080, "vcodec": "avc"},
        {"height": 1080, "vcodec": "vp9"}, {"height": 360, "vcodec": "avc"}]})");
    std::vector<std::string> expected{"1080p HD", "720p", "360p"};
    expected.insert(expected.end(), kAudioAndMp3.begin(), kAudioAndMp3.end());
    EXPECT_EQ(labels_of(info), expected);
    EXPECT_EQ(info.options[0].spec.height, 1080u);
    EXPECT_EQ(info.options[0].spec.mode, MediaMode::Video);
}

// A 1920×800 frame lands in the 1080 tier, and so does a 1080×1920 frame, marked portrait.
// normalized_height uses the height when the width is 0, and gives nothing for a float or negative
// height.
TEST(QualityOptions, WideAndPortraitShapes) {
    const VideoInfo wide = from(R"({"formats": [{"width": 1920, "height": 800, "vcodec": "avc"}]})");
    EXPECT_EQ(wide.options[0].label, "1080p HD");
    EXPECT_FALSE(wide.options[0].spec.portrait);
    const VideoInfo tall = from(R"({"formats": [{"width": 1080, "height": 1920, "vcodec": "avc"}]})");
    EXPECT_EQ(tall.options[0].label, "1080p HD");
    EXPECT_TRUE(tall.options[0].spec.portrait);
    EXPECT_EQ(normalized_height(Json::parse(R"({"width": 720, "height": 1280})")), 720u);
    EXPECT_EQ(normalized_height(Json::parse(R"({"width": 0, "height": 500})")), 500u);
    EXPECT_EQ(normalized_height(Json::parse(R"({"height": 1080.0})")), std::nullopt);
    EXPECT_EQ(normalized_height(Json::parse(R"({"height": -1})")), std::nullopt);
}

// A 1078-high format falls into the 720p tier but is not chosen for it, so its filesize of 99
// gives that tier no size.
TEST(QualityOptions, HeightJustUnderATierHasNoChosenFormat) {
    const VideoInfo info = from(R"({"formats": [{"height": 1078, "filesize": 99, "vcodec": "avc"}]})");
    EXPECT_EQ(info.options[0].label, "720p");
    EXPECT_FALSE(info.options[0].size);
    EXPECT_FALSE(info.options[0].spec.portrait);
}

// 50 fps earns the 60fps mark and 30 fps does not. A 1100-high 50 fps format also lends the mark
// to the 1080 tier beside a plain 1080 format.
TEST(QualityOptions, HighFrameRateMarksNearbyTiers) {
    EXPECT_EQ(from(R"({"formats": [{"height": 1080, "fps": 50, "vcodec": "a"}]})").options[0].label, "1080p HD 60fps");
    EXPECT_EQ(from(R"({"formats": [{"height": 1080, "fps": 30, "vcodec": "a"}]})").options[0].label, "1080p HD");
    EXPECT_EQ(from(R"({"formats": [{"height": 1080, "vcodec": "a"}, {"height": 1100, "fps": 50, "vcodec": "a"}]})")
                  .options[0]
                  .label,
              "1080p HD 60fps");
    EXPECT_EQ(from(R"({"formats": [{"height": 2160, "fps": 60, "vcodec": "a"}]})").options[0].label, "2160p 4K 60fps");
}

// Traced: the 10,000,000-byte video plus the best audio's 1,000,000 approximate bytes gives
// 11,000,000. The two audios tie at abr 128, and the later one wins. The 320 kbps MP3 over 10 s is
// 320 × 1000 / 8 × 10 = 400,000 bytes, while its est carries the source audio's size.
TEST(QualityOptions, SizesAddTheBestAudio) {
    const VideoInfo info = from(R"({"duration": 10, "formats": [
        {"height": 1080, "vcodec": "avc", "acodec": "none", "filesize": 10000000, "tbr": 100},
        {"vcodec": "none", "acodec": "opus", "abr": 128, "filesize": 5, "ext": "webm"},
        {"vcodec": "none", "acodec": "mp4a", "abr": 128, "filesize_approx": 1000000, "ext": "m4a"}]})");
    EXPECT_EQ(info.options[0].size, 11'000'000u);
    EXPECT_EQ(info.options[0].spec.est, 11'000'000u);
    EXPECT_EQ(info.options[1].label, "Audio only \u00b7 original quality (m4a)");  // the later of equal abr
    EXPECT_EQ(info.options[1].size, 1'000'000u);
    EXPECT_EQ(info.options[2].spec.est, 1'000'000u);
    EXPECT_EQ(info.options[2].size, 400'000u);

    const VideoInfo no_audio_size = from(R"({"formats": [
        {"height": 1080, "vcodec": "avc", "acodec": "none", "filesize": 10000000},
        {"vcodec": "none", "acodec": "mp4a", "abr": 128}]})");
    EXPECT_EQ(no_audio_size.options[0].size, 10'000'000u);
    const VideoInfo no_video_size = from(R"({"formats": [
        {"height": 1080, "vcodec": "avc", "acodec": "none"},
        {"vcodec": "none", "acodec": "mp4a", "abr": 128, "filesize": 1000000}]})");
    EXPECT_FALSE(no_video_size.options[0].size);
}

// Bit rates of 2000.7 and 2000 rank equal, so the later format, with filesize 3, is chosen for
// 1080. The 720 format's much higher rate counts only for its own tier.
TEST(QualityOptions, ChosenFormatPrefersHeightThenBitRateThenLast) {
    const VideoInfo info = from(R"({"formats": [
        {"height": 1080, "vcodec": "a", "tbr": 900, "filesize": 1},
        {"height": 1080, "vcodec": "a", "tbr": 2000.7, "filesize": 2},
        {"height": 1080, "vcodec": "a", "tbr": 2000, "filesize": 3},
        {"height": 720, "vcodec": "a", "tbr": 99999, "filesize": 4}]})");
    EXPECT_EQ(info.options[0].size, 3u);
    EXPECT_EQ(info.options[1].size, 4u);
}

// A 100-high format, or one with no height at all, gives a single original-quality video option.
// Formats with neither picture nor sound give no options at all.
TEST(QualityOptions, OriginalQualityAndSilentFormats) {
    std::vector<std::string> expected{"Original quality (video)"};
    expected.insert(expected.end(), kAudioAndMp3.begin(), kAudioAndMp3.end());
    EXPECT_EQ(labels_of(from(R"({"formats": [{"height": 100, "vcodec": "avc"}]})")), expected);
    EXPECT_EQ(labels_of(from(R"({"formats": [{"vcodec": "avc"}]})")), expected);
    EXPECT_TRUE(from(R"({"formats": [{"format_id": "x"}, {"ext": "mp4"}]})").options.empty());
    // A picture that says nothing of its sound counts as having sound.
    EXPECT_TRUE(format_has_audio(Json::parse(R"({"height": 480, "audio_ext": "none"})")));
    EXPECT_FALSE(format_has_audio(Json::parse(R"({"vcodec": "avc", "acodec": "none"})")));
    EXPECT_TRUE(format_is_audio_only(Json::parse(R"({"vcodec": "none", "audio_ext": "m4a"})")));
    // Only video formats and no audio at all: tiers but no audio options.
    EXPECT_EQ(labels_of(from(R"({"formats": [{"height": 480, "vcodec": "avc", "acodec": "none"}]})")),
              std::vector<std::string>{"480p"});
}

}  // namespace
}  // namespace qvn
