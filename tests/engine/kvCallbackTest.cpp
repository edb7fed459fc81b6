/*
 * Exercises the registry that maps key strings to functors, then the owner object that registers
 * keys in it and frees the functors behind them. A test binds a recorder method or a counting
 * functor to a key, runs the key with a short text and checks what was recorded. The registry is
 * shared state that outlives a single test, so both fixtures destroy its map in their teardown.
 * The registry only borrows functors, while an owner takes them over, and the tests tell the two
 * apart by counting deletions.
 */
#include "engine/kvCallback.h"
#include "platform/Debug.h"
#include "tests/support/CountingCallback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Both handlers read the argument as a C string, so a key bound to them must be run with
// null-terminated text. The prefix tells which of the two ran.
struct Recorder {
    std::vector<std::string> calls;
    void First(void* arg) { calls.push_back(std::string("first:") + static_cast<const char*>(arg)); }
    void Second(void* arg) { calls.push_back(std::string("second:") + static_cast<const char*>(arg)); }
};

class CallbackTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the map is gone before the functors it
    // points to.
    void TearDown() override { DestroyCallbackMap(); }
    // Declared before the functors that hold its address, and so destroyed after them.
    Recorder m_Rec;
    TkvFunctor<Recorder> m_First{&m_Rec, &Recorder::First};
    TkvFunctor<Recorder> m_Second{&m_Rec, &Recorder::Second};
    // A writable array, because a string literal does not convert to the void* the handlers take.
    char m_Arg[2] = "x";
};

TEST_F(CallbackTest, FirstRegistrationOfAKeyWins) {
    EXPECT_TRUE(kvRegisterCallback::Register("A", &m_First));
    EXPECT_FALSE(kvRegisterCallback::Register("A", &m_Second));
    kvRegisterCallback::Run("A", m_Arg);
    EXPECT_EQ(m_Rec.calls, std::vector<std::string>{"first:x"});
}

TEST_F(CallbackTest, UnregisteredUnknownAndEmptyKeysDoNothing) {
    kvRegisterCallback::Register("A", &m_First);
    // The result is left unchecked; what counts is that running the empty key below records
    // nothing.
    kvRegisterCallback::Register("", &m_Second);
    kvRegisterCallback::Unregister("A");
    kvRegisterCallback::Unregister("never");
    kvRegisterCallback::Run("A", m_Arg);
    kvRegisterCallback::Run("", m_Arg);
    kvRegisterCallback::Run("B", m_Arg);
    EXPECT_TRUE(m_Rec.calls.empty());
}

TEST_F(CallbackTest, KeysAreCaseSensitive) {
    kvRegisterCallback::Register("Play", &m_First);
    kvRegisterCallback::Register("play", &m_Second);
    kvRegisterCallback::Run("play", m_Arg);
    kvRegisterCallback::Run("PLAY", m_Arg);
    EXPECT_EQ(m_Rec.calls, std::vector<std::string>{"second:x"});
}

TEST_F(CallbackTest, OwnersFreeTheirFunctorsThroughTheBase) {
    // The registry never frees: the owner deletes through the base after unregistering.
    TkvFunctorBase* owned = new TkvFunctor<Recorder>(&m_Rec, &Recorder::First);
    kvRegisterCallback::Register("Owned", owned);
    kvRegisterCallback::Unregister("Owned");
    delete owned;
    EXPECT_FALSE(kvRegisterCallback::IsRegistered("Owned"));
}

// ---- kvKeyOwner ----------------------------------------------------------------------------

class KeyOwnerTest : public ::testing::Test {
protected:
    void TearDown() override { DestroyCallbackMap(); }
    // A fresh counting functor; its runs and deletions land in the test's counters.
    TkvFunctorBase* Counted() { return new vftest::CountingCallback(&m_iRuns, &m_iDeletions); }
    // The owners are locals of the test body, so their functors are deleted while these counters
    // still exist.
    int m_iRuns = 0;
    int m_iDeletions = 0;
    Recorder m_Rec;
    TkvFunctor<Recorder> m_Other{&m_Rec, &Recorder::Second};   // another object's functor
    char m_Arg[2] = "x";
};

TEST_F(KeyOwnerTest, RegistersItsKeysInOrderAndFreesThemInItsDestructor) {
    {
        kvKeyOwner owner("TOwner");
        // Add builds the functor from object and method, whereas Register takes over one that is
        // ready made.
        EXPECT_TRUE(owner.Add("First", &m_Rec, &Recorder::First));
        EXPECT_TRUE(owner.Register("Second", Counted()));
        EXPECT_EQ(owner.Keys(), (std::vector<std::string>{"First", "Second"}));
        EXPECT_TRUE(owner.Holds("Second"));
        kvRegisterCallback::Run("First", m_Arg);
        kvRegisterCallback::Run("Second", m_Arg);
        EXPECT_EQ(m_Rec.calls, std::vector<std::string>{"first:x"});
        EXPECT_EQ(m_iRuns, 1);
        EXPECT_EQ(m_iDeletions, 0);
    }
    EXPECT_FALSE(kvRegisterCallback::IsRegistered("First"));
    EXPECT_FALSE(kvRegisterCallback::IsRegistered("Second"));
    // Only the functor of "Second" counts its deletion; the one Add made for "First" does not,
    // hence 1 and not 2.
    EXPECT_EQ(m_iDeletions, 1);
}

TEST_F(KeyOwnerTest, ATakenKeyIsLoggedWithTheOwnersNameAndSkipped) {
    ASSERT_TRUE(kvRegisterCallback::Register("Shared", &m_Other));
    {
        kvKeyOwner owner("TLateComer");
        Sexy::DebugCapture log;
        EXPECT_FALSE(owner.Register("Shared", Counted()));
        EXPECT_EQ(log.Text(), "TLateComer: callback key Shared is taken; not registered\n");
        EXPECT_EQ(m_iDeletions, 1) << "the refused functor is freed at once";
        EXPECT_FALSE(owner.Holds("Shared"));
        EXPECT_TRUE(owner.Keys().empty());
        owner.Unregister("Shared");   // not its key: nothing
        EXPECT_TRUE(kvRegisterCallback::IsRegistered("Shared"));
    }
    kvRegisterCallback::Run("Shared", m_Arg);
    EXPECT_EQ(m_Rec.calls, std::vector<std::string>{"second:x"}) << "the first holder keeps its key";
}

TEST_F(KeyOwnerTest, UnregistersOnlyItsOwnKeys) {
    kvKeyOwner owner("TOwner");
    owner.Register("A", Counted());
    owner.Register("B", Counted());
    owner.Unregister("A");
    EXPECT_FALSE(kvRegisterCallback::IsRegistered("A"));
    EXPECT_TRUE(kvRegisterCallback::IsRegistered("B"));
    EXPECT_EQ(m_iDeletions, 1);
    EXPECT_EQ(owner.Keys(), std::vector<std::string>{"B"});
    owner.Unregister("A");   // a second time: nothing
    owner.Unregister("never");
    EXPECT_EQ(m_iDeletions, 1);

    // Its key unregistered behind its back and taken by another object stays that object's.
    kvRegisterCallback::Unregister("B");
    // The owner still lists "B" here although the registry now maps it to m_Other, so Clear must
    // compare functors and not just names before it unregisters.
    ASSERT_TRUE(kvRegisterCallback::Register("B", &m_Other));
    owner.Clear();
    // One deletion from unregistering "A" plus one for the owner's displaced functor of "B".
    EXPECT_EQ(m_iDeletions, 2) << "its own functor is freed all the same";
    EXPECT_TRUE(owner.Keys().empty());
    kvRegisterCallback::Run("B", m_Arg);
    EXPECT_EQ(m_Rec.calls, std::vector<std::string>{"second:x"});
}

TEST_F(KeyOwnerTest, ANullFunctorRegistersNothing) {
    kvKeyOwner owner("TOwner");
    EXPECT_FALSE(owner.Register("A", nullptr));
    EXPECT_FALSE(kvRegisterCallback::IsRegistered("A"));
    EXPECT_EQ(owner.GetOwnerName(), "TOwner");
}

} // namespace
