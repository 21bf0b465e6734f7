#include "support/https_test_server.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/processes/child_output.hpp"

#ifndef QVN_TEST_SUPPORT_DIR
#error "QVN_TEST_SUPPORT_DIR must name tests/support"
#endif

namespace qvn::test {
namespace {

// Runs a program to completion without capturing its output; false when it cannot start, its
// status cannot be read, or it exits unsuccessfully.
bool run_quietly(const std::string& program, std::vector<std::string> arguments) {
    ChildCommand command;
    command.program = program;
    command.arguments = std::move(arguments);
    command.capture_output = false;
    auto child = ChildProcess::start(command);
    if (!child) return false;
    auto status = child->wait();
    return status && status->success();
}

}  // namespace

HttpsTestServer::HttpsTestServer() {
    const std::string dir = folder_.path().string();
    // A certificate authority, and the server's certificate for 127.0.0.1 signed by it.
    const bool made =
        run_quietly("/usr/bin/openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                         "-nodes", "-keyout", dir + "/ca.key", "-out", dir + "/ca.pem", "-days", "2",
                                         "-subj", "/CN=Quorvane test CA"}) &&
        run_quietly("/usr/bin/openssl", {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                                         "-keyout", dir + "/server.key", "-out", dir + "/server.csr", "-subj",
                                         "/CN=127.0.0.1"}) &&
        (write_file(folder_ / "ext.cnf", "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"), true) &&
        run_quietly("/usr/bin/openssl", {"x509", "-req", "-in", dir + "/server.csr", "-CA", dir + "/ca.pem", "-CAkey",
                                         dir + "/ca.key", "-CAcreateserial", "-out", dir + "/server.pem", "-days", "2",
                                         "-extfile", dir + "/ext.cnf"});
    // The && chain above stops at its first failed command; the comma expression makes write_file
    // count as success.
    if (!made) {
        ADD_FAILURE() << "openssl could not make the test certificates";
        return;
    }
    // An empty route table and an empty log exist before the server starts, so its first reads
    // find both files.
    set_routes(nlohmann::json::object());
    write_file(folder_ / "requests.log", "");
    ChildCommand command;
    command.program = "/usr/bin/python3";
    command.arguments = {std::string(QVN_TEST_SUPPORT_DIR) + "/https_test_server.py", dir + "/server.pem",
                         dir + "/server.key", dir + "/routes.json", dir + "/requests.log"};
    auto child = ChildProcess::start(command);
    if (!child) {
        ADD_FAILURE() << "the HTTPS test server could not start: " << child.error();
        return;
    }
    // Only the first stdout line is read, since the server prints its port there.
    PipeLineReader first_line(child->take_stdout());
    const auto port = first_line.next_line();
    // The child is kept even when no port arrives, so this object still owns it.
    server_.emplace(std::move(*child));
    if (!port || port->empty()) {
        ADD_FAILURE() << "the HTTPS test server did not report its port";
        return;
    }
    // std::stoi throws on text that is not a number.
    port_ = std::stoi(*port);
}

void HttpsTestServer::set_routes(const nlohmann::json& routes) {
    // Written to a side file, then renamed over routes.json, so the running server never reads a
    // half-written table.
    const auto temporary = folder_ / "routes.json.new";
    write_file(temporary, routes.dump());
    std::filesystem::rename(temporary, folder_ / "routes.json");
}

std::string HttpsTestServer::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

int HttpsTestServer::requests_for(const std::string& path) const {
    std::istringstream log(read_file(folder_ / "requests.log"));
    int count = 0;
    // Each log line holds one requested path, and only whole-line matches count, so "/a/b" is not
    // counted for "/a".
    for (std::string line; std::getline(log, line);) count += line == path ? 1 : 0;
    return count;
}

}  // namespace qvn::test
