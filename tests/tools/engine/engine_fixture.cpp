// kelv-engine run with the stand-in engine, which only notes how it was
// started. KELV_PORT is set in the run's environment and reaches nothing
// but the engine's arguments: no socket is opened here, so these runs need
// no network namespace; the games over TCP are played in
// tests/terminal/e2e_native_test.cpp, each in a namespace of its own.
#include "tests/tools/engine/engine_fixture.h"

#include <gtest/gtest.h>

std::filesystem::path kelvEngine() { return buildDir() / "kelv-engine"; }

EngineFixture::EngineFixture() {
    std::filesystem::create_directories(game);
    std::filesystem::create_directories(record);
    std::filesystem::create_directories(tmp);
    put("doom2.wad", "IWAD");
}

void EngineFixture::put(const std::string& name, const std::string& bytes) const { writeFile(game / name, bytes); }

void EngineFixture::launch(const std::string& command, const std::string& response) const {
    const bool wholeLine = command.find("@kelv.drf") != std::string::npos;
    put("~kelv~.bat", "@echo off\r\n" + command + (wholeLine ? "" : " @kelv.drf < NUL") + "\r\n");
    put("kelv.drf", response);
}

ToolRun EngineFixture::run(const std::string& line, EnvChanges env) const {
    EnvChanges all = {
        {"KELV_ENGINE", KELV_STANDIN_ENGINE},
        {"KELV_PORT", std::nullopt},
        {"STANDIN_RECORD", record.string()},
        {"STANDIN_DO", std::nullopt},
        {"STANDIN_STATUS", std::nullopt},
        {"TMPDIR", tmp.string()},
    };
    all.insert(all.end(), env.begin(), env.end());
    return runTool({kelvEngine().string(), "/C", line}, game, all);
}

bool EngineFixture::engineStarted() const { return std::filesystem::exists(record / "args"); }

std::vector<std::string> EngineFixture::arguments() const { return linesOf(readFile(record / "args")); }

std::string EngineFixture::noted(const std::string& name) const { return readFile(record / name); }

std::vector<std::string> EngineFixture::gameArguments(const std::string& iwad) const {
    std::vector<std::string> all = arguments();
    if (all.size() < 6) {
        ADD_FAILURE() << "the engine was given only " << all.size() << " arguments";
        return {};
    }
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 5),
              (std::vector<std::string>{"-iwad", iwad, "-gameversion", "1.666", "-savedir"}));
    // The save folder is the engine's own, under TMPDIR, and goes away
    // with kelv-engine.
    EXPECT_EQ(std::filesystem::path(all[5]).parent_path(), tmp);
    EXPECT_FALSE(std::filesystem::exists(all[5]));
    return std::vector<std::string>(all.begin() + 6, all.end());
}
