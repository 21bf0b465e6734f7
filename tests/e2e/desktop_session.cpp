/*
 * Reads the downloads array from the sandbox's saved state for the desktop-session tests. A state
 * that is not an object, or has no downloads array, counts as no downloads.
 */
#include "desktop_session.hpp"

namespace qvn::test {

using nlohmann::json;

namespace {

std::vector<json> saved_downloads(const Sandbox& sandbox) {
    const json state = sandbox.saved_state();
    if (!state.is_object() || !state["downloads"].is_array()) return {};
    return state["downloads"].get<std::vector<json>>();
}

}  // namespace

std::vector<std::string> saved_urls(const Sandbox& sandbox) {
    std::vector<std::string> urls;
    // An entry without a url adds an empty string, so order and count follow the file.
    for (const json& download : saved_downloads(sandbox)) urls.push_back(download.value("url", ""));
    return urls;
}

std::string saved_status(const Sandbox& sandbox, const std::string& url) {
    for (const json& download : saved_downloads(sandbox)) {
        if (download.value("url", "") == url) return download.value("status", "");
    }
    return "";
}

}  // namespace qvn::test
