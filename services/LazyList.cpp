/*
 * Keeps singly linked lists whose nodes come from one block pool that the lists share. Removing an
 * element only marks its node and enters the list once among the dirty lists; walks step over
 * marked nodes, and compaction later unlinks them and returns them to the pool. The pool and the
 * dirty lists are guarded by one non-recursive lock, so the pool functions and CompactLocked
 * expect the caller to hold it and must not take it themselves.
 */
#include "services/LazyList.h"

#include <algorithm>
#include <atomic>
#include <vector>

// Nodes come in blocks of 1024; a block whose nodes have all come back is freed.
struct LazyListBlock {
    static constexpr int kNodes = 1024;
    LazyListNode nodes[kNodes];
    LazyListNode* freeList = nullptr;
    int used = 0;
};

namespace {

struct NodePool {
    std::vector<LazyListBlock*> blocks;
    LazyListBlock* last = nullptr;   // the block that served last
    int64_t live = 0;
};

NodePool gPool;                         // guarded by the list lock
std::vector<LazyList*> gDirtyLists;     // guarded by the list lock
std::atomic<int64_t> gPending{0};

LazyListNode* PoolAlloc() {
    LazyListBlock* block = gPool.last;
    if (block == nullptr || block->freeList == nullptr) {
        block = nullptr;
        for (LazyListBlock* b : gPool.blocks)
            if (b->freeList != nullptr) {
                block = b;
                break;
            }
        if (block == nullptr) {
            block = new LazyListBlock();
            // Filled from the end, so the free list hands the nodes out in array order, node 0
            // first.
            for (int i = LazyListBlock::kNodes - 1; i >= 0; --i) {
                block->nodes[i].block = block;
                block->nodes[i].next = block->freeList;
                block->freeList = &block->nodes[i];
            }
            gPool.blocks.insert(gPool.blocks.begin(), block);
        }
        gPool.last = block;
    }
    LazyListNode* node = block->freeList;
    block->freeList = node->next;
    ++block->used;
    ++gPool.live;
    *node = LazyListNode();
    // The reset above cleared this field too, and PoolFree needs it to find the node's block.
    node->block = block;
    return node;
}

// Overwrites next and may delete the block that holds the node, so callers read node->next before
// the call.
void PoolFree(LazyListNode* node) {
    LazyListBlock* block = node->block;
    node->next = block->freeList;
    block->freeList = node;
    --gPool.live;
    if (--block->used == 0) {
        gPool.blocks.erase(std::remove(gPool.blocks.begin(), gPool.blocks.end(), block), gPool.blocks.end());
        if (gPool.last == block)
            gPool.last = nullptr;
        delete block;
    }
}

} // namespace

std::mutex& GetLazyListLock() {
    static std::mutex lock;
    return lock;
}

LazyList::~LazyList() {
    std::lock_guard<std::mutex> lock(GetLazyListLock());
    // A later purge would otherwise follow a pointer to a destroyed list.
    gDirtyLists.erase(std::remove(gDirtyLists.begin(), gDirtyLists.end(), this), gDirtyLists.end());
    for (LazyListNode* node = mFirst; node != nullptr;) {
        LazyListNode* next = node->next;
        PoolFree(node);
        node = next;
    }
}

LazyListNode* LazyList::Append(void* value, int32_t id) {
    std::lock_guard<std::mutex> lock(GetLazyListLock());
    LazyListNode* node = PoolAlloc();
    node->value = value;
    node->id = id;
    if (mLast != nullptr)
        mLast->next = node;
    else
        mFirst = node;
    mLast = node;
    return node;
}

LazyListNode* LazyList::First() const {
    LazyListNode* node = mFirst;
    while (node != nullptr && node->deleted)
        node = node->next;
    return node;
}

LazyListNode* LazyList::Next(const LazyListNode* node) {
    LazyListNode* next = node->next;
    while (next != nullptr && next->deleted)
        next = next->next;
    return next;
}

void LazyList::MarkDeleted(LazyListNode* node) {
    if (node == nullptr || node->deleted)
        return;
    node->deleted = true;
    ++gPending;
    // While mDirty is set, further flags need no lock. Compact clears mDirty but leaves the list
    // registered, hence the second test, which keeps it from being entered twice.
    if (!mDirty) {
        mDirty = true;
        std::lock_guard<std::mutex> lock(GetLazyListLock());
        if (!mRegistered) {
            gDirtyLists.push_back(this);
            mRegistered = true;
        }
    }
}

void LazyList::DeleteAll() {
    for (LazyListNode* node = First(); node != nullptr; node = Next(node))
        MarkDeleted(node);
}

void LazyList::Compact() {
    std::lock_guard<std::mutex> lock(GetLazyListLock());
    CompactLocked();
}

void LazyList::CompactLocked() {
    if (!mDirty)
        return;
    LazyListNode* kept = nullptr;
    // link is the address of the pointer that leads to the current node. With A, B (deleted), C it
    // is &A->next at B, so A->next becomes C; it stays there when several deleted nodes follow one
    // another.
    LazyListNode** link = &mFirst;
    for (LazyListNode* node = mFirst; node != nullptr;) {
        LazyListNode* next = node->next;
        if (node->deleted) {
            *link = next;
            PoolFree(node);
        } else {
            kept = node;
            link = &node->next;
        }
        node = next;
    }
    // Null when no node was kept, so the next Append starts the list afresh.
    mLast = kept;
    mDirty = false;
}

void PurgeDeletedNodes() {
    std::lock_guard<std::mutex> lock(GetLazyListLock());
    std::vector<LazyList*> lists;
    lists.swap(gDirtyLists);
    for (LazyList* list : lists) {
        // Returns at once for a list that Compact has already cleaned.
        list->CompactLocked();
        list->mRegistered = false;
    }
    gPending = 0;
}

int64_t PendingLazyDeletions() { return gPending.load(); }

int64_t LiveLazyNodes() {
    std::lock_guard<std::mutex> lock(GetLazyListLock());
    return gPool.live;
}
