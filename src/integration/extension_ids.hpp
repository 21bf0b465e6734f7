#pragma once
// The identifiers that tie the native-messaging host manifests, the browser extension, the
// uninstaller and the host role's start-up test together. Each value is used identically
// everywhere; the extension's files carry the same values (a test compares them).

#include <string_view>

namespace qvn {

// The name under which the native-messaging host is registered with every browser.
inline constexpr std::string_view NATIVE_HOST_NAME = "download.quorvane.nativehost";
static_assert(NATIVE_HOST_NAME.size() == 28);

// The Firefox add-on identifier of our extension; Firefox passes it to the native-messaging host.
inline constexpr std::string_view FIREFOX_ADDON_ID = "extension@quorvane.download";
static_assert(FIREFOX_ADDON_ID.size() == 27);

// The base64 DER form of the extension's 2048-bit RSA public key: the manifest's "key". Only the
// public half exists in this repository; it fixes the id below.
inline constexpr std::string_view EXTENSION_PUBLIC_KEY =
    "MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEAnHTXL8UAuKj8adZgChM1XgXD7bb67f0GdVYTW4kKGgmLqqjUUjsk"
    "NKhZS4bImlmj7++irXOowapZwa2366Zd39IUnu2Pdwulub394p1gmARx0ETGxIAy/0X8U6kGFGRr6vKA4mMhyJoObzEpGPrb"
    "XW96eLSflrMFXRvG9LWExIe3Jd8q1Gq3xGRtdyO2TwQSNlaFFSt8BP5TJYEK4vzRGK3fY14W1CYoCiU7XiVTBrr+C+LbPvlp"
    "mx48C2P5rnH2yeHmrRt61YUhk/ew003U6R81BqFmsbbck4p5HeU0D9COEdZ8u+btr8WgDuphUDGsmEgm4405DCGXfUCz4y8A"
    "mwIDAQAB";
static_assert(EXTENSION_PUBLIC_KEY.size() == 392);

// The id that Chromium-family browsers derive from EXTENSION_PUBLIC_KEY: the first 32 hex digits
// of the SHA-256 of the DER key, each digit 0-f written as a-p.
inline constexpr std::string_view CHROMIUM_EXTENSION_ID = "cigadpeipjfcjmkebjaabdkgfjikiamn";
static_assert(CHROMIUM_EXTENSION_ID.size() == 32);

// The origin prefix that Chromium-family browsers pass to the native-messaging host.
inline constexpr std::string_view chrome_extension_origin_prefix = "chrome-extension://";

}  // namespace qvn
