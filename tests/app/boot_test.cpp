// Booting the program on a backend: the same way for every backend.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/boot.h"
#include "platform/environment.h"
#include "platform/scripted/scripted_backend.h"
#include "tests/support/machine.h"

namespace {

// A machine whose device cannot be had, as a terminal that is too small.
struct RefusingBackend : ScriptedBackend {
    bool start(std::string& error) override {
        error = "kelv: no such device";
        return false;
    }
};

TEST(Boot, RefusedStartRunsNothingAndSaysWhy) {
    TestMachine pc;
    pc.gameFolder();
    RefusingBackend refusing;
    ::testing::internal::CaptureStderr();
    int code = bootProgram(refusing, {pc.dir, false, {}});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "kelv: no such device\n");
    EXPECT_EQ(code, 1);
    EXPECT_EQ(refusing.stdoutText, "");
    EXPECT_FALSE(pc.fileExists("kelv.dat"));
    EXPECT_EQ(backend, nullptr);
}

TEST(Boot, WholeRunGivesTheExitCodeAndLeavesTheBackendOutOfUse) {
    TestMachine pc;
    ScriptedBackend machine;
    EXPECT_EQ(bootProgram(machine, {pc.dir, false, {"/x"}}), 1);
    EXPECT_NE(machine.stdoutText.find("KELV [-sername]"), std::string::npos);
    EXPECT_EQ(backend, nullptr);
    // A run ended by a script that ran out also leaves it out of use.
    pc.gameFolder();
    ScriptedBackend shortScript;
    EXPECT_THROW(bootProgram(shortScript, {pc.dir, false, {}}), ScriptEnded);
    EXPECT_EQ(backend, nullptr);
}

TEST(Boot, EnvironmentIsTheHostsOrEmpty) {
    TestMachine pc;
    setenv("KELV_BOOT_TEST", "here", 1);
    environmentSet("LEFT_OVER", "1");
    powerOn(pc.scripted, pc.dir, true);
    ASSERT_NE(environmentGet("KELV_BOOT_TEST"), nullptr);
    EXPECT_STREQ(environmentGet("KELV_BOOT_TEST"), "here");
    EXPECT_EQ(environmentGet("LEFT_OVER"), nullptr);
    powerOn(pc.scripted, pc.dir, false);
    EXPECT_TRUE(environmentAll().empty());
    unsetenv("KELV_BOOT_TEST");
}

}  // namespace
