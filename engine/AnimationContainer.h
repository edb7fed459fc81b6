#pragma once
// One keyframe animation: a set of tracks, each animating one property of one named widget
// over integer frames, played at 30 frames per second of game time. Containers are read
// from "AnimationContainer" XML files, built at run time by game code (fly-outs, particle
// tails) or edited in the editor; the AnimationManager owns them.
//
// A track is named "<widget>|<property>" (split at the first '|'); tracks are kept, written
// and applied in byte order of their names. A track's value between two keys is held,
// linear or cubic Hermite; values travel to the widgets as text on the message bus
// (KVMSG_SET_PROPERTY, flags 1, plus 2 at a key frame, plus 16 for a held key).
//
// File form: root "AnimationContainer" with "version" (required, not examined); "Track"
// elements ("name", "propertytype" required, "controllertype" optional, default linear)
// holding "Key" elements ("frame", "value", "flags" all required); then "WorkingRange" and
// "TotalRange" ("start", "end"; 0 to 100 when absent).
//
// End callbacks: a non-looping playback that passes its last frame runs its callback once.
// The callback's argument is the address of a variable holding the container's address;
// AnimationFromCallbackArg turns it back into the container. The callback may restart,
// stop or remove its own container.

#include "engine/kvCallback.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class TiXmlElement;
struct kvMessage;
struct kvMotionPathPoint;
struct kvMsgPropertyChanged;

constexpr int KV_ANIM_FPS = 30;

enum AnimControllerType {
    ANIMCTRL_LINEAR = 1,
    ANIMCTRL_HERMITE = 2,
};

enum AnimKeyFlag {
    ANIMKEY_HOLD = 1,       // the value holds until the next key
    ANIMKEY_SELECTED = 2,   // selected in the editor; never written to a file
};

struct Key {
    int m_iFlags = 0;           // AnimKeyFlag bits; unknown bits are kept and written back
    std::string m_strValue;     // the property's text form
};

// What a track yields at one position.
struct TrackValue {
    std::string value;
    bool atKey = false;   // the position is exactly the frame of the governing key
    int flags = 0;        // the governing key's flags
};

struct Track {
    int m_iPropertyType = 1;     // kvPropertyType: 1 int, 2 colour, 3 float (0 text)
    int m_iControllerType = ANIMCTRL_LINEAR;
    std::map<int, Key> m_Keys;   // by frame, ascending

    // The value at (frame, milliseconds); false where the track yields none: before its
    // first key, at negative frames, or under an unknown controller.
    bool Evaluate(int frame, int milliseconds, TrackValue* out) const;
    // Removes the keys with from <= frame <= to (none when from > to).
    void EraseKeys(int from, int to);
    // Every key at a frame >= at moves count frames later.
    void InsertFrames(int at, int count);
    // Keys with at <= frame < at + count go; every later key moves count frames earlier.
    void DeleteFrames(int at, int count);
};

// Interpolation of two key texts at t in [0, 1] by property type (tests use these directly).
std::string InterpolateLinear(int propertyType, const std::string& a, const std::string& b, float t);
// Cubic Hermite between p1 and p2; p0 and p3 may be null (not both). sP and sN scale the
// tangents at p1 and p2.
std::string InterpolateHermite(int propertyType, const std::string* p0, const std::string& p1, const std::string& p2,
                               const std::string* p3, float sP, float sN, float t);

class AnimationContainer {
public:
    using TrackMap = std::map<std::string, Track>;

    AnimationContainer();
    // Frees the end callback without running it, and the tracks.
    ~AnimationContainer();
    AnimationContainer(const AnimationContainer&) = delete;
    AnimationContainer& operator=(const AnimationContainer&) = delete;

    // The manager's key for this container (file path or run-time name); null when the
    // manager did not register it (the editor's working animation).
    const char* GetName() const { return m_szAnimName; }

    // ---- Content ----
    // Removes every track and forgets the current whole frame (-1).
    void ClearTracks();
    // Adds a key (flags 0) at frame to the track widget|property, creating the track with
    // the given types; an existing track keeps its types, an existing key its value.
    void SetKey(const char* widgetName, const char* propertyName, int propertyType, int controllerType, int frame,
                const std::string& value);
    // Replaces the tracks with a file's; marks the container as loaded from a file even on
    // failure. False (and no tracks) when the file is unreadable or malformed. Announces
    // KVMSG_ANIMATION_CHANGED and KVMSG_RANGES on success.
    bool LoadFromFile(const std::string& path);
    // Writes the tracks and ranges (selection bits cleared); the write's result.
    bool SaveToFile(const std::string& path) const;
    const TrackMap& GetTracks() const { return m_Tracks; }
    Track* FindTrack(const std::string& name);

    // ---- Saved playback state ----
    // Appends to parent an element of that name holding the playback state.
    void SaveState(TiXmlElement* parent, const char* elementName) const;
    // Restores the playback state saved under elementName and shows its frame, taking
    // endCallback. With a null parent nothing changes; without the element the old callback
    // is dropped and playback stays as it was. A callback not taken is deleted.
    void LoadState(const char* elementName, const TiXmlElement* parent, TkvFunctorBase* endCallback);

    // ---- Playback ----
    // Plays start..end from now (dropping the previous end callback unrun), showing start.
    void PlayRange(int start, int end, bool loop, TkvFunctorBase* endCallback);
    // PlayRange over the total range.
    void PlayTotalRange(TkvFunctorBase* endCallback, bool loop);
    // Pauses and drops the end callback unrun; the widgets keep their last values.
    void Stop();
    bool IsPlaying() const { return !bPaused; }
    // A looping playback then ends at its end frame (running its callback, if any).
    void ClearLoop() { bLoop = false; }
    // Loops over the total range, without callback, unless already playing.
    void PlayLoopedIfStopped();
    void SetSpeed(float speed) { m_fPlaySpeed = speed; }
    // Shows the total range's end; playback state unchanged.
    void GoToEnd();
    // Sets the position (milliseconds clamped to 0..1000) and, with apply, pushes every
    // track's value into its widget.
    void SetFrame(int frame, int milliseconds, bool apply);
    // The per-frame advance at the given game time. Does not touch the container after
    // running an end callback (the callback may have deleted it).
    void UpdateAnimation(float now);

    // ---- Editor ----
    // The editing messages of the working animation; 0 always (the message goes on).
    // Requests naming one track that does not exist change and send nothing; "*" as the
    // property sends its notification even for a widget without tracks.
    int HandleEditorMessage(kvMessage* message);
    // Records a property change as a key at the current frame, while the manager records,
    // for int, colour and float properties set by anything but an animation. A new track
    // keeps the old value at frame 0. Announces the change when a key was added.
    void RecordPropertyChange(const kvMsgPropertyChanged& change);
    // Per chosen track: keys erased in from..to / frames inserted or deleted at at; a track
    // left without keys goes.
    void DeleteKeys(const std::string& widget, const std::string& property, int from, int to);
    void InsertFrames(const std::string& widget, const std::string& property, int at, int count);
    void DeleteFrames(const std::string& widget, const std::string& property, int at, int count);
    void SetController(const std::string& widget, const std::string& property, int controllerType);
    // Holds the chosen tracks at the current frame: the key there gets ANIMKEY_HOLD, or a held
    // key is made from the value there; ClearHold takes the flag off the key there.
    void SetHold(const std::string& widget, const std::string& property);
    void ClearHold(const std::string& widget, const std::string& property);
    void SetRanges(int workingStart, int workingEnd, int totalStart, int totalEnd);
    // One KVMSG_KEY_INFO per key of the widget's tracks inside the working range, tracks in
    // name order, keys in frame order.
    void ListKeys(const std::string& widget) const;
    // Inside from..to a key is selected (toggled with toggle); outside, cleared unless toggle.
    void SelectKeys(const std::string& widget, int from, int to, bool toggle);
    // Moves every selected key by delta, clamped so that none passes an unselected neighbour.
    void MoveSelectedKeys(int delta);
    // The motion path of a widget over frames [from, to]: its position tracks' values, or
    // its current position where a track yields none. Empty for an unknown widget.
    void ComputeMotionPath(const char* widgetName, int from, int to, std::vector<kvMotionPathPoint>* out) const;
    // Broadcasts KVMSG_ANIMATION_CHANGED / KVMSG_RANGES for the editor.
    void SendAnimationChanged() const;
    void SendRanges() const;

    float m_fCurrentFrame = 0.0f;          // frame + milliseconds / 1000
    TrackMap m_Tracks;                     // by track name, byte order
    int currentFrame = -1;                 // the whole frame shown last; -1 before any
    bool bPaused = true;
    bool bLoop = false;
    int startFrame = 0;
    int endFrame = 0;
    float m_fStartTime = 0.0f;             // game time at which startFrame was shown
    TkvFunctorBase* m_pEndCallback = nullptr;   // owned; set it through PlayRange or LoadState
    int m_iWorkingStart = 0, m_iWorkingEnd = 100;   // the editor's working range
    int m_iTotalStart = 0, m_iTotalEnd = 100;       // what playing the whole animation uses
    bool m_bApplying = false;              // true while this container pushes values
    float m_fPlaySpeed = 1.0f;
    const char* m_szAnimName = nullptr;    // the manager's map key; not owned
    bool bRealTime = true;                 // built at run time; false once loaded from a file

private:
    // The tracks an editing request chooses ("*": every track of the widget). False when a
    // single named track does not exist: such a request changes and sends nothing.
    bool ChooseTracks(const std::string& widget, const std::string& property, std::vector<std::string>* names) const;
    // The names of a widget's tracks, in name order.
    std::vector<std::string> TrackNamesOf(const std::string& widget) const;
    // Removes those of the named tracks that are left without keys.
    void RemoveEmptyTracks(const std::vector<std::string>& names);
    // Applies an edit to each chosen track, drops emptied tracks when asked, and announces
    // the change; nothing at all when a single named track does not exist.
    void EditTracks(const std::string& widget, const std::string& property, bool dropEmpty,
                    const std::function<void(Track&)>& edit);

    // What one pass of SetFrame pushes through: the widget's name of the track being applied
    // and room for value texts too long for the stack. Kept between frames so that steady
    // playback allocates nothing.
    struct TrackNumbers;   // the numbers of one track's key texts as last read
    struct PushBuffers {
        std::string widgetName;
        std::string longValue;
        std::vector<TrackNumbers> numbers;   // by track, in track order
    };
    void ApplyTracks(int frame, int milliseconds, PushBuffers* buffers) const;

    // One end callback running (on the stack of UpdateAnimation). The callback may install
    // itself again (then the container owns it once more), drop itself again, or delete the
    // container; the run learns of each through this record.
    struct EndCallbackRun {
        TkvFunctorBase* callback;
        bool ownedByRun;        // the run deletes the callback when it returns
        bool containerAlive;    // false once the container is destroyed
        EndCallbackRun* outer;  // a run further up the stack (a callback updating us again)
    };
    // Installs the callback as the pending one; the one it replaces is released.
    void InstallEndCallback(TkvFunctorBase* callback);
    // Frees a callback that is not (or no longer) installed, unless a run on the stack is
    // running it: that run then frees it when the callback has returned.
    void ReleaseEndCallback(TkvFunctorBase* callback);

    PushBuffers m_Push;
    bool m_bPushInUse = false;   // a widget's handler may set our frame again mid-push
    EndCallbackRun* m_pCallbackRun = nullptr;   // the innermost end callback running
};

// The container an end callback was run for (its argument), or null for a null argument.
AnimationContainer* AnimationFromCallbackArg(void* arg);
