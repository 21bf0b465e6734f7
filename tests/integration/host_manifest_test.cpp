/*
 * Pins the native-messaging host manifest text byte for byte, along with the JSON string escaper
 * that produces its strings. The two kinds differ only in the allow-list key and its single entry:
 * allowed_origins for Chromium and allowed_extensions for Firefox. Keys appear in alphabetical
 * order with two-space indentation and no trailing newline, so any change in formatting fails
 * these tests.
 */
#include "integration/host_manifest.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace qvn {
namespace {

TEST(HostManifest, ChromiumManifestIsByteExact) {
    EXPECT_EQ(build_host_manifest(HostManifestKind::Chromium, "/home/ada/.local/lib/quorvane/quorvane"),
              "{\n"
              "  \"allowed_origins\": [\n"
              "    \"chrome-extension://cigadpeipjfcjmkebjaabdkgfjikiamn/\"\n"
              "  ],\n"
              "  \"description\": \"Quorvane browser integration\",\n"
              "  \"name\": \"download.quorvane.nativehost\",\n"
              "  \"path\": \"/home/ada/.local/lib/quorvane/quorvane\",\n"
              "  \"type\": \"stdio\"\n"
              "}");
}

TEST(HostManifest, FirefoxManifestIsByteExact) {
    EXPECT_EQ(build_host_manifest(HostManifestKind::Firefox, "/opt/q/quorvane"),
              "{\n"
              "  \"allowed_extensions\": [\n"
              "    \"extension@quorvane.download\"\n"
              "  ],\n"
              "  \"description\": \"Quorvane browser integration\",\n"
              "  \"name\": \"download.quorvane.nativehost\",\n"
              "  \"path\": \"/opt/q/quorvane\",\n"
              "  \"type\": \"stdio\"\n"
              "}");
}

TEST(HostManifest, StringsAreEscapedOnlyWhereJsonRequires) {
    const struct {
        std::string text;
        std::string literal;
    } cases[] = {
        {R"(C:\Apps\q.exe)", R"("C:\\Apps\\q.exe")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"/a/b", "\"/a/b\""},
        {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {std::string("\x01\x1f", 2), R"("\u0001\u001f")"},
        {"/home/zoë/下载", "\"/home/zoë/下载\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json_string_literal(c.text), c.literal) << c.text;
        EXPECT_EQ(nlohmann::json::parse(c.literal).get<std::string>(), c.text);
    }
}

}  // namespace
}  // namespace qvn
