// Animation files and saved playback states are data: loading any bytes as an animation,
// playing it, writing it back and restoring a state from the same bytes must not crash,
// leak or trip a sanitizer (frames, speeds and times can hold any value).

#include "tests/support/EngineWorld.h"

#include "platform/Debug.h"

#include <tinyxml.h>

#include <string>

namespace {

struct Noop : TkvFunctorBase {
    void Invoke(void* arg) override {
        if (AnimationContainer* c = AnimationFromCallbackArg(arg))
            c->PlayRange(c->m_iTotalStart, c->m_iTotalEnd, false, nullptr);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Sexy::SetDebugSink([](const std::string&) {}), true);
    (void)quiet;
    vftest::EngineWorld world;
    CreateWidget("TestWidget", "w", nullptr, "");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    world.m_Files.Put("anim.xml", bytes);
    if (AnimationContainer* anim = gAnimationManager->GetAnimation("anim.xml")) {
        anim->SetSpeed(size % 3 ? 1.0f : 2.5f);
        anim->PlayTotalRange(new Noop(), size % 2 == 0);
        for (int i = 1; i <= 8; ++i) {
            world.m_Clock.AdvanceMs(170 * i);
            gAnimationManager->UpdateAllAnimations();
        }
        anim->GoToEnd();
        anim->SaveToFile("out.xml");
        TiXmlElement save("Save");
        anim->SaveState(&save, "Anim");
        anim->LoadState("Anim", &save, new Noop());
    }
    // The same bytes as a save holding a playback state.
    TiXmlDocument doc;
    doc.Parse(bytes.c_str());
    AnimationContainer* runTime = gAnimationManager->CreateAnimation("state");
    runTime->SetKey("w", "Value", PROPTYPE_INT, ANIMCTRL_HERMITE, 0, "0");
    runTime->SetKey("w", "Value", PROPTYPE_INT, ANIMCTRL_HERMITE, 5, "10");
    runTime->SetKey("w", "Value", PROPTYPE_INT, ANIMCTRL_HERMITE, 9, "-3");
    const TiXmlElement* root = doc.RootElement();
    if (const TiXmlElement* state = root ? root->FirstChildElement() : nullptr) {
        runTime->LoadState(state->Value(), root, new Noop());
        world.m_Clock.AdvanceMs(500);
        gAnimationManager->UpdateAllAnimations();
    }
    gAnimationManager->StopAllAnimations();
    gAnimationManager->ResetAnimations();
    return 0;
}
