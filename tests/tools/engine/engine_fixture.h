// kelv-engine run in a game folder of the test's making, with the stand-in
// engine in place of a real one.
#pragma once
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/hostfiles.h"
#include "tests/support/hostprograms.h"
#include "tests/support/testnet.h"

struct EngineFixture {
    TempDir root;
    std::filesystem::path game = root.path / "game";
    std::filesystem::path record = root.path / "record";
    std::filesystem::path tmp = root.path / "tmp";

    EngineFixture();

    // A file of the game folder, written as bytes.
    void put(const std::string& name, const std::string& bytes) const;
    // The two files the program writes for a launch: the batch file with
    // this command (given the response file and NUL, unless it names the
    // response file itself) and the response file.
    void launch(const std::string& command, const std::string& response) const;

    // kelv-engine /C LINE with the stand-in as KELV_ENGINE; its standard
    // input is /dev/null unless input is given.
    ToolRun run(const std::string& line = "~kelv~.bat", const EnvChanges& env = {}, int input = -1) const;
    // The same in a host of a test network.
    ToolRun runIn(const TestNetwork& network, const std::string& host, const std::string& line = "~kelv~.bat",
                  const EnvChanges& env = {}) const;
    EnvChanges environment(const EnvChanges& env) const;

    bool engineStarted() const;
    // What the stand-in noted: its arguments one a line, its folder, its
    // standard input, the save folder's files ("name=content" lines).
    std::vector<std::string> arguments() const;
    std::string noted(const std::string& name) const;
    // The arguments after the ones kelv-engine always gives (IWAD, game
    // version, save folder), which are checked on the way.
    std::vector<std::string> gameArguments(const std::string& iwad = "doom2.wad") const;
};

std::filesystem::path kelvEngine();

// The other side's native server as far as a dial first sees it: it
// answers the engines' status query on 127.0.0.1:port, until it goes.
class QueryAnswerer {
public:
    explicit QueryAnswerer(unsigned port);
    ~QueryAnswerer();
    QueryAnswerer(const QueryAnswerer&) = delete;
    QueryAnswerer& operator=(const QueryAnswerer&) = delete;

private:
    int socket_ = -1;
    int stop_[2] = {-1, -1};
    std::thread worker_;
};
