// The particle-tail template is data anyone can edit: creating tails from any bytes, keying
// them into an animation, playing it, saving what was built and destroying the tails must
// not crash, leak or trip a sanitizer. (The emitters are not drawn: their particle count is
// deliberately unbounded, so an absurd rate would only measure memory.)

#include "tests/support/EngineWorld.h"

#include "engine/AnimationContainer.h"
#include "engine/kvParticleTails.h"
#include "platform/Debug.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Sexy::SetDebugSink([](const std::string&) {}), true);
    (void)quiet;
    vftest::EngineWorld world;
    world.m_Files.Put(KV_PARTICLE_TAIL_LAYOUT, std::string(reinterpret_cast<const char*>(data), size));
    world.m_Files.Put("scene.xml", "<WidgetLayout version=\"1\"><Widget class=\"Rope\" name=\"rope\" /></WidgetLayout>");
    LoadLayout("scene.xml", true);
    const int first = CreateParticleTail();
    const int second = CreateParticleTail();
    AnimationContainer* flight = gAnimationManager->CreateAnimation("flight");
    for (const int tail : {first, second}) {
        SetParticleTailKey("SourceX", "120", tail, flight, 0);
        SetParticleTailKey("SourceY", "-7", tail, flight, 30);
    }
    flight->SetFrame(15, 0, true);
    SaveLayout("saved.xml");
    DestroyParticleTail(first);
    DestroyAllParticleTails();
    UnloadAllLayouts();
    return 0;
}
