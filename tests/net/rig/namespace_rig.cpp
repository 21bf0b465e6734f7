#include "rig/namespace_rig.hpp"

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <cstdio>
#include <vector>

#include <fmt/format.h>

namespace qvn::test {
namespace {

// Runs one command line of our own making; fails with its output.
Result<void> run(const std::string& command) {
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return fail(fmt::format("could not run: {}", command));
    std::string output;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr) output += buffer.data();
    const int status = ::pclose(pipe);
    if (status != 0) return fail(fmt::format("`{}` failed ({}): {}", command, WEXITSTATUS(status), output));
    return {};
}

// A test process that was killed could not take its rig down; its namespaces go before a new rig is
// made. Their names end in the process id that made them.
void remove_rigs_of_gone_processes() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/run/netns", error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() < 5 || !(name.starts_with("qvnc") || name.starts_with("qvns"))) continue;
        const std::string pid = name.substr(4);
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        if (std::filesystem::exists("/proc/" + pid, error)) continue;
        (void)run(fmt::format("ip netns del {}", name));
    }
}

}  // namespace

NamespaceRig::Inside::Inside(int target, int home) : home_(home) { entered_ = ::setns(target, CLONE_NEWNET) == 0; }

NamespaceRig::Inside::~Inside() {
    if (entered_) (void)::setns(home_, CLONE_NEWNET);
}

NamespaceRig::NamespaceRig(std::string client_name, std::string server_name)
    : client_name_(std::move(client_name)), server_name_(std::move(server_name)) {}

Result<std::unique_ptr<NamespaceRig>> NamespaceRig::create(unsigned link_rate_mbit) {
    if (::geteuid() != 0) return fail("the combining rig needs root to make network namespaces");
    remove_rigs_of_gone_processes();
    const int pid = static_cast<int>(::getpid());
    std::unique_ptr<NamespaceRig> rig(new NamespaceRig(fmt::format("qvnc{}", pid), fmt::format("qvns{}", pid)));
    if (auto built = rig->build(link_rate_mbit); !built) return fail(built.error());
    return rig;
}

Result<void> NamespaceRig::build(unsigned rate) {
    const std::string& c = client_name_;
    const std::string& s = server_name_;
    struct Link {
        const char* client_end;
        const char* server_end;
        const char* client_address;  // all on /24 networks
        const char* server_address;  // also the client's gateway; empty: nobody answers on this link
        int route_metric;            // 0: no default route over it
    };
    constexpr Link kLinks[] = {{"qa0", "qa1", "10.201.1.2", "10.201.1.1", 100},
                               {"qb0", "qb1", "10.201.2.2", "10.201.2.1", 200},
                               {"qc0", "qc1", "10.201.3.2", "", 0}};
    std::vector<std::string> commands{
        fmt::format("ip netns add {}", c),
        fmt::format("ip netns add {}", s),
        fmt::format("ip netns exec {} sh -c 'echo 1 > /proc/sys/net/ipv4/conf/all/rp_filter; "
                    "echo 1 > /proc/sys/net/ipv4/conf/default/rp_filter'", s),
        fmt::format("ip -n {} link set lo up", c),
        fmt::format("ip -n {} link set lo up", s),
        fmt::format("ip -n {} addr add 10.201.9.1/32 dev lo", s),
    };
    for (const Link& link : kLinks) {
        commands.push_back(fmt::format("ip -n {} link add {} type veth peer name {} netns {}", c, link.client_end,
                                       link.server_end, s));
        commands.push_back(fmt::format("ip -n {} addr add {}/24 dev {}", c, link.client_address, link.client_end));
        if (*link.server_address != '\0') {
            commands.push_back(fmt::format("ip -n {} addr add {}/24 dev {}", s, link.server_address, link.server_end));
        }
        commands.push_back(fmt::format("ip -n {} link set {} up", c, link.client_end));
        commands.push_back(fmt::format("ip -n {} link set {} up", s, link.server_end));
        commands.push_back(fmt::format("ip netns exec {} sh -c 'echo 1 > /proc/sys/net/ipv4/conf/{}/rp_filter'", s,
                                       link.server_end));
        if (link.route_metric != 0) {
            commands.push_back(fmt::format("ip -n {} route add default via {} dev {} metric {}", c, link.server_address,
                                           link.client_end, link.route_metric));
            // Shaping the server's side limits what flows to the client: the download direction.
            commands.push_back(fmt::format("tc -n {} qdisc add dev {} root tbf rate {}mbit burst 32kb latency 100ms", s,
                                           link.server_end, rate));
        }
    }
    // Nothing answers on link c: a connection bound to it finds no neighbour and fails after one
    // short address probe ("no route to host").
    commands.push_back(fmt::format("ip netns exec {} sh -c 'echo 1 > /proc/sys/net/ipv4/neigh/qc0/mcast_solicit; "
                                   "echo 100 > /proc/sys/net/ipv4/neigh/qc0/retrans_time_ms'", c));
    for (const std::string& command : commands) {
        if (auto done = run(command); !done) return done;
    }
    home_ = UniqueFd(::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC));
    client_ = UniqueFd(::open(fmt::format("/run/netns/{}", c).c_str(), O_RDONLY | O_CLOEXEC));
    server_ = UniqueFd(::open(fmt::format("/run/netns/{}", s).c_str(), O_RDONLY | O_CLOEXEC));
    if (!home_ || !client_ || !server_) return fail("the namespaces cannot be opened");
    return {};
}

NamespaceRig::~NamespaceRig() {
    // Deleting a namespace removes its veth ends, and with them their peers.
    (void)run(fmt::format("ip netns del {}", client_name_));
    (void)run(fmt::format("ip netns del {}", server_name_));
}

}  // namespace qvn::test
