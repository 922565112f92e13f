// A test network: hosts that are network namespaces of the test's own,
// joined by veth pairs, with no link and no route to the machine's real
// network. Homes behind routers that masquerade with nftables and may run
// the real miniupnpd (NAT-PMP/PCP and UPnP IGD), an "internet" between them
// with addresses that exist only on these hosts.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/hostfiles.h"
#include "tests/support/hostprograms.h"

class TestNetwork {
public:
    TestNetwork();
    ~TestNetwork();
    TestNetwork(const TestNetwork&) = delete;
    TestNetwork& operator=(const TestNetwork&) = delete;

    // What went wrong while it was built, "" while all is well.
    const std::string& problem() const { return problem_; }

    // A new host with only its loopback up.
    void addHost(const std::string& host);
    // A veth pair between two hosts, each end with its address (CIDR), up.
    void link(const std::string& a, const std::string& aName, const std::string& aAddress, const std::string& b,
              const std::string& bName, const std::string& bAddress);
    // Runs a command in a host and waits for it; false (and the problem
    // noted) when it fails.
    bool run(const std::string& host, const std::vector<std::string>& argv, const std::string& input = "");
    // Runs a program in a host as a user runs it (see runTool).
    ToolRun runTool(const std::string& host, const std::vector<std::string>& argv, const std::filesystem::path& dir,
                    const EnvChanges& env = {}, int seconds = 60) const;
    // Starts a program in a host, its output in the log; it is ended (by
    // its process id) when the network goes.
    pid_t start(const std::string& host, const std::vector<std::string>& argv, const std::filesystem::path& log);
    // Ends a program that start() started.
    void stop(pid_t program);
    // Waits up to the seconds given for a program that start() started to
    // end by itself: its exit code, or -1 when it did not end.
    int waitForEnd(pid_t program, int seconds);

    // "" when no host is the machine's own network and every host has only
    // the links and routes of this network.
    std::string isolationProblem();

    // The folder for the test's files (configurations, logs).
    const std::filesystem::path& folder() const { return files_.path; }

private:
    struct Host {
        std::string name;
        pid_t holder = -1;  // a process that keeps the namespace alive
        std::vector<std::string> links;
    };
    Host* find(const std::string& name);
    std::vector<std::string> inHost(const std::string& host, const std::vector<std::string>& argv) const;

    std::vector<Host> hosts_;
    std::vector<pid_t> started_;
    int release_[2] = {-1, -1};  // closing it lets the holders go
    std::string problem_;
    TempDir files_;
};

// A home behind its router: the router's public side on the internet host,
// its home side, the computer inside.
struct HomeSetup {
    int number = 1;                 // homes 1 and 2
    bool miniupnpd = true;          // the router answers NAT-PMP/PCP and UPnP IGD
    bool sharedPublicSide = false;  // the router's public side is itself carrier-grade NAT
};

struct Home {
    std::string router;  // host names
    std::string computer;
    std::string publicAddress;  // the router's on the internet
    std::string localAddress;   // the computer's at home
    pid_t miniupnpd = -1;
};

// Blocks until the file holds the text or the seconds have passed, woken
// by each write to it.
bool waitForText(const std::filesystem::path& file, const std::string& text, int seconds);

// Adds an internet host named "internet" when there is none, the router
// and the computer of the home.
Home addHome(TestNetwork& network, const HomeSetup& setup);

// The rules the router's NAT has now (nft list ruleset), for the test to
// look for a mapping in.
std::string routerRules(TestNetwork& network, const Home& home);
