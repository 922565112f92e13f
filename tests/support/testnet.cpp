/*
 * Builds a small internet out of network namespaces, each kept open by a forked holder process,
 * and runs programs inside them. Hosts are added first, then linked by veth pairs, then given
 * commands with run or lasting programs with start. The first failure is kept in problem_, after
 * which run, addHost and start do nothing, so a setup can be written as a plain sequence and
 * checked once at the end. addHome uses this to put a router and a computer behind a shared
 * "internet" host, and the destructor takes programs down before the holders.
 */
#include "tests/support/testnet.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <sstream>

namespace {

// Names the namespace only while the holder process lives.
std::string namespacePath(pid_t holder) { return "/proc/" + std::to_string(holder) + "/ns/net"; }

// Waits for a program to end, up to the milliseconds given; true when it did.
bool endsWithin(pid_t program, int milliseconds) {
    // A pidfd becomes readable when its process ends, so poll sleeps until then or until the time
    // is up. Where no pidfd can be had there is no wait, only the check below.
    const int handle = static_cast<int>(syscall(SYS_pidfd_open, program, 0));
    if (handle >= 0) {
        pollfd ending{handle, POLLIN, 0};
        poll(&ending, 1, milliseconds);
        close(handle);
    }
    int status = 0;
    // This also reaps the program, so its pid must not be used after a true result.
    return waitpid(program, &status, WNOHANG) == program;
}

void endProgram(pid_t program) {
    kill(program, SIGTERM);
    // Five seconds to finish in an orderly way; SIGKILL cannot be ignored, so the wait after it
    // needs no limit.
    if (endsWithin(program, 5000)) return;
    kill(program, SIGKILL);
    int status = 0;
    waitpid(program, &status, 0);
}

}  // namespace

bool waitForText(const std::filesystem::path& file, const std::string& text, int seconds) {
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0) return false;
    // The watch is set before the file is first read, so text written between that read and the
    // poll still wakes the loop. The file has to exist by now, which start sees to for its logs.
    inotify_add_watch(watch, file.c_str(), IN_MODIFY | IN_CLOSE_WRITE);
    // One deadline for the whole wait: a program that keeps writing other text does not extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool found = false;
    while (!(found = readFile(file).find(text) != std::string::npos)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd event{watch, POLLIN, 0};
        if (poll(&event, 1, static_cast<int>(left)) == 1) {
            char buffer[4096];
            // Empties the queue of events, or poll would return at once again. What they say does
            // not matter, as the file is read anew each time.
            if (read(watch, buffer, sizeof buffer) < 0) break;
        }
    }
    close(watch);
    return found;
}

TestNetwork::TestNetwork() {
    if (pipe2(release_, O_CLOEXEC) != 0) problem_ = "no pipe for the test network";
}

TestNetwork::~TestNetwork() {
    // Last started, first ended, and while the namespaces they run in are still held.
    for (auto program = started_.rbegin(); program != started_.rend(); ++program) endProgram(*program);
    // The holders block reading this pipe; closing the last writing end gives them end of file,
    // and they exit.
    if (release_[1] >= 0) close(release_[1]);
    for (Host& host : hosts_) {
        int status = 0;
        if (!endsWithin(host.holder, 5000)) endProgram(host.holder);
        waitpid(host.holder, &status, WNOHANG);
    }
    if (release_[0] >= 0) close(release_[0]);
}

TestNetwork::Host* TestNetwork::find(const std::string& name) {
    for (Host& host : hosts_)
        if (host.name == name) return &host;
    return nullptr;
}

void TestNetwork::addHost(const std::string& name) {
    // A known name is left as it is, which lets each addHome ask for the same "internet" host.
    if (!problem_.empty() || find(name) != nullptr) return;
    // Through this pipe the holder reports that its namespace exists. Without the wait, a command
    // could enter the holder's namespace while it is still the test's own.
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        problem_ = "no pipe for host " + name;
        return;
    }
    const pid_t holder = fork();
    if (holder == 0) {
        // The holder only keeps the namespace; it goes with the network, or
        // with the test should that die first.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A holder that kept its copy of the writing end would never see the end of file that
        // releases it.
        close(release_[1]);
        close(ready[0]);
        const char made = unshare(CLONE_NEWNET) == 0 ? 1 : 0;
        if (write(ready[1], &made, 1) != 1) _exit(1);
        char nothing;
        while (read(release_[0], &nothing, 1) > 0) {
        }
        _exit(0);
    }
    // With the parent's copy closed, a holder that dies before reporting makes the read below
    // return 0 instead of blocking.
    close(ready[1]);
    char made = 0;
    if (holder < 0 || read(ready[0], &made, 1) != 1 || made != 1) problem_ = "host " + name + ": no network namespace";
    close(ready[0]);
    // Recorded even when unshare failed, so that the destructor still reaps the process. It also
    // has to come before run, which looks the holder up by name.
    if (holder > 0) hosts_.push_back({name, holder, {}});
    if (problem_.empty()) run(name, {"ip", "link", "set", "lo", "up"});
}

std::vector<std::string> TestNetwork::inHost(const std::string& host, const std::vector<std::string>& argv) const {
    pid_t holder = -1;
    for (const Host& each : hosts_)
        if (each.name == host) holder = each.holder;
    // For a holder with pid 412 the command becomes nsenter --net=/proc/412/ns/net -- followed by
    // argv. The "--" keeps nsenter from reading the program's options as its own.
    std::vector<std::string> all = {"nsenter", "--net=" + namespacePath(holder), "--"};
    all.insert(all.end(), argv.begin(), argv.end());
    return all;
}

bool TestNetwork::run(const std::string& host, const std::vector<std::string>& argv, const std::string& input) {
    // Once something has failed, later commands are skipped, so problem_ keeps the first cause and
    // not its consequences.
    if (!problem_.empty()) return false;
    std::vector<std::string> args = argv;
    if (!input.empty()) {
        // The input goes into a file whose path becomes the last argument, as "nft -f" expects.
        // The first home has three hosts and no started program, so its rules go to input-3. A
        // name that comes up again only replaces the input of a command that has already been run.
        const std::filesystem::path file = folder() / ("input-" + std::to_string(started_.size() + hosts_.size()));
        writeFile(file, input);
        args.push_back(file.string());
    }
    const ToolRun done = ::runTool(inHost(host, args), folder(), {}, 30);
    if (done.status == 0) return true;
    std::string command;
    for (const std::string& arg : args) command += (command.empty() ? "" : " ") + arg;
    problem_ = host + ": " + command + ": " + done.err;
    return false;
}

ToolRun TestNetwork::runTool(const std::string& host, const std::vector<std::string>& argv,
                             const std::filesystem::path& dir, const EnvChanges& env, int seconds) const {
    // Leaves problem_ alone: here a failing command is a result for the caller to judge.
    return ::runTool(inHost(host, argv), dir, env, seconds);
}

void TestNetwork::link(const std::string& a, const std::string& aName, const std::string& aAddress,
                       const std::string& b, const std::string& bName, const std::string& bAddress) {
    Host* first = find(a);
    Host* second = find(b);
    if (first == nullptr || second == nullptr) {
        if (problem_.empty()) problem_ = "no host " + (first == nullptr ? a : b) + " to link";
        return;
    }
    const pid_t other = second->holder;
    // Both ends start out in a's namespace, so a must have no link called bName at this moment
    // either; the next command moves that end to b.
    run(a, {"ip", "link", "add", aName, "type", "veth", "peer", "name", bName});
    run(a, {"ip", "link", "set", bName, "netns", std::to_string(other)});
    // Addresses come after the move, because a link loses them when it changes namespace.
    run(a, {"ip", "address", "add", aAddress, "dev", aName});
    run(b, {"ip", "address", "add", bAddress, "dev", bName});
    run(a, {"ip", "link", "set", aName, "up"});
    run(b, {"ip", "link", "set", bName, "up"});
    // These names are what isolationProblem accepts besides lo.
    find(a)->links.push_back(aName);
    find(b)->links.push_back(bName);
}

pid_t TestNetwork::start(const std::string& host, const std::vector<std::string>& argv,
                         const std::filesystem::path& log) {
    Host* where = find(host);
    if (!problem_.empty() || where == nullptr) return -1;
    // Opened before the fork; the child joins through this descriptor, which closes on exec and so
    // does not reach the program.
    const int space = open(namespacePath(where->holder).c_str(), O_RDONLY | O_CLOEXEC);
    // execvp wants writable strings, so argv is copied. The pointers refer into args, which must
    // not change until the child has been forked.
    std::vector<std::string> args = argv;
    std::vector<char*> pointers;
    for (std::string& arg : args) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    const std::string logPath = log.string();
    // The log is there from the start, for a watch on it.
    writeFile(log, "");
    const pid_t program = fork();
    if (program == 0) {
        // The setting survives execvp: should the test die without its destructor running, the
        // program gets SIGTERM.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Setup failures exit with 126 and a failed exec with 127. start has returned the pid by
        // then, so these codes show up only through waitForEnd.
        if (space < 0 || in < 0 || out < 0 || setns(space, CLONE_NEWNET) != 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        execvp(pointers[0], pointers.data());
        _exit(127);
    }
    if (space >= 0) close(space);
    if (program < 0) {
        problem_ = host + ": cannot start " + argv[0];
        return -1;
    }
    // From here on the destructor ends the program, unless stop or waitForEnd takes it off the
    // list first.
    started_.push_back(program);
    return program;
}

// Only pids still on the list are signalled. One that was already waited for is ignored, since the
// system may have given its number to another process.
void TestNetwork::stop(pid_t program) {
    for (auto at = started_.begin(); at != started_.end(); ++at)
        if (*at == program) {
            started_.erase(at);
            endProgram(program);
            return;
        }
}

int TestNetwork::waitForEnd(pid_t program, int seconds) {
    const int handle = static_cast<int>(syscall(SYS_pidfd_open, program, 0));
    if (handle >= 0) {
        pollfd ending{handle, POLLIN, 0};
        poll(&ending, 1, seconds * 1000);
        close(handle);
    }
    int status = 0;
    // Still running when the time is up: it stays on the list, to be waited for again or stopped.
    if (waitpid(program, &status, WNOHANG) != program) return -1;
    for (auto at = started_.begin(); at != started_.end(); ++at)
        if (*at == program) {
            started_.erase(at);
            break;
        }
    // The same convention as ToolRun: a program ended by SIGTERM, signal 15, gives 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Checks each host in three steps: its namespace differs from the parent's, its links are lo or
// made by link, and its routes leave through those links alone. Returns the first violation it
// finds, else an empty string.
std::string TestNetwork::isolationProblem() {
    // The machine's network is the one the test was started in, where its
    // parent (ctest, a shell) still is.
    struct stat machine {};
    if (stat(namespacePath(getppid()).c_str(), &machine) != 0)
        return "the network the test was started in cannot be seen";
    for (Host& host : hosts_) {
        struct stat own {};
        if (stat(namespacePath(host.holder).c_str(), &own) != 0) return host.name + ": its namespace has gone";
        // Two of these paths name the same namespace when both inode and device agree.
        if (own.st_ino == machine.st_ino && own.st_dev == machine.st_dev)
            return host.name + " is the machine's own network";
        const ToolRun links = runTool(host.name, {"ip", "-o", "link", "show"}, folder());
        std::istringstream linkLines(links.out);
        for (std::string line; std::getline(linkLines, line);) {
            // "2: wan0@if3: <...>": the name between the first ": " and "@" or ":".
            const std::size_t start = line.find(": ") + 2;
            // In "2: wan0@if3:" the name runs from index 3 up to the "@" at 7; in "1: lo:" there
            // is no "@" and the colon ends it.
            const std::string name = line.substr(start, line.find_first_of("@:", start) - start);
            bool ours = name == "lo";
            for (const std::string& link : host.links) ours = ours || name == link;
            if (!ours) return host.name + " has a link of its own not made by the test: " + line;
        }
        for (const char* family : {"-4", "-6"}) {
            // All tables are listed, not just the main one, so a route placed in another table is
            // seen too.
            const ToolRun routes = runTool(host.name, {"ip", family, "-o", "route", "show", "table", "all"}, folder());
            std::istringstream routeLines(routes.out);
            for (std::string line; std::getline(routeLines, line);) {
                const std::size_t dev = line.find(" dev ");
                if (dev == std::string::npos) return host.name + " has a route through no link: " + line;
                std::istringstream rest(line.substr(dev + 5));
                std::string name;
                rest >> name;
                bool ours = name == "lo";
                for (const std::string& link : host.links) ours = ours || name == link;
                if (!ours) return host.name + " has a route out of the test network: " + line;
            }
        }
    }
    return "";
}

Home addHome(TestNetwork& network, const HomeSetup& setup) {
    const std::string n = std::to_string(setup.number);
    Home home;
    home.router = "router" + n;
    home.computer = "home" + n;
    // miniupnpd takes 25/8 as public; 100.64/10 is the provider's shared space.
    const std::string publicNet = setup.sharedPublicSide ? "100.64." + n : "25.0." + n;
    home.publicAddress = publicNet + ".1";
    home.localAddress = "192.168." + n + ".20";
    network.addHost("internet");
    // The internet carries what the homes' routers send each other.
    network.run("internet", {"sysctl", "-qw", "net.ipv4.ip_forward=1"});
    network.addHost(home.router);
    network.addHost(home.computer);
    network.link("internet", "isp" + n, publicNet + ".254/24", home.router, "wan0", home.publicAddress + "/24");
    network.link(home.router, "lan0", "192.168." + n + ".1/24", home.computer, "eth0", home.localAddress + "/24");
    // The default routes follow the links, because a gateway has to be reachable on a connected
    // network before a route can name it.
    network.run(home.computer, {"ip", "route", "add", "default", "via", "192.168." + n + ".1"});
    network.run(home.router, {"ip", "route", "add", "default", "via", publicNet + ".254"});
    // Without this the router takes only packets addressed to itself, and the forward chain set up
    // next has nothing to decide.
    network.run(home.router, {"sysctl", "-qw", "net.ipv4.ip_forward=1"});
    // What goes out is masqueraded; what comes in is forwarded only when it
    // answers a connection from inside or miniupnpd has mapped its port.
    network.run(home.router, {"nft", "-f"},
                "table inet filter {\n"
                "  chain forward {\n"
                "    type filter hook forward priority 0; policy drop;\n"
                "    ct state established,related accept\n"
                "    iifname \"lan0\" oifname \"wan0\" accept\n"
                "    ct status dnat accept\n"
                "    jump miniupnpd\n"
                "  }\n"
                "  chain miniupnpd {\n  }\n"
                "  chain prerouting {\n"
                "    type nat hook prerouting priority -100; policy accept;\n"
                "    jump prerouting_miniupnpd\n"
                "  }\n"
                "  chain postrouting {\n"
                "    type nat hook postrouting priority 100; policy accept;\n"
                "    jump postrouting_miniupnpd\n"
                "    oifname \"wan0\" masquerade\n"
                "  }\n"
                "  chain prerouting_miniupnpd {\n  }\n"
                "  chain postrouting_miniupnpd {\n  }\n"
                "}\n");
    if (!setup.miniupnpd || !network.problem().empty()) return home;
    const std::filesystem::path conf = network.folder() / ("miniupnpd-" + n + ".conf");
    // The table and chain names must match the rules loaded above: miniupnpd puts its mappings
    // into the chains left empty there. The allow line admits mappings to ports from 1024 up for
    // this home's own subnet, and the deny line after it refuses the rest.
    writeFile(conf,
              "ext_ifname=wan0\n"
              "listening_ip=lan0\n"
              "port=0\n"
              "enable_natpmp=yes\n"
              "enable_upnp=yes\n"
              "secure_mode=yes\n"
              "system_uptime=no\n"
              "uuid=3d3cec3a-8cf0-11e0-98ee-00000000000" +
                  n +
                  "\n"
                  "lease_file=" +
                  (network.folder() / ("leases-" + n)).string() +
                  "\n"
                  "upnp_table_name=filter\n"
                  "upnp_nat_table_name=filter\n"
                  "upnp_forward_chain=miniupnpd\n"
                  "upnp_nat_chain=prerouting_miniupnpd\n"
                  "upnp_nat_postrouting_chain=postrouting_miniupnpd\n"
                  "allow 1024-65535 192.168." +
                  n +
                  ".0/24 1024-65535\n"
                  "deny 0-65535 0.0.0.0/0 0-65535\n");
    const std::filesystem::path log = network.folder() / ("miniupnpd-" + n + ".log");
    // With -d the daemon stays in the foreground, so the pid from start is its own and its
    // messages reach the log. If the awaited line does not come within 20 seconds, it is stopped
    // and the pid becomes -1, which callers can test for; problem() does not report this.
    home.miniupnpd = network.start(
        home.router,
        {"miniupnpd", "-d", "-f", conf.string(), "-P", (network.folder() / ("miniupnpd-" + n + ".pid")).string()}, log);
    // It answers once it listens for NAT-PMP, its last step before serving.
    if (home.miniupnpd > 0 && !waitForText(log, "Listening for NAT-PMP", 20))
        network.stop(home.miniupnpd), home.miniupnpd = -1;
    return home;
}

std::string routerRules(TestNetwork& network, const Home& home) {
    // The live rules, including mappings miniupnpd has added since. Only the output is returned,
    // so a failed nft command shows as missing text.
    return network.runTool(home.router, {"nft", "list", "ruleset"}, network.folder()).out;
}
