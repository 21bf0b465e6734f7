/*
 * Checks is_video_page_url against addresses on a fixed set of video sites. The expectations show
 * that it matches by host without regard to letter case. Any chain of subdomains may precede the
 * domain, and a user part and a port are allowed. A path whose last part ends in a download file
 * extension does not count as a page.
 */
#include "engine/new_downloads/video_page.hpp"

#include <gtest/gtest.h>

namespace qvn {
namespace {

TEST(IsVideoPageUrl, RecognisesKnownSitesAndTheirSubdomains) {
    const char* pages[] = {
        "https://youtube.com/watch?v=abc",
        "https://www.youtube.com/watch?v=abc",
        "https://m.youtube.com/watch?v=abc",
        "https://www.m.youtube.com/watch?v=abc",
        "https://www.www.m.m.youtube.com/watch",
        "https://music.youtube.com/watch?v=abc",
        "https://WWW.YouTube.COM/watch?v=abc",
        "https://user:pw@vimeo.com:8443/12345",
        "https://x.com/someone/status/1",
        "https://soundcloud.com/artist/track",
        "https://youtube.com",
        "https://youtube.com/watch/",
        "http://youtu.be/abc.def",  // an extension that is no download category
    };
    for (const char* link : pages) EXPECT_TRUE(is_video_page_url(link)) << link;
}

// Rejected here: no scheme or a non-web scheme, the domain only as the tail of a longer label or
// followed by more labels, literal IP hosts, and extensions written with %2E or followed by a
// trailing dot.
TEST(IsVideoPageUrl, RejectsEverythingElse) {
    const char* others[] = {
        "",
        "youtube.com/watch?v=abc",  // no scheme
        "mailto:someone@youtube.com",
        "file:///home/user/youtube.com",
        "https://notyoutube.com/watch",  // the domain only as the end of a longer label
        "https://youtube.com.evil.example/watch",
        "https://example.org/watch?v=abc",
        "https://127.0.0.1/watch",
        "https://[::1]/watch",
        "https://youtube.com/video.mp4",
        "https://youtube.com/files/archive.ZIP?x=1",
        "https://youtube.com/clip%2Emp4",
        "https://youtube.com/clip.mp4.",
        "not a url at all",
    };
    for (const char* link : others) EXPECT_FALSE(is_video_page_url(link)) << link;
}

}  // namespace
}  // namespace qvn
