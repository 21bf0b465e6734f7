/*
 * Tests the clipboard-link rules with tables of cases: which pasted texts count as one link, and
 * which links the watcher takes as downloads. It also tests how the watch step decides, poll by
 * poll, whether a read submits a link. Each watch test feeds its reads through a single
 * ClipboardWatch, so each poll depends on the ones before it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/desktop/clipboard_link.hpp"

namespace qvn {
namespace {

TEST(ClipboardLinkTest, PastedLinkIsOneTrimmedHttpLink) {
    // Blanks around the link are trimmed, no-break and ideographic spaces included, and a bare
    // scheme still counts. An upper-case or other scheme, an inner space or a second line gives
    // nothing.
    const struct {
        std::string text;
        std::optional<std::string> link;
    } cases[] = {
        {"http://a", "http://a"},
        {"  https://example.com/a.zip\r\n", "https://example.com/a.zip"},
        {"\u00a0http://example.com/page\u3000", "http://example.com/page"},
        {"https://", "https://"},
        {"http:/", std::nullopt},
        {"HTTPS://EXAMPLE.COM/FILE.ZIP", std::nullopt},  // only the lower-case scheme pastes
        {"ftp://example.com/a.zip", std::nullopt},
        {"https://example.com/a b.zip", std::nullopt},
        {"http://a.com/1.zip\nhttp://b.com/2.zip", std::nullopt},
        {"", std::nullopt},
    };
    // The text is streamed into the failure message so the failing case is named.
    for (const auto& c : cases) EXPECT_EQ(clipboard_link_in(c.text), c.link) << c.text;
}

TEST(ClipboardLinkTest, WatcherTakesLinksToFilesTorrentsAndVideoPages) {
    // The watcher's test differs from the paste rule: scheme and extension ignore case, while the
    // torrent suffix does not. The 4 KB-plus link is refused.
    const struct {
        std::string link;
        bool taken;
    } cases[] = {
        {"https://example.com/files/setup.zip", true},
        {"HTTPS://EXAMPLE.COM/FILE.ZIP", true},  // scheme and extension compared without case
        {"http://example.com/a/b.torrent", true},
        {"http://example.com/a/b.TORRENT", false},  // the torrent test is case-sensitive
        {"https://www.youtube.com/watch?v=abc", true},
        {"https://example.com/news/article", false},
        {"ftp://example.com/setup.zip", false},
        {"example.com/setup.zip", false},
        {"https://example.com/a b.zip", false},
        {"https://example.com/" + std::string(4096, 'a') + ".zip", false},
    };
    // Only 60 characters are printed, since one link is over 4 KB long.
    for (const auto& c : cases) EXPECT_EQ(is_watched_download_link(c.link), c.taken) << c.link.substr(0, 60);
}

// One poll: whether the monitor is on, what the read returned, and the link the step should
// submit, if any.
struct Poll {
    bool monitor_on;
    ClipboardRead text;
    std::optional<std::string> submitted;
};

// Each helper builds one kind of read a poll can see: a text, or a failure for no text, too long a
// text, or a timeout.
ClipboardRead text(std::string value) { return value; }
ClipboardRead no_text() { return fail(ClipboardReadError::NoText); }
ClipboardRead too_long() { return fail(ClipboardReadError::TooLong); }
ClipboardRead timed_out() { return fail(ClipboardReadError::TimedOut); }

void run_polls(const std::vector<Poll>& polls) {
    // A fresh watch for each run, so the first text read in each run is the one skipped.
    ClipboardWatch watch;
    for (std::size_t i = 0; i < polls.size(); ++i) {
        EXPECT_EQ(watch_clipboard_step(watch, polls[i].monitor_on, polls[i].text), polls[i].submitted) << "poll " << i;
    }
}

const std::string kZip = "https://example.com/a.zip";
const std::string kOtherZip = "https://example.com/b.zip";

TEST(ClipboardWatchTest, TheFirstTextReadIsSkippedAndARepeatIsTakenOnce) {
    // Failed reads before the first text don't use up the skip. A repeated link is taken once.
    // Going back to the earlier, skipped link submits it, with its line break trimmed.
    run_polls({
        {true, no_text(), std::nullopt},
        {true, timed_out(), std::nullopt},
        {true, text(kZip), std::nullopt},  // what lay there first is never taken
        {true, text(kOtherZip), kOtherZip},
        {true, text(kOtherZip), std::nullopt},
        {true, text(kZip + "\n"), kZip},  // a line break after the link is trimmed away
    });
}

TEST(ClipboardWatchTest, TurningTheMonitorOffAndOnSkipsTheNextNewText) {
    // The link read while the monitor is off is not taken when the monitor comes back on; the next
    // different link is.
    run_polls({
        {true, text("start"), std::nullopt},
        {false, text(kZip), std::nullopt},
        {true, text(kZip), std::nullopt},
        {true, text(kOtherZip), kOtherZip},
    });
}

TEST(ClipboardWatchTest, TextsTooLongToReadAreNewTextsThatAreIgnored) {
    // A text too long to read counts as a change of text. The same link copied after one is
    // therefore taken again. Two links, or a page that isn't a download, give nothing.
    run_polls({
        {true, too_long(), std::nullopt},  // the skipped first text
        {true, text(kZip), kZip},
        {true, too_long(), std::nullopt},
        {true, too_long(), std::nullopt},
        {true, text(kZip), kZip},  // the same link again after another text
        {true, text(kZip + "\n" + kOtherZip), std::nullopt},
        {true, text("https://example.com/news/article"), std::nullopt},
    });
}

}  // namespace
}  // namespace qvn
