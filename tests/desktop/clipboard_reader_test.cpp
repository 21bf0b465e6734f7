/*
 * Runs the X11 clipboard reader against a virtual display, with helper programs owning the
 * clipboard. The tests check text decoding, link trimming, the size cap, and the time limit.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ui/clipboard/clipboard_read.hpp"
#include "platform/x11/clipboard_reader.hpp"
#include "support/virtual_display.hpp"
#include "support/x_clipboard.hpp"

namespace qvn {
namespace {

using namespace std::chrono_literals;
using test::set_clipboard;

class ClipboardReaderTest : public ::testing::Test {
protected:
    // Each test gets its own display and a reader opened on it; without a display the test stops
    // here.
    void SetUp() override {
        ASSERT_FALSE(display_.name().empty()) << "Xvfb did not start";
        auto reader = ClipboardReader::open(display_.name());
        ASSERT_TRUE(reader) << reader.error();
        reader_ = std::move(*reader);
    }

    test::VirtualDisplay display_;
    std::unique_ptr<ClipboardReader> reader_;
};

TEST_F(ClipboardReaderTest, ReadsTheTextThatAProgramPutThere) {
    EXPECT_EQ(read_clipboard_text(*reader_, 2s).error(), ClipboardReadError::NoText);  // nobody owns it yet

    // A UTF-8 text with non-ASCII characters comes back byte for byte.
    ASSERT_TRUE(set_clipboard(display_.name(), "caf\u00e9 \u2713"));
    const ClipboardRead unicode = read_clipboard_text(*reader_, 5s);
    ASSERT_TRUE(unicode);
    EXPECT_EQ(*unicode, "caf\u00e9 \u2713");

    // An owner that offers only STRING hands over Latin-1.
    ASSERT_TRUE(set_clipboard(display_.name(), "caf\xe9", "STRING"));
    // The Latin-1 byte comes back as UTF-8, so the result equals the UTF-8 literal.
    const ClipboardRead latin1 = read_clipboard_text(*reader_, 5s);
    ASSERT_TRUE(latin1);
    EXPECT_EQ(*latin1, "caf\u00e9");
}

TEST_F(ClipboardReaderTest, LinksComeTrimmedAndOnlyInLowerCase) {
    // read_clipboard_link applies the paste rule: blanks around the link are trimmed away, and an
    // upper-case scheme gives nothing.
    ASSERT_TRUE(set_clipboard(display_.name(), "  https://example.com/a.zip\n"));
    EXPECT_EQ(read_clipboard_link(*reader_, 5s), "https://example.com/a.zip");
    ASSERT_TRUE(set_clipboard(display_.name(), "HTTPS://EXAMPLE.COM/FILE.ZIP"));
    EXPECT_EQ(read_clipboard_link(*reader_, 5s), std::nullopt);
}

TEST_F(ClipboardReaderTest, TextsPastTheCapAreNotRead) {
    // A text of exactly the cap is still read; one byte more is refused as too long.
    ASSERT_TRUE(set_clipboard(display_.name(), std::string(kClipboardLinkMaxBytes, 'a')));
    EXPECT_TRUE(read_clipboard_text(*reader_, 5s));
    ASSERT_TRUE(set_clipboard(display_.name(), std::string(kClipboardLinkMaxBytes + 1, 'a')));
    EXPECT_EQ(read_clipboard_text(*reader_, 5s).error(), ClipboardReadError::TooLong);
    // Large enough that the owner hands it over piecewise.
    ASSERT_TRUE(set_clipboard(display_.name(), std::string(8 << 20, 'b')));
    EXPECT_EQ(read_clipboard_text(*reader_, 5s).error(), ClipboardReadError::TooLong);
    // The reader is fine afterwards.
    ASSERT_TRUE(set_clipboard(display_.name(), "after"));
    EXPECT_EQ(read_clipboard_text(*reader_, 5s).value_or(""), "after");
}

TEST_F(ClipboardReaderTest, AnOwnerThatNeverAnswersCostsOnlyTheTimeLimit) {
    test::SilentClipboardOwner owner(display_.name());
    ASSERT_TRUE(owner.owns());
    // The owner takes the clipboard but never answers. The read gives up after at least its 300
    // ms, and well under 5 s.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(read_clipboard_text(*reader_, 300ms).error(), ClipboardReadError::TimedOut);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 5s);
}

}  // namespace
}  // namespace qvn
