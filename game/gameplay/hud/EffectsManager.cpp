/*
 * Plays a fixed set of particle effects, each pairing a layout of widgets with the animation that
 * drives them. LoadEffects comes first: it loads both, notes where the particle sources start and
 * hides the widgets. PlayEffect then centres an effect's widgets on a point, shows them and starts
 * the animation, whose end callback finds the effect again by its animation path and hides it.
 * Saving and loading a scene carry the animations' states through its XML element, keyed by the
 * effect's index.
 */
#include "game/gameplay/hud/EffectsManager.h"

#include "engine/AnimationManager.h"
#include "engine/kvCallback.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "engine/kvManager.h"
#include "engine/kvWidget.h"
#include "engine/kvXml.h"
#include "game/gameplay/hud/Hud.h"
#include "platform/Debug.h"

#include <tinyxml.h>

#include <string>

namespace {

// The two paths are lookup keys as well as file names; the name serves the log messages alone.
struct EffectFiles {
    const char* name;
    const char* layout;
    const char* animation;
};

// The spelling of each path is part of the data: layout groups and animations are keyed by
// it exactly (the "hint" layout is also loaded by the hint flight under another spelling).
const EffectFiles kEffects[TEffectsManager::EFFECT_COUNT] = {
    {"found", "Screen\\Particles\\found\\layout.xml", "Screen\\Particles\\found\\found.xml"},
    {"hint", "Screen\\Particles\\hint\\layout.xml", "Screen\\Particles\\hint\\hint.xml"},
    {"nicely", "Screen\\Particles\\nicely\\layout.xml", "Screen\\Particles\\nicely\\nicely.xml"},
    {"Sparks", "Screen\\Particles\\Sparks\\Layout.xml", "Screen\\Particles\\Sparks\\sparks.xml"},
    {"LittleSpark", "Screen\\Particles\\LittleSpark\\layout.xml", "Screen\\Particles\\LittleSpark\\anim.xml"},
};

bool ValidIndex(int index) { return index >= 0 && index < TEffectsManager::EFFECT_COUNT; }

// Null for a bad index, before the widget manager exists, or when no group is found, so callers
// test the result before walking it.
kvLayoutGroup* EffectGroup(int index) {
    if (gKvManager == nullptr || !ValidIndex(index))
        return nullptr;
    return GetLayoutGroup(kEffects[index].layout);
}

// The effect's animation, loaded on first use; null when its file is missing.
AnimationContainer* EffectAnimation(int index) {
    if (gAnimationManager == nullptr || !ValidIndex(index))
        return nullptr;
    return gAnimationManager->GetAnimation(kEffects[index].animation);
}

// The index goes into the saved game: effect 2 is stored as "effect_anim2". Reordering kEffects
// would hand a saved state to a different effect.
std::string StateElementName(int index) { return "effect_anim" + std::to_string(index); }

} // namespace

const char* TEffectsManager::GetLayoutPath(int index) { return ValidIndex(index) ? kEffects[index].layout : nullptr; }

const char* TEffectsManager::GetAnimationPath(int index) {
    return ValidIndex(index) ? kEffects[index].animation : nullptr;
}

// The point (x, y) is the centre of every widget in the group: with x 400, a widget 100 wide gets
// Left 350. An effect has one group and one animation, so playing it again while it runs moves the
// same widgets instead of showing a second copy.
void TEffectsManager::PlayEffect(int index, int x, int y, int zOrder, int layer) {
    if (!ValidIndex(index))
        return;
    AnimationContainer* animation = EffectAnimation(index);
    if (animation == nullptr) {
        // Shown without the animation that drives and ends it, the emitters would stay on
        // screen for good.
        Sexy::OutputDebugFormat("TEffectsManager: effect %s has no animation %s; not shown\n", kEffects[index].name,
                                kEffects[index].animation);
        HideEffect(index);
        return;
    }
    if (kvLayoutGroup* group = EffectGroup(index)) {
        const std::string zText = std::to_string(zOrder);
        const std::string layerText = std::to_string(layer);
        for (kvWidget* widget : *group) {
            // The source goes back to its noted coordinates before each play, so that values
            // written since loading don't carry over into this one.
            ReturnSourceHome(widget);
            widget->SetPropertyTextByName("Left", std::to_string(x - widget->GetWidth() / 2), 0);
            widget->SetPropertyTextByName("Top", std::to_string(y - widget->GetHeight() / 2), 0);
            widget->SetPropertyTextByName("zOrder", zText, 0);
            widget->SetPropertyTextByName("Visible", "1", 0);
            widget->SetPropertyTextByName("IgnoreMouseClicks", "1", 0);
            widget->SetPropertyTextByName("Layer", layerText, 0);
        }
    }
    // The callback is what hides the widgets again when the animation ends.
    animation->PlayTotalRange(new TkvFunctor<TEffectsManager>(this, &TEffectsManager::OnEffectEndCallback), false);
}

void TEffectsManager::LoadEffects() {
    // The scene tests read the order of a scene's set-up from the HUD call log.
    RecordHudCall("TEffectsManager::LoadEffects");
    if (gKvManager == nullptr)
        return;
    for (int i = 0; i < EFFECT_COUNT; ++i) {
        // A missing file is only logged, and the loop goes on, so one incomplete effect doesn't
        // keep the others from loading.
        if (!LoadLayout(kEffects[i].layout, false))
            Sexy::OutputDebugFormat("TEffectsManager: layout %s of effect %s is missing\n", kEffects[i].layout,
                                    kEffects[i].name);
        // The homes are read right after the layout is loaded, before a play can change the source
        // coordinates.
        NoteSourceHomes(i);
        if (EffectAnimation(i) == nullptr)
            Sexy::OutputDebugFormat("TEffectsManager: animation %s of effect %s is missing\n", kEffects[i].animation,
                                    kEffects[i].name);
        HideEffect(i);
    }
}

// The class name may be null, and a std::string must not be built from null, hence the test first.
static bool IsParticleSource(kvWidget* widget) {
    return widget->GetClassName() != nullptr && std::string(widget->GetClassName()) == "Particle Source";
}

// Homes are keyed by widget name alone, so source names must differ between effects; with a shared
// name the later effect's values would replace the earlier one's. The coordinates stay text and
// are written back unconverted.
void TEffectsManager::NoteSourceHomes(int index) {
    if (kvLayoutGroup* group = EffectGroup(index))
        for (kvWidget* widget : *group)
            if (IsParticleSource(widget))
                m_SourceHomes[widget->GetName()] = {widget->GetPropertyTextByName("SourceX"),
                                                    widget->GetPropertyTextByName("SourceY")};
}

void TEffectsManager::ReturnSourceHome(kvWidget* widget) {
    if (!IsParticleSource(widget))
        return;
    auto home = m_SourceHomes.find(widget->GetName());
    // A source with no noted home keeps its current coordinates.
    if (home == m_SourceHomes.end())
        return;
    widget->SetPropertyTextByName("SourceX", home->second.first, 0);
    widget->SetPropertyTextByName("SourceY", home->second.second, 0);
}

void TEffectsManager::HideEffect(int index) {
    if (kvLayoutGroup* group = EffectGroup(index))
        SetGroupProperty(group, "Visible", "0");
}

// The callback brings only the animation, so the effect is found by comparing its name with the
// table's paths, exactly and with case. An animation that matches none is ignored.
void TEffectsManager::OnEffectEnd(AnimationContainer* animation) {
    if (animation == nullptr || animation->GetName() == nullptr)
        return;
    const std::string name = animation->GetName();
    for (int i = 0; i < EFFECT_COUNT; ++i)
        if (name == kEffects[i].animation) {
            Sexy::OutputDebugFormat("TEffectsManager: effect %s ended\n", kEffects[i].name);
            HideEffect(i);
            return;
        }
}

void TEffectsManager::OnEffectEndCallback(void* arg) { OnEffectEnd(AnimationFromCallbackArg(arg)); }

void TEffectsManager::StopAllEffects() {
    if (gAnimationManager == nullptr)
        return;
    // Only what is loaded can be playing: a change of state loads nothing.
    for (const EffectFiles& effect : kEffects)
        if (AnimationContainer* animation = gAnimationManager->FindAnimation(effect.animation))
            animation->Stop();
}

void TEffectsManager::SaveEffectStates(TiXmlElement* sceneElement) {
    if (sceneElement == nullptr)
        return;
    // The old element goes first, so saving twice into the same scene element leaves one set of
    // states.
    XmlRemoveChild(sceneElement, "EffectsManager");
    TiXmlElement* element = new TiXmlElement("EffectsManager");
    element->SetAttribute("version", 1);
    // The scene element owns the new element from here on, so it is not deleted here.
    sceneElement->LinkEndChild(element);
    for (int i = 0; i < EFFECT_COUNT; ++i) {
        if (AnimationContainer* animation = EffectAnimation(i))
            animation->SaveState(element, StateElementName(i).c_str());
        else
            Sexy::OutputDebugFormat("TEffectsManager: effect %s has no animation; its state is not saved\n",
                                    kEffects[i].name);
    }
}

// A null scene element, or one without "EffectsManager", counts as no saved state for any effect.
// If only "effect_anim0" is present, effect 0 is restored and the others are stopped.
void TEffectsManager::LoadEffectStates(TiXmlElement* sceneElement) {
    const TiXmlElement* element = sceneElement != nullptr ? sceneElement->FirstChildElement("EffectsManager") : nullptr;
    for (int i = 0; i < EFFECT_COUNT; ++i) {
        AnimationContainer* animation = EffectAnimation(i);
        if (animation == nullptr)
            continue;
        const std::string stateName = StateElementName(i);
        if (element == nullptr || element->FirstChildElement(stateName.c_str()) == nullptr) {
            // Restoring from nothing would keep the play of the scene before; an effect with
            // no saved state was not playing when the scene was saved.
            animation->Stop();
            continue;
        }
        // A callback can't be kept in XML, so a new one is supplied; without it a restored effect
        // would end with its widgets still showing.
        animation->LoadState(stateName.c_str(), element,
                             new TkvFunctor<TEffectsManager>(this, &TEffectsManager::OnEffectEndCallback));
    }
}
