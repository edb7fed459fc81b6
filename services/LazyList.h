#pragma once
// The sound engine's lists (sounds by id and by category, stream commands, listed ids) never
// free a node while the game runs: a removed element is only flagged deleted and skipped by
// every walk, so a walk held by one thread stays valid while another removes elements. The
// nodes come from a block pool and go back to it in one purge at the end of the program.
//
// Threads: appends take the list lock; flagging and walking run under the sound engine's
// lock; the purge runs at exit under the list lock.

#include <cstdint>
#include <mutex>

struct LazyListBlock;

// One element: the value is a pointer or an id.
struct LazyListNode {
    LazyListNode* next = nullptr;
    void* value = nullptr;
    int32_t id = 0;
    bool deleted = false;
    LazyListBlock* block = nullptr;   // the pool block the node came from
};

class LazyList {
public:
    LazyList() = default;
    ~LazyList();
    LazyList(const LazyList&) = delete;
    LazyList& operator=(const LazyList&) = delete;

    // Appends under the list lock; returns the node.
    LazyListNode* Append(void* value, int32_t id = 0);
    // The first live node, or null; Next gives the live node after one.
    LazyListNode* First() const;
    static LazyListNode* Next(const LazyListNode* node);
    // Flags a node deleted (it stays linked until the purge).
    void MarkDeleted(LazyListNode* node);
    // Flags every live node deleted.
    void DeleteAll();
    // Unlinks the deleted nodes and gives them back to the pool.
    void Compact();
    bool IsEmpty() const { return First() == nullptr; }

private:
    friend void PurgeDeletedNodes();
    void CompactLocked();
    LazyListNode* mFirst = nullptr;
    LazyListNode* mLast = nullptr;
    bool mDirty = false;        // a node was flagged since the last compaction
    bool mRegistered = false;   // in the purge's list of dirty lists
};

// The lock of every list append (after the engine lock in the lock order).
std::mutex& GetLazyListLock();
// Compacts every list with deleted nodes (under the list lock) and resets the count.
void PurgeDeletedNodes();
// Nodes flagged deleted since the last purge.
int64_t PendingLazyDeletions();
// Nodes taken from the pool and not yet given back.
int64_t LiveLazyNodes();
