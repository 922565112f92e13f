#include "platform/heap.h"

#include <cstdlib>
#include <set>

static std::set<size_t> failingSizes;
static int failCount = 0;
static int blocksInUse = 0;

void heapResetState() {
    failingSizes.clear();
    failCount = 0;
}

void heapFailSize(size_t bytes) { failingSizes.insert(bytes); }
void heapFailNext(int count) { failCount = count; }
int heapBlocksInUse() { return blocksInUse; }

void* heapTake(size_t bytes) {
    if (failCount > 0) {
        --failCount;
        return nullptr;
    }
    if (failingSizes.count(bytes)) return nullptr;
    void* block = std::malloc(bytes ? bytes : 1);
    if (block) ++blocksInUse;
    return block;
}

void heapRelease(void* block) {
    if (!block) return;
    std::free(block);
    --blocksInUse;
}
