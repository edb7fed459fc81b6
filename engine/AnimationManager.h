#pragma once
// The one registry of keyframe animations (gAnimationManager, from InitKvEngine on). Game
// code asks for an animation by file path and gets the one shared container for it, loaded
// on first use; run-time animations are registered under names of their own. Keys are
// exact and case-sensitive: two spellings of a path are two entries. Once per frame the
// manager advances every registered container; a scene change stops them all and drops the
// run-time ones; choosing a player drops all but the main menu's.
//
// The manager is also the animation side of the message bus: it answers the editor's
// recording, save, load, new-animation and motion-path messages and hands the editing
// messages to its working animation, which is never registered and never advanced.
//
// Main thread only.

#include "engine/AnimationContainer.h"
#include "engine/kvManager.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One frame of a widget's motion path as the editor shows it.
struct kvMotionPathPoint {
    int x = 0;
    int y = 0;
    bool key = false;        // a track's value came from a key at exactly this frame
    bool selected = false;   // that key is selected in the editor
    bool hold = false;       // a track's governing key holds its value
};
using AnimPathPoint = kvMotionPathPoint;


class AnimationManager {
public:
    using ContainerMap = std::map<std::string, AnimationContainer*>;

    AnimationManager();
    // Frees every container and the working animation.
    ~AnimationManager();
    AnimationManager(const AnimationManager&) = delete;
    AnimationManager& operator=(const AnimationManager&) = delete;

    // The container registered under path, loading the file on first use. Null when it
    // cannot be loaded; nothing is then registered and the next call tries again.
    AnimationContainer* GetAnimation(const std::string& path);
    // Plays the animation at path once, over start..end or (start negative) its total range,
    // with the end callback, which the manager takes over. The one rule for a missing
    // animation: when the file cannot be loaded the callback still runs, with a null
    // argument, at the start of the next UpdateAllAnimations, never inside this call (its
    // caller may still change state after it), and one log line names the path. Until it
    // runs it is dropped like the callback of a playing animation: by StopAllAnimations, and
    // by ResetAnimations unless the path is a main menu one. The container, or null when
    // missing.
    AnimationContainer* PlayOnce(const std::string& path, TkvFunctorBase* endCallback, int start = -1, int end = -1);
    // How many end callbacks of missing animations wait for the next update.
    size_t PendingEndCallbackCount() const { return m_PendingEnds.size(); }
    // A new empty run-time container registered under name. A name already registered
    // keeps its entry, which is returned.
    AnimationContainer* CreateAnimation(const std::string& name);
    // Runs the end callbacks of missing animations that PlayOnce queued, then advances every
    // registered container at one game-time reading. End callbacks may
    // create, remove or restart containers: a removed one is skipped, a new one waits for
    // the next frame.
    void UpdateAllAnimations();
    // Stops every container (callbacks dropped unrun) and deletes the run-time ones.
    void StopAllAnimations();
    // Drops every container whose key does not contain "mainmenu" (any letter case) and
    // starts a new empty working animation.
    void ResetAnimations();
    // Deletes a registered container and its entry; others are left alone.
    void RemoveAnimation(AnimationContainer* container);
    void RemoveAnimationByName(const std::string& name);
    // The registered container under exactly this key, or null (no loading).
    AnimationContainer* FindAnimation(const std::string& name) const;
    const ContainerMap& GetContainers() const { return m_Containers; }

    // The animation system's share of the bus; non-zero stops the dispatch (1 saved or
    // loaded, 2 failed, for KVMSG_SAVE_ANIMATION / KVMSG_LOAD_ANIMATION).
    int HandleMessage(kvMessage* message);
    // Whether the editor asked to see motion paths (never outside editor mode).
    bool IsShowingMotionPaths() const;
    // The working animation's motion path of a widget, clipped to the editor's path range.
    void GetMotionPath(const char* widgetName, std::vector<kvMotionPathPoint>* out) const;
    AnimationContainer* GetEditContainer() const { return m_pEditContainer; }

    ContainerMap m_Containers;                 // owned; keys byte-wise, case-sensitive
    AnimationContainer* m_pEditContainer;      // the editor's working animation; owned
    bool m_bRecording = false;
    bool m_bShowPath = true;
    int m_iPathStart = 0;
    int m_iPathEnd = 1000;

private:
    void ReplaceEditContainer();

    // UpdateAllAnimations' list of the containers to advance, by name, kept between frames so
    // that the names are copied into storage that is already there.
    using UpdateList = std::vector<std::pair<std::string, AnimationContainer*>>;
    UpdateList m_UpdateList;
    bool m_bUpdating = false;       // an end callback may advance the animations again
    // End callbacks of missing animations, with their paths, for the next update; owned.
    std::vector<std::pair<std::string, TkvFunctorBase*>> m_PendingEnds;
    // Deletes the queued callbacks unrun, all of them or those whose path keeps(path) refuses.
    void DropPendingEnds(bool (*keep)(const std::string& path));
    uint64_t m_iVersion = 0;        // bumped by every change the manager makes to m_Containers
};

// A container's destructor and release: the manager's one way of freeing a container.
void DeleteAnimationContainer(AnimationContainer* container);
