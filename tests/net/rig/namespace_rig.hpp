#pragma once
// Two network namespaces made for one test: a client joined to a server by two veth links, each
// shaped to a fixed rate, and a third link that leads nowhere. The server filters by reverse path
// strictly, so a packet that arrives on the wrong link for its source is dropped. Everything is
// removed again when the rig goes.
//
//   client namespace                          server namespace
//   qa0 10.201.1.2/24  <== veth, shaped ==>   qa1 10.201.1.1   default route, metric 100
//   qb0 10.201.2.2/24  <== veth, shaped ==>   qb1 10.201.2.1   default route, metric 200
//   qc0 10.201.3.2/24  <== veth ==>           qc1 (no address: nobody answers on this link)
//                                             lo  10.201.9.1   the server's address

#include <memory>
#include <string>

#include "platform/result.hpp"
#include "platform/unique_fd.hpp"

namespace qvn::test {

struct RigAddresses {
    static constexpr const char* kServer = "10.201.9.1";
    static constexpr const char* kLinkA = "10.201.1.2";
    static constexpr const char* kLinkB = "10.201.2.2";
    static constexpr const char* kLinkC = "10.201.3.2";
};

class NamespaceRig {
public:
    // Fails with the command and its output when the rig cannot be made (not root, no iproute2).
    static Result<std::unique_ptr<NamespaceRig>> create(unsigned link_rate_mbit);
    ~NamespaceRig();
    NamespaceRig(const NamespaceRig&) = delete;
    NamespaceRig& operator=(const NamespaceRig&) = delete;

    // While it lives, the calling thread is inside a namespace; sockets and threads it creates stay
    // there. It returns the thread to where it was.
    class Inside {
    public:
        Inside(int target, int home);
        ~Inside();
        Inside(Inside&& other) noexcept : home_(other.home_), entered_(other.entered_) { other.entered_ = false; }
        Inside(const Inside&) = delete;
        Inside& operator=(const Inside&) = delete;
        Inside& operator=(Inside&&) = delete;
        bool entered() const { return entered_; }

    private:
        int home_;
        bool entered_ = false;
    };
    Inside enter_client() const { return Inside(client_.get(), home_.get()); }
    Inside enter_server() const { return Inside(server_.get(), home_.get()); }

private:
    NamespaceRig(std::string client_name, std::string server_name);
    Result<void> build(unsigned link_rate_mbit);

    std::string client_name_;
    std::string server_name_;
    UniqueFd home_;
    UniqueFd client_;
    UniqueFd server_;
};

}  // namespace qvn::test
