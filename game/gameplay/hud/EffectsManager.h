#pragma once
// The short particle effects of the hidden-object gameplay: the burst when an object is
// found, the "nicely" burst when the player did something right, and three more that are
// loaded, hidden and saved like them. Each effect is a layout of "Particle Source" widgets
// plus one animation that drives them: playing one centres the layout's widgets on a point,
// shows them and plays the animation once; its end hides the layout again.
//
// The manager owns nothing: the widgets are the engine manager's and the animations the
// animation manager's, both found again by path, so a scene change that unloads every
// layout leaves nothing dangling here. The end callbacks it installs belong to the
// animations that hold them.
//
// Main thread only.

#include <map>
#include <string>
#include <utility>

class AnimationContainer;
class TiXmlElement;
class kvWidget;

class TEffectsManager {
public:
    // The five effects, by their index in the table.
    enum {
        EFFECT_FOUND = 0,
        EFFECT_HINT = 1,
        EFFECT_NICELY = 2,
        EFFECT_SPARKS = 3,
        EFFECT_LITTLE_SPARK = 4,
        EFFECT_COUNT = 5
    };

    // The layout file and the animation file of an effect; null for an index outside 0..4.
    static const char* GetLayoutPath(int index);
    static const char* GetAnimationPath(int index);

    // Centres every widget of the effect's layout on (x, y) by its own size, shows it on top
    // of zOrder in that layer, and plays the animation once (restarting a running play, whose
    // end callback is dropped). Without its animation the effect stays hidden.
    void PlayEffect(int index, int x, int y, int zOrder, int layer);
    // Loads every effect's layout and animation and hides the layout; every scene calls it
    // when it is set up.
    void LoadEffects();
    // Hides every widget of the effect's layout.
    void HideEffect(int index);
    // An effect's animation ended: the first effect playing that file is hidden.
    void OnEffectEnd(AnimationContainer* animation);
    // Stops the five animations (their end callbacks dropped unrun); the layouts stay as they
    // are until the next LoadEffects. GameApp::SetState calls it on every change.
    void StopAllEffects();
    // Replaces the "EffectsManager" element under the scene's outer element with the
    // playback state of the five animations.
    void SaveEffectStates(TiXmlElement* sceneElement);
    // Restores the five animations from the scene's "EffectsManager" element; an effect
    // whose state is missing is stopped, and a restored running one hides itself at its end.
    void LoadEffectStates(TiXmlElement* sceneElement);

private:
    // The end callback's entry: the argument is the animation manager's, naming the container.
    void OnEffectEndCallback(void* arg);
    // A "Particle Source" takes "Left" and "Top" as moves of its emitter, not as places: each
    // play first puts the emitter back where its layout had it, so that every play is centred
    // on its own point and not on the sum of all points so far.
    void NoteSourceHomes(int index);
    void ReturnSourceHome(kvWidget* widget);

    // The emitters' layout positions ("SourceX", "SourceY") by widget name, taken at each load.
    std::map<std::string, std::pair<std::string, std::string>> m_SourceHomes;
};
