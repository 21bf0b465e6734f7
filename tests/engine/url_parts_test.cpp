// Addresses as a URL parser reads them: hosts in lower case and ASCII form, "\" in http(s) paths,
// and references resolved against the address that answered.

#include <gtest/gtest.h>

#include <string>

#include "engine/http/url_parts.hpp"

namespace qvn {
namespace {

struct HostCase {
    const char* address;
    const char* host;
    const char* path;
};

// Hosts are lower-cased, and a non-ASCII host comes back in its xn-- form. The query is not part
// of the path. In http and https, in any letter case, a backslash counts as a slash, even right
// after the scheme.
TEST(ParseUrl, HoldsHostsAndPathsAsBrowsersDo) {
    const HostCase cases[] = {
        {"http://Example.COM/A", "example.com", "/A"},
        {"https://WWW.YouTube.com/watch?v=1", "www.youtube.com", "/watch"},
        {"http://B\xc3\xbc" "cher.Example/", "xn--bcher-kva.example", "/"},
        {"http://\xc3\x9c" "ber.example/x", "xn--ber-goa.example", "/x"},
        {"http://h/dir\\file.txt?q=a\\b", "h", "/dir/file.txt"},
        {"http:\\\\h\\dir\\", "h", "/dir/"},
        {"HTTPS://h\\x", "h", "/x"},
        // Other schemes keep "\" as it is.
        {"ftp://h/a\\b", "h", "/a\\b"},
    };
    for (const HostCase& c : cases) {
        const auto url = parse_url(c.address);
        ASSERT_TRUE(url.has_value()) << c.address;
        EXPECT_EQ(url->host, c.host) << c.address;
        EXPECT_EQ(url->path, c.path) << c.address;
    }
}

// Resolved against a base with port 81 and path /dir/page: a relative name replaces page, ../
// climbs from /dir/ to the root, a bare query keeps the path, and a fragment keeps the query too.
// A scheme-relative host keeps its case, and spaces and non-ASCII bytes are percent-encoded in
// upper-case hex.
TEST(ResolveUrl, TakesEveryFormOfReference) {
    const std::string base = "http://h:81/dir/page?old=1#top";
    struct Case {
        const char* reference;
        const char* resolved;
    };
    const Case cases[] = {
        {"http://other/x", "http://other/x"},
        {"//Other:82/x", "http://Other:82/x"},
        {"/abs", "http://h:81/abs"},
        {"rel", "http://h:81/dir/rel"},
        {"../up", "http://h:81/up"},
        {"?new=2", "http://h:81/dir/page?new=2"},
        {"#frag", "http://h:81/dir/page?old=1#frag"},
        {"sub\\file", "http://h:81/dir/sub/file"},
        {"/a b/\xc3\xa9", "http://h:81/a%20b/%C3%A9"},
    };
    for (const Case& c : cases) {
        const auto url = resolve_url(base, c.reference);
        ASSERT_TRUE(url.has_value()) << c.reference;
        EXPECT_EQ(url->url, c.resolved) << c.reference;
    }
}

}  // namespace
}  // namespace qvn
