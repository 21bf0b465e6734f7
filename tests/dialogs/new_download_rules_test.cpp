/*
 * Tests of the dialog's pure rules, with no frames drawn: which lines of the link box are links,
 * the mode and title, the link-check status line, how video lengths are written, the automatic
 * name and category, the category picker's face, and the slider and browser helpers. Each test
 * fills a NewDownloadDialog or plain values, calls one rule and compares the result.
 */
#include "ui/dialogs/new_download/new_download_rules.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ui/dialogs/download_naming.hpp"
#include "ui/dialogs/new_download/file_section.hpp"
#include "ui/dialogs/new_download/video_section.hpp"

namespace qvn {
namespace {

TEST(NewDownloadRules, LinksOfTheBox) {
    struct Case {
        const char* text;
        std::vector<std::string> links;
    };
    // Lines are trimmed of spaces and a trailing CR before the scheme test. Only http and https
    // count, matched case-sensitively, so ftp and "HTTP" are dropped.
    const Case cases[] = {
        {"", {}},
        {"get http://h/a.zip", {}},  // words before the address
        {" http://a/x \n\nplain words\nftp://b/y\r\nhttps://c/z\r\n", {"http://a/x", "https://c/z"}},
        {"HTTP://a/x", {}},  // the scheme is compared byte for byte
        {"\n\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(link_lines(c.text), c.links);
    }
    // The first call finds the first link; later calls on the same lines find the rest.
    LineCursor lines("words\nhttp://a/1\nhttps://b/2");
    EXPECT_EQ(first_link_line(lines), "http://a/1");
    EXPECT_EQ(first_link_line(lines), "https://b/2");
    EXPECT_EQ(first_link_line(lines), std::nullopt);
}

TEST(NewDownloadRules, ModeAndTitle) {
    struct Case {
        const char* what;
        std::string links;
        bool media;
        std::string source;
        bool video;
        const char* title;
    };
    // For one plain link, the source picks the title. Video mode needs a single link that is a
    // known video page or that has the box ticked. Two links are never video, and an unrecognised
    // source gives "New Download".
    const Case cases[] = {
        {"empty dialog", "", false, "manual", false, "New Download"},
        {"file link from the clipboard", "http://h/a.zip", false, "clipboard", false, "Download Copied Link"},
        {"file link from the browser", "http://h/a.zip", false, "browser", false, "Download from Browser"},
        {"a video page", "https://www.youtube.com/watch?v=1", false, "browser", true, "Download Video or Audio"},
        {"a ticked unknown page", "http://h/page", true, "manual", true, "Download Video or Audio"},
        {"two links, one a video page", "https://www.youtube.com/watch?v=1\nhttp://h/a.zip", false, "clipboard", false,
         "Download Copied Link"},
        {"two links with the box ticked", "http://h/a\nhttp://h/b", true, "other", false, "New Download"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewDownloadDialog dialog;
        dialog.link_text = c.links;
        dialog.media = c.media;
        dialog.source = c.source;
        const LinkMode mode = link_mode(dialog);
        EXPECT_EQ(mode.video, c.video);
        EXPECT_STREQ(new_download_title(dialog, mode), c.title);
    }
}

TEST(NewDownloadRules, LinkStatusLine) {
    LinkInfo resumable{.size = 1536 * 1024, .url = "http://h/a", .name = {}, .error = {}, .resumable = true};
    LinkInfo unknown{.size = {}, .url = "http://h/a", .name = {}, .error = {}, .resumable = false};
    LinkInfo failed{.size = {}, .url = "http://h/a", .name = {}, .error = "The server didn't respond", .resumable = false};
    struct Case {
        std::optional<LinkInfo> result;
        std::string text;
        StatusTone tone;
    };
    // No result yet is the tertiary "Checking link…". A size of 1536 × 1024 bytes reads "1.5 MB".
    // A missing size reads "Unknown size". An error text is shown as it is, in the danger tone.
    const Case cases[] = {
        {std::nullopt, "Checking link\u2026", StatusTone::Tertiary},
        {resumable, "1.5 MB \u00b7 Resumable, multi-connection", StatusTone::Secondary},
        {unknown, "Unknown size \u00b7 Single connection, can't resume", StatusTone::Secondary},
        {failed, "The server didn't respond", StatusTone::Danger},
    };
    for (const Case& c : cases) {
        const StatusLine line = link_status_line(c.result);
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.tone, c.tone) << c.text;
    }
}

TEST(NewDownloadRules, VideoLengthAndDetails) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Fractions are cut off (59.9 becomes 0:59), and hours appear only from 3600 s. Negative
    // values and NaN become 0:00. 1e30 is clamped to 2^64−1 s, which is 5124095576030431 h plus 15
    // s.
    const Case cases[] = {
        {59.0, "0:59"},  {59.9, "0:59"},          {3599.0, "59:59"}, {3600.0, "1:00:00"},
        {3725.0, "1:02:05"}, {-5.0, "0:00"},     {std::nan(""), "0:00"},
        {1e30, "5124095576030431:00:15"},  // beyond the range: the largest count of seconds
    };
    for (const Case& c : cases) EXPECT_EQ(format_video_length(c.seconds), c.text) << c.seconds;

    // Uploader and length are joined with " · " only when both are present; either one alone is
    // shown bare.
    VideoInfo info;
    EXPECT_EQ(uploader_and_length(info), "");
    info.uploader = "Someone";
    EXPECT_EQ(uploader_and_length(info), "Someone");
    info.duration = 61.0;
    EXPECT_EQ(uploader_and_length(info), "Someone \u00b7 1:01");
    info.uploader.reset();
    EXPECT_EQ(uploader_and_length(info), "1:01");
}

TEST(NewDownloadRules, AutomaticNameCategoryAndFace) {
    NewDownloadDialog dialog;
    dialog.link_text = "http://h/files/report.pdf";
    LinkMode mode = link_mode(dialog);
    EXPECT_EQ(automatic_name(dialog, mode), "report.pdf");
    EXPECT_EQ(automatic_category(dialog, mode, std::nullopt), Category::Documents);

    // The server's name counts only for the link that was checked.
    dialog.link_check->store(LinkInfo{.size = {}, .url = "http://h/other", .name = "late.zip", .error = {}, .resumable = false});
    EXPECT_EQ(automatic_name(dialog, mode), "report.pdf");
    dialog.link_check->store(LinkInfo{.size = {}, .url = mode.first, .name = "song.mp3", .error = {}, .resumable = false});
    EXPECT_EQ(automatic_name(dialog, mode), "song.mp3");
    EXPECT_EQ(automatic_category(dialog, mode, std::nullopt), Category::Music);
    // A typed name overrides the server's name for the category: ".zip" gives Compressed. A chosen
    // category then overrides both.
    dialog.file_name = "typed.zip";
    EXPECT_EQ(automatic_category(dialog, mode, std::nullopt), Category::Compressed);
    dialog.category = static_cast<std::uint8_t>(Category::Images);
    EXPECT_EQ(automatic_category(dialog, mode, std::nullopt), Category::Images);

    // In video mode the category is Video, unless the quality choice is audio, which gives Music.
    dialog.media = true;  // video mode: Music for an audio choice, else Video
    mode = link_mode(dialog);
    QualityOption mp3;
    mp3.spec.mode = MediaMode::Mp3;
    EXPECT_EQ(automatic_category(dialog, mode, std::nullopt), Category::Video);
    EXPECT_EQ(automatic_category(dialog, mode, mp3), Category::Music);

    EXPECT_EQ(automatic_name(NewDownloadDialog{}, link_mode(NewDownloadDialog{})), "");
    // 255 means no category was chosen. With zero or one link the face names the derived category
    // with "(auto)"; with two links it reads "Automatic". A chosen value shows its own name.
    EXPECT_EQ(category_face(255, Category::Other, 0), "Other (auto)");
    EXPECT_EQ(category_face(255, Category::Documents, 1), "Documents (auto)");
    EXPECT_EQ(category_face(255, Category::Documents, 2), "Automatic");
    EXPECT_EQ(category_face(4, Category::Documents, 1), "Programs");
}

TEST(NewDownloadRules, SliderValuesAndBrowserNames) {
    // The slider value is clamped to 0…255: -3 gives 0 and 1000 gives 255.
    EXPECT_EQ(connections_from_slider(1.0), 1);
    EXPECT_EQ(connections_from_slider(32.0), 32);
    EXPECT_EQ(connections_from_slider(-3.0), 0);
    EXPECT_EQ(connections_from_slider(1000.0), 255);
    // A quality index past the end falls to the last entry: 7 of 3 gives 2.
    EXPECT_EQ(shown_quality(7, 3), 2u);
    EXPECT_EQ(shown_quality(1, 3), 1u);
    EXPECT_EQ(use_browser_label(BrowserKind::Firefox), "Use Firefox");
    EXPECT_EQ(cookie_browser_value(BrowserKind::Firefox), "firefox");
    EXPECT_EQ(cookie_browser_value(BrowserKind::Chrome), "chrome");
}

}  // namespace
}  // namespace qvn
