#pragma once
// A local HTTPS server (a small Python program) with a certificate authority made for the test by
// openssl. Routes are set as JSON and may change while it runs; every requested path is logged.

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/processes/child_process.hpp"
#include "support/temp_dir.hpp"

namespace qvn::test {

class HttpsTestServer {
public:
    // Makes the certificates and starts the server; fails the test when either is impossible.
    HttpsTestServer();

    void set_routes(const nlohmann::json& routes);
    std::string url(const std::string& path) const;
    // The certificate the client must trust.
    std::filesystem::path ca_file() const { return folder_ / "ca.pem"; }
    int requests_for(const std::string& path) const;
    bool running() const { return port_ != 0; }

private:
    TempDir folder_{"qvn-https"};
    std::optional<ChildProcess> server_;
    int port_ = 0;
};

}  // namespace qvn::test
