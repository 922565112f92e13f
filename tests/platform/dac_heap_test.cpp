/*
 * Checks the simulated palette registers through their I/O ports, and the heap's switches for
 * making chosen allocations fail. Port writes and reads share the dac global, where a register is
 * three components of 0 to 63.
 */
#include <gtest/gtest.h>

#include "platform/dac.h"
#include "platform/heap.h"
#include "tests/support/machine.h"

TEST(Dac, PowerOnValuesOfTheSixteenTextColours) {
    TestMachine pc;
    struct Case {
        int reg, r, g, b;
    } cases[] = {{0, 0, 0, 0},     {1, 0, 0, 42},    {4, 42, 0, 0},    {7, 42, 42, 42},
                 {56, 21, 21, 21}, {57, 21, 21, 63}, {62, 63, 63, 21}, {63, 63, 63, 63}};
    for (auto c : cases) {
        EXPECT_EQ(dac.registers[c.reg][0], c.r) << c.reg;
        EXPECT_EQ(dac.registers[c.reg][1], c.g) << c.reg;
        EXPECT_EQ(dac.registers[c.reg][2], c.b) << c.reg;
    }
}

TEST(Dac, PortsAutoIncrementAndKeepSixBits) {
    TestMachine pc;
    portWrite(0x3C8, 56);
    // Three writes fill one register and move on to the next: 1, 2, 3 go to 56, then 63, 5, 6 to
    // 57, as 0xFF is cut to six bits. The log gains one entry per full triple.
    for (int v : {1, 2, 3, 0xFF, 5, 6}) portWrite(0x3C9, v);
    EXPECT_EQ(dac.registers[56][2], 3);
    EXPECT_EQ(dac.registers[57][0], 63);
    ASSERT_EQ(dac.log.size(), 2u);
    EXPECT_EQ(dac.log[1].reg, 57);
    portWrite(0x3C7, 57);
    EXPECT_EQ(portRead(0x3C9), 63);
    EXPECT_EQ(portRead(0x3C9), 5);
    EXPECT_EQ(portRead(0x3C9), 6);
    // The fourth read has moved on to the next register's red.
    EXPECT_EQ(portRead(0x3C9), dac.registers[58][0]);
}

TEST(Heap, ChosenAllocationsFail) {
    TestMachine pc;
    heapFailSize(320);
    EXPECT_EQ(heapTake(320), nullptr);
    // The size must match exactly, so one byte more succeeds.
    void* other = heapTake(321);
    EXPECT_NE(other, nullptr);
    heapRelease(other);
    heapFailNext(2);
    EXPECT_EQ(heapTake(8), nullptr);
    EXPECT_EQ(heapTake(8), nullptr);
    void* third = heapTake(8);
    EXPECT_NE(third, nullptr);
    heapRelease(third);
}
