/*
 * Wraps malloc and free with a set of the blocks handed out, by which release knows its own and
 * the end frees the rest.
 */
#include "platform/heap.h"

#include <cstdlib>
#include <set>
#include <unordered_set>

static std::set<size_t> failingSizes;
static int failCount = 0;
static std::unordered_set<void*> blocksInUse;

void heapResetState() {
    failingSizes.clear();
    failCount = 0;
}

void heapFailSize(size_t bytes) { failingSizes.insert(bytes); }
void heapFailNext(int count) { failCount = count; }
int heapBlocksInUse() { return static_cast<int>(blocksInUse.size()); }

void* heapTake(size_t bytes) {
    // The count is spent first, so a request it fails never reaches the size check.
    if (failCount > 0) {
        --failCount;
        return nullptr;
    }
    if (failingSizes.count(bytes)) return nullptr;
    // Zero bytes still ask for one, so null here means failure.
    void* block = std::malloc(bytes ? bytes : 1);
    if (block) blocksInUse.insert(block);
    return block;
}

void heapRelease(void* block) {
    // A block the heap does not hold (already taken back at the end) is
    // not freed twice.
    if (!block || !blocksInUse.erase(block)) return;
    std::free(block);
}

void heapReleaseAll() {
    for (void* block : blocksInUse) std::free(block);
    blocksInUse.clear();
}
