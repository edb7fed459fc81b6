// The working animation's side of the editor conversation: recording property changes as
// keys, editing keys and frames, reporting keys and ranges. Only the editor sends these
// messages, so outside editor mode none of this runs and the working animation stays empty.

#include "engine/AnimationContainer.h"

#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvManager.h"
#include "engine/kvMessages.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>

namespace {

// Frames shifted by the editor stay within int; the keys of such frames never yield a value
// below 0 anyway.
int ShiftFrame(int frame, int64_t by) {
    // The sum is formed in 64 bits because int overflow is undefined: frame 2147483647 moved by 1
    // stays at 2147483647 instead of wrapping to a negative frame.
    const int64_t shifted = int64_t(frame) + by;
    return int(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, shifted)));
}

// The '|' must follow directly after the widget's name, so widget "Btn" matches "Btn|x" but not
// "Btn2|x". The size test comes first and keeps the index of the separator inside the string.
bool IsWidgetTrack(const std::string& trackName, const std::string& widget) {
    return trackName.size() > widget.size() && trackName.compare(0, widget.size(), widget) == 0 &&
           trackName[widget.size()] == '|';
}

} // namespace

// ---- Track edits ----

void Track::EraseKeys(int from, int to) {
    // With keys 0, 5 and 10, from 8 and to 2, lower_bound gives key 10 and upper_bound gives key
    // 5. Erasing such a reversed iterator range is undefined, so it is refused here.
    if (from > to)
        return;
    // upper_bound is one past the last key at or before `to`, which makes both ends inclusive.
    m_Keys.erase(m_Keys.lower_bound(from), m_Keys.upper_bound(to));
}

// Keys 0, 10 and 20 with at 10 and count 5 become 0, 15 and 25. A map key cannot be changed in
// place, and shifting one by one could land on a key that has not moved yet, so the whole tail is
// taken out first.
void Track::InsertFrames(int at, int count) {
    // Take the keys from the first one at or after `at` out, then put them back shifted.
    std::map<int, Key> moved(m_Keys.lower_bound(at), m_Keys.end());
    m_Keys.erase(m_Keys.lower_bound(at), m_Keys.end());
    for (auto& [frame, key] : moved)
        m_Keys[ShiftFrame(frame, count)] = std::move(key);
}

// Keys 0, 10, 12 and 20 with at 10 and count 5: the span ends before 15, so 10 and 12 go, 20 moves
// to 15 and 0 is never touched.
void Track::DeleteFrames(int at, int count) {
    std::map<int, Key> moved(m_Keys.lower_bound(at), m_Keys.end());
    m_Keys.erase(m_Keys.lower_bound(at), m_Keys.end());
    // 64 bits again, so that a span reaching beyond the largest int still compares correctly.
    const int64_t spanEnd = int64_t(at) + count;
    for (auto& [frame, key] : moved) {
        // The key has already left the track; not putting it back is what deletes it.
        if (frame < spanEnd)
            continue;
        m_Keys[ShiftFrame(frame, -int64_t(count))] = std::move(key);
    }
}

// ---- Track choice ----

std::vector<std::string> AnimationContainer::TrackNamesOf(const std::string& widget) const {
    std::vector<std::string> names;
    // In byte order all names beginning with "widget|" are neighbours, so the walk starts at that
    // prefix and ends at the first name without it. The names are copied, which lets callers erase
    // tracks while going through the list.
    for (auto it = m_Tracks.lower_bound(widget + "|"); it != m_Tracks.end() && IsWidgetTrack(it->first, widget); ++it)
        names.push_back(it->first);
    return names;
}

bool AnimationContainer::ChooseTracks(const std::string& widget, const std::string& property,
                                      std::vector<std::string>* names) const {
    // Cleared before the checks, so a false result leaves an empty list and not the names of an
    // earlier request.
    names->clear();
    // The wildcard succeeds even with no match; EditTracks then edits nothing but still announces
    // the change.
    if (property == "*") {
        *names = TrackNamesOf(widget);
        return true;
    }
    const std::string name = widget + "|" + property;
    if (m_Tracks.find(name) == m_Tracks.end())
        return false;
    names->push_back(name);
    return true;
}

void AnimationContainer::RemoveEmptyTracks(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const auto it = m_Tracks.find(name);
        // Only the tracks named by the edit are examined, so an empty track elsewhere in the
        // container stays.
        if (it != m_Tracks.end() && it->second.m_Keys.empty())
            m_Tracks.erase(it);
    }
}

// ---- Requests ----

void AnimationContainer::RecordPropertyChange(const kvMsgPropertyChanged& change) {
    // While this container pushes its values, the widgets' change reports must not come back as
    // new keys; m_bApplying blocks them.
    if (!gAnimationManager || !gAnimationManager->m_bRecording || m_bApplying)
        return;
    // Values an animation sets carry bit 0; texts are never keyed.
    if ((change.flags & 1) != 0 || change.type < 1 || change.type > 3)
        return;
    if (!change.widget || !change.property)
        return;
    const std::string name = std::string(change.widget) + "|" + change.property;
    const std::string oldValue = change.oldValue ? change.oldValue : "";
    const std::string newValue = change.newValue ? change.newValue : "";
    auto it = m_Tracks.find(name);
    // The first change of a property needs a starting point to animate from. For an int going from
    // "0" to "100" at frame 30, the new track gets key 0 with "0" here and key 30 with "100"
    // below.
    if (it == m_Tracks.end()) {
        Track track;
        track.m_iPropertyType = change.type;
        track.m_iControllerType = ANIMCTRL_LINEAR;
        track.m_Keys[0].m_strValue = oldValue;
        it = m_Tracks.emplace(name, std::move(track)).first;
    }
    // Before any frame was shown the editor stands at frame 0.
    const int frame = currentFrame < 0 ? 0 : currentFrame;
    const auto key = it->second.m_Keys.find(frame);
    if (key != it->second.m_Keys.end()) {
        // Only the text is replaced; the key's hold, selection and unknown bits survive.
        key->second.m_strValue = newValue;
        return;
    }
    it->second.m_Keys[frame].m_strValue = newValue;
    SendAnimationChanged();
}

// The edit runs before this call returns, so the callers' lambdas can capture their arguments by
// reference. However many tracks are edited, one announcement follows, sent after emptied tracks
// are gone so that listeners see the final content.
void AnimationContainer::EditTracks(const std::string& widget, const std::string& property, bool dropEmpty,
                                    const std::function<void(Track&)>& edit) {
    std::vector<std::string> names;
    if (!ChooseTracks(widget, property, &names))
        return;
    // Indexing cannot create a track here: ChooseTracks lists existing names only, and removal
    // waits until every edit is done.
    for (const std::string& name : names)
        edit(m_Tracks[name]);
    if (dropEmpty)
        RemoveEmptyTracks(names);
    SendAnimationChanged();
}

void AnimationContainer::DeleteKeys(const std::string& widget, const std::string& property, int from, int to) {
    EditTracks(widget, property, true, [&](Track& track) { track.EraseKeys(from, to); });
}

// Shifting keys leaves their number above zero, so unlike the two deleting edits this one has no
// emptied tracks to drop.
void AnimationContainer::InsertFrames(const std::string& widget, const std::string& property, int at, int count) {
    EditTracks(widget, property, false, [&](Track& track) { track.InsertFrames(at, count); });
}

void AnimationContainer::DeleteFrames(const std::string& widget, const std::string& property, int at, int count) {
    EditTracks(widget, property, true, [&](Track& track) { track.DeleteFrames(at, count); });
}

void AnimationContainer::SetController(const std::string& widget, const std::string& property, int controllerType) {
    EditTracks(widget, property, false, [&](Track& track) { track.m_iControllerType = controllerType; });
}

// With linear keys at 0 and 10 and the editor at frame 5, the track gets a third key at 5 holding
// the value it had there, which then stands until frame 10. A track that yields no value at the
// current frame is left unchanged.
void AnimationContainer::SetHold(const std::string& widget, const std::string& property) {
    EditTracks(widget, property, false, [&](Track& track) {
        const auto key = track.m_Keys.find(currentFrame);
        if (key != track.m_Keys.end()) {
            key->second.m_iFlags |= ANIMKEY_HOLD;
            return;
        }
        TrackValue value;
        if (!track.Evaluate(currentFrame, 0, &value))
            return;
        Key held;
        held.m_strValue = value.value;
        // The governing key's other bits are carried over, so a key made after a selected one is
        // selected too.
        held.m_iFlags = value.flags | ANIMKEY_HOLD;
        track.m_Keys[currentFrame] = held;
    });
}

// Only the bit goes. A key that SetHold created stays with its value, and the track moves on from
// it again under its controller.
void AnimationContainer::ClearHold(const std::string& widget, const std::string& property) {
    EditTracks(widget, property, false, [&](Track& track) {
        const auto key = track.m_Keys.find(currentFrame);
        if (key != track.m_Keys.end())
            key->second.m_iFlags &= ~ANIMKEY_HOLD;
    });
}

// All four values are stored before the announcement, so its listeners find the new ranges
// complete.
void AnimationContainer::SetRanges(int workingStart, int workingEnd, int totalStart, int totalEnd) {
    m_iWorkingStart = workingStart;
    m_iWorkingEnd = workingEnd;
    m_iTotalStart = totalStart;
    m_iTotalEnd = totalEnd;
    SendRanges();
}

void AnimationContainer::ListKeys(const std::string& widget) const {
    if (!gKvManager)
        return;
    for (const std::string& name : TrackNamesOf(widget)) {
        const Track& track = m_Tracks.at(name);
        // Both ends of the working range are included, and a start above the end lists nothing.
        // The iterator stays in use across each dispatch, so a handler must not erase the key
        // being reported.
        for (auto it = track.m_Keys.lower_bound(m_iWorkingStart);
             it != track.m_Keys.end() && it->first <= m_iWorkingEnd; ++it) {
            kvMsgKeyInfo info;
            info.frame = it->first;
            info.flags = it->second.m_iFlags;
            gKvManager->DispatchKvMessage(&info, KVBUS_BROADCAST, nullptr);
        }
    }
}

// With keys 0, 10 and 20, key 10 selected and the range 10 to 20, a plain request selects 10 and
// 20, while a toggling one deselects 10 and selects 20.
void AnimationContainer::SelectKeys(const std::string& widget, int from, int to, bool toggle) {
    for (const std::string& name : TrackNamesOf(widget)) {
        for (auto& [frame, key] : m_Tracks[name].m_Keys) {
            if (frame >= from && frame <= to)
                key.m_iFlags = toggle ? (key.m_iFlags ^ ANIMKEY_SELECTED) : (key.m_iFlags | ANIMKEY_SELECTED);
            else if (!toggle)
                key.m_iFlags &= ~ANIMKEY_SELECTED;
        }
    }
}

// The first pass only narrows the distance and the second moves the keys. One distance serves all
// tracks, so the tightest gap anywhere limits the whole selection and its spacing is kept.
void AnimationContainer::MoveSelectedKeys(int delta) {
    // No selected key may pass an unselected neighbour.
    int64_t d = delta;
    for (const auto& [name, track] : m_Tracks) {
        for (auto it = track.m_Keys.begin(); it != track.m_Keys.end(); ++it) {
            if ((it->second.m_iFlags & ANIMKEY_SELECTED) == 0)
                continue;
            // A selected key at 14 after an unselected one at 10 limits a move of -10 to 10 - 14 +
            // 1 = -3, ending at 11. The first key of a track has no limit on this side.
            if (d < 1 && it != track.m_Keys.begin()) {
                const auto before = std::prev(it);
                if ((before->second.m_iFlags & ANIMKEY_SELECTED) == 0)
                    d = std::max<int64_t>(d, int64_t(before->first) - it->first + 1);
            } else if (d >= 1) {
                // A selected key at 14 before an unselected one at 20 limits a move of 10 to 20 -
                // 14 - 1 = 5, ending at 19. A selected neighbour sets no limit because it moves
                // along.
                const auto after = std::next(it);
                if (after != track.m_Keys.end() && (after->second.m_iFlags & ANIMKEY_SELECTED) == 0)
                    d = std::min<int64_t>(d, int64_t(after->first) - it->first - 1);
            }
        }
    }
    for (auto& [name, track] : m_Tracks) {
        // All selected keys leave the track before any returns. With 10 and 11 both selected and
        // moved by 1, moving them in place would write key 10 over key 11.
        std::map<int, Key> selected;
        for (auto it = track.m_Keys.begin(); it != track.m_Keys.end();) {
            if ((it->second.m_iFlags & ANIMKEY_SELECTED) != 0) {
                selected.emplace(it->first, std::move(it->second));
                it = track.m_Keys.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& [frame, key] : selected)
            track.m_Keys[ShiftFrame(frame, d)] = std::move(key);
    }
    SendAnimationChanged();
}

// The code alone decides which message type the pointer is cast to, so a sender must pair each
// code with its own struct.
int AnimationContainer::HandleEditorMessage(kvMessage* message) {
    if (!message)
        return 0;
    switch (message->code) {
    case KVMSG_PROPERTY_CHANGED:
        RecordPropertyChange(*static_cast<const kvMsgPropertyChanged*>(message));
        break;
    case KVMSG_SET_FRAME: {
        const auto* m = static_cast<const kvMsgSetFrame*>(message);
        SetFrame(m->frame, m->milliseconds, m->apply);
        break;
    }
    case KVMSG_DELETE_KEYS:
    case KVMSG_INSERT_FRAMES:
    case KVMSG_DELETE_FRAMES: {
        // The three requests share a struct but read it differently: 10 and 14 mean keys 10 to 14
        // for KVMSG_DELETE_KEYS, but 14 frames starting at 10 for the other two.
        const auto* m = static_cast<const kvMsgTrackSpan*>(message);
        const std::string widget = kvMessageText(m->widget), property = kvMessageText(m->property);
        if (message->code == KVMSG_DELETE_KEYS)
            DeleteKeys(widget, property, m->first, m->second);
        else if (message->code == KVMSG_INSERT_FRAMES)
            InsertFrames(widget, property, m->first, m->second);
        else
            DeleteFrames(widget, property, m->first, m->second);
        break;
    }
    case KVMSG_SET_CONTROLLER: {
        const auto* m = static_cast<const kvMsgSetController*>(message);
        SetController(kvMessageText(m->widget), kvMessageText(m->property), m->controllerType);
        break;
    }
    case KVMSG_SET_HOLD:
    case KVMSG_CLEAR_HOLD: {
        const auto* m = static_cast<const kvMsgTrackName*>(message);
        if (message->code == KVMSG_SET_HOLD)
            SetHold(kvMessageText(m->widget), kvMessageText(m->property));
        else
            ClearHold(kvMessageText(m->widget), kvMessageText(m->property));
        break;
    }
    case KVMSG_SET_RANGES: {
        const auto* m = static_cast<const kvMsgSetRanges*>(message);
        SetRanges(m->workingStart, m->workingEnd, m->totalStart, m->totalEnd);
        break;
    }
    case KVMSG_LIST_KEYS:
        ListKeys(kvMessageText(static_cast<const kvMsgListKeys*>(message)->widget));
        break;
    case KVMSG_SELECT_KEYS: {
        const auto* m = static_cast<const kvMsgSelectKeys*>(message);
        SelectKeys(kvMessageText(m->widget), m->from, m->to, m->toggle);
        break;
    }
    case KVMSG_MOVE_KEYS:
        MoveSelectedKeys(static_cast<const kvMsgInt*>(message)->value);
        break;
    // Other codes are normal here, since the manager also forwards messages it has handled itself,
    // such as KVMSG_SHOW_PATH.
    default:
        break;
    }
    return 0;
}
