// Small heap blocks that can fail. Tests choose which allocations fail.
#pragma once
#include <cstddef>

void* heapTake(size_t bytes);   // nullptr when the block cannot be had
void heapRelease(void* block);  // nullptr is allowed
// The program has ended: every block it still held goes back, as DOS takes
// back a program's memory when it ends, however it left its dialogs.
void heapReleaseAll();

// Failure injection for tests.
void heapResetState();
void heapFailSize(size_t bytes);  // every request of exactly this size fails
void heapFailNext(int count);     // the next count requests fail
int heapBlocksInUse();
