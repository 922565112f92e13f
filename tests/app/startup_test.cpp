#include <gtest/gtest.h>

#include "app/settings.h"
#include "app/startup.h"
#include "tests/support/machine.h"

TEST(Startup, FirstRunQuitWritesDefaultSettings) {
    TestMachine pc;
    pc.gameFolder();
    pc.script("key ESC\nkey ENTER\n");
    ProgramRun run = pc.run();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(pc.readFile("kelv.dat"), std::string("\0\0\1\0\0\0\0\0\0\0\0\0\0\0\0\0\0\1\1\1", 20));
}
