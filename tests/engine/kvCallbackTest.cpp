#include "engine/kvCallback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Recorder {
    std::vector<std::string> calls;
    void First(void* arg) { calls.push_back(std::string("first:") + static_cast<const char*>(arg)); }
    void Second(void* arg) { calls.push_back(std::string("second:") + static_cast<const char*>(arg)); }
};

class CallbackTest : public ::testing::Test {
protected:
    void TearDown() override { DestroyCallbackMap(); }
    Recorder m_Rec;
    TkvFunctor<Recorder> m_First{&m_Rec, &Recorder::First};
    TkvFunctor<Recorder> m_Second{&m_Rec, &Recorder::Second};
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

} // namespace
