// The skeleton's side of a scene's tables: the attributes saved and read back by their
// writers, the animations played, saved, restored and re-posed, the click dispatch, the
// item-use protocol, what the tables name of the scene's content, and the digit readers.
// Every row acts only on the scene object it belongs to, and a missing widget or animation
// file never stops a step: an end member still runs, one update step later.

#include "game/gameplay/scene/SceneSkeleton.h"

#include "engine/AnimationContainer.h"
#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvNumberText.h"
#include "engine/kvWidget.h"
#include "engine/kvXml.h"
#include "game/gameplay/hud/Hud.h"
#include "platform/Debug.h"

#include <tinyxml.h>

#include <cctype>
#include <cstdlib>

// ---- Writers -------------------------------------------------------------------------------

void WriteSavedSeconds(TiXmlElement* element, const char* name, float value, TAttributeWriter writer) {
    if (writer == ATTR_REAL)
        element->SetAttribute(name, FloatToString(value).c_str());
    else
        element->SetAttribute(name, int(value));
}

bool ReadSavedSeconds(const TiXmlElement* element, const char* name, float* value, TAttributeWriter writer) {
    if (!XmlHasAttribute(element, name))
        return false;
    if (writer == ATTR_REAL) {
        XmlGetFloatAttribute(element, name, value);
    } else {
        int seconds = 0;
        XmlGetIntAttribute(element, name, &seconds);
        *value = float(seconds);
    }
    return true;
}

void TSceneSkeleton::SaveAttributeTable(TiXmlElement* inner) {
    for (const TSavedAttribute& row : m_Description.attributes) {
        const char* name = row.name.c_str();
        if (row.flag != nullptr) {
            const bool value = this->*row.flag;
            if (row.writer == ATTR_TEXT01)
                inner->SetAttribute(name, value ? "1" : "0");
            else
                inner->SetAttribute(name, value ? 1 : 0);
        } else if (row.integer != nullptr) {
            inner->SetAttribute(name, this->*row.integer);
        } else if (row.seconds != nullptr) {
            WriteSavedSeconds(inner, name, this->*row.seconds, row.writer);
        }
    }
}

void TSceneSkeleton::LoadAttributeTable(TiXmlElement* inner) {
    // A missing attribute leaves its member as it is.
    for (const TSavedAttribute& row : m_Description.attributes) {
        const char* name = row.name.c_str();
        if (!XmlHasAttribute(inner, name))
            continue;
        if (row.flag != nullptr)
            XmlGetBoolAttribute(inner, name, &(this->*row.flag));
        else if (row.integer != nullptr)
            XmlGetIntAttribute(inner, name, &(this->*row.integer));
        else if (row.seconds != nullptr)
            ReadSavedSeconds(inner, name, &(this->*row.seconds), row.writer);
    }
}

// ---- Animations ----------------------------------------------------------------------------

std::string TSceneAnimation::Key() const {
    const size_t slash = path.find_last_of("\\/");
    std::string key = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = key.rfind('.');
    if (dot != std::string::npos)
        key.erase(dot);
    return key;
}

namespace {

// A row of the animation table with no end member.
TSceneAnimation AnimationRow(const char* path, bool saved, bool loop, bool gate) {
    TSceneAnimation row;
    row.path = path;
    row.saved = saved;
    row.loop = loop;
    row.gate = gate;
    return row;
}

}   // namespace

TSceneAnimation GateAnimation(const char* path) { return AnimationRow(path, true, false, true); }
TSceneAnimation SavedAnimation(const char* path) { return AnimationRow(path, true, false, false); }
TSceneAnimation OnceAnimation(const char* path) { return AnimationRow(path, false, false, false); }
TSceneAnimation SavedLoopAnimation(const char* path) { return AnimationRow(path, true, true, false); }
TSceneAnimation LoopAnimation(const char* path) { return AnimationRow(path, false, true, false); }

// The end of one of the scene's animations: the scene's member, once the scene no longer
// counts the animation as waiting for a missing file.
class TSceneSkeleton::TEndMemberCall : public TkvFunctorBase {
public:
    TEndMemberCall(TSceneSkeleton* scene, std::string path, TSceneEndMember member)
        : m_pScene(scene), m_strPath(std::move(path)), m_Member(member) {}
    void Invoke(void* arg) override {
        TSceneSkeleton* scene = m_pScene;
        const TSceneEndMember member = m_Member;
        scene->m_MissingEnds.erase(m_strPath);
        (scene->*member)(arg);
    }

private:
    TSceneSkeleton* m_pScene;
    std::string m_strPath;
    TSceneEndMember m_Member;
};

namespace {

const TSceneAnimation* FindRow(const std::vector<TSceneAnimation>& rows, const std::string& path) {
    for (const TSceneAnimation& row : rows)
        if (row.path == path)
            return &row;
    return nullptr;
}

}   // namespace

AnimationContainer* TSceneSkeleton::PlaySceneAnimation(const std::string& path) {
    if (gAnimationManager == nullptr)
        return nullptr;
    const TSceneAnimation* row = FindRow(m_Description.animations, path);
    if (row != nullptr && row->loop) {
        AnimationContainer* animation = gAnimationManager->GetAnimation(path);
        if (animation != nullptr)
            animation->PlayTotalRange(nullptr, true);
        return animation;
    }
    TkvFunctorBase* onEnd = nullptr;
    if (row != nullptr && row->endMember != nullptr)
        onEnd = new TEndMemberCall(this, path, row->endMember);
    AnimationContainer* animation = gAnimationManager->PlayOnce(path, onEnd);
    // Until its end member has run, a save keeps the missing animation as playing, so that a
    // game continued from it still runs the member.
    if (animation == nullptr && onEnd != nullptr)
        m_MissingEnds.insert(path);
    return animation;
}

bool TSceneSkeleton::IsAnimationRunning(const std::string& path) {
    const AnimationContainer* animation =
        gAnimationManager != nullptr ? gAnimationManager->FindAnimation(path) : nullptr;
    return animation != nullptr && animation->IsPlaying();
}

bool TSceneSkeleton::IsSceneAnimating() const {
    if (!m_MissingEnds.empty())
        return true;
    for (const TSceneAnimation& row : m_Description.animations)
        if (!row.loop && IsAnimationRunning(row.path))
            return true;
    return false;
}

void TSceneSkeleton::StartLoopingAnimations() {
    if (gAnimationManager == nullptr)
        return;
    for (const std::string& path : m_Description.loopingAnimations)
        if (AnimationContainer* animation = gAnimationManager->GetAnimation(path))
            animation->PlayTotalRange(nullptr, true);
    for (const TSceneAnimation& row : m_Description.animations)
        if (row.loop && !row.saved)
            PlaySceneAnimation(row.path);
}

void TSceneSkeleton::PoseSavedAnimations() {
    // The scene change stopped them all; what a pending missing file waited for went with it.
    m_MissingEnds.clear();
    if (gAnimationManager == nullptr)
        return;
    for (const TSceneAnimation& row : m_Description.animations) {
        if (!row.saved)
            continue;
        if (AnimationContainer* animation = gAnimationManager->GetAnimation(row.path)) {
            animation->Stop();
            animation->SetFrame(0, 0, true);
        }
    }
}

void TSceneSkeleton::SaveAnimationTable(TiXmlElement* inner) {
    for (const TSceneAnimation& row : m_Description.animations) {
        if (!row.saved)
            continue;
        const std::string key = row.Key();
        const AnimationContainer* animation =
            gAnimationManager != nullptr ? gAnimationManager->FindAnimation(row.path) : nullptr;
        if (animation != nullptr) {
            animation->SaveState(inner, key.c_str());
        } else if (m_MissingEnds.count(row.path) != 0) {
            TiXmlElement* state = new TiXmlElement(key.c_str());
            state->SetAttribute("bPaused", 0);
            inner->LinkEndChild(state);
        }
    }
}

void TSceneSkeleton::LoadAnimationTable(TiXmlElement* inner) {
    if (gAnimationManager == nullptr || inner == nullptr)
        return;
    for (const TSceneAnimation& row : m_Description.animations) {
        if (!row.saved)
            continue;
        const std::string key = row.Key();
        const TiXmlElement* saved = inner->FirstChildElement(key.c_str());
        if (saved == nullptr)
            continue;   // not played yet: it stands at its frame 0
        AnimationContainer* animation = gAnimationManager->GetAnimation(row.path);
        if (animation == nullptr) {
            // Saved while playing, its file is gone now: its end member still runs.
            bool paused = true;
            XmlGetBoolAttribute(saved, "bPaused", &paused);
            if (!paused && row.endMember != nullptr) {
                Sexy::OutputDebugFormat("Scene %s: saved animation %s is missing; its end runs\n",
                                        m_Description.outerElement.c_str(), row.path.c_str());
                PlaySceneAnimation(row.path);
            }
            continue;
        }
        TkvFunctorBase* onEnd = row.endMember != nullptr ? new TEndMemberCall(this, row.path, row.endMember) : nullptr;
        animation->LoadState(key.c_str(), inner, onEnd);
        // Saved before it ever played: it shows its frame 0.
        if (animation->currentFrame < 0)
            animation->SetFrame(0, 0, true);
    }
    // The animations that show a state stand at their end while their flag or counter says so.
    for (const TSceneAnimation& row : m_Description.animations) {
        const bool atEnd = (row.endWhenFlag != nullptr && this->*row.endWhenFlag) ||
                           (row.endWhenCounter != nullptr && this->*row.endWhenCounter >= row.endWhenAtLeast);
        if (atEnd)
            if (AnimationContainer* animation = gAnimationManager->GetAnimation(row.path))
                animation->GoToEnd();
    }
}

// ---- Clicks and item use -------------------------------------------------------------------

void TSceneSkeleton::OnTargetClick(kvWidget* widget) {
    if (widget != nullptr)
        DispatchClick(widget->GetName());
}

bool TSceneSkeleton::DispatchClick(const std::string& name) {
    for (const TSceneClick& row : m_Description.clicks) {
        const bool match = row.prefix ? name.compare(0, row.name.size(), row.name) == 0 : name == row.name;
        if (!match)
            continue;
        if (row.namedMember != nullptr)
            (this->*row.namedMember)(name);
        else if (row.member != nullptr)
            (this->*row.member)();
        return true;
    }
    return false;
}

std::string TSceneSkeleton::HeldItem(const std::string& item, TItemMatch match) const {
    kvWidget* held = Cursor().GetAttachment();
    if (held == nullptr || item.empty())
        return std::string();
    const std::string name = held->GetName();
    const bool right = match == ITEM_CONTAINS ? name.find(item) != std::string::npos : name == item;
    return right ? name : std::string();
}

bool TSceneSkeleton::UseItemOnTarget(const std::string& target, const std::string& item, TItemMatch match,
                                     bool* usedFlag, const std::string& useAnimation) {
    const std::string held = HeldItem(item, match);
    if (held.empty())
        return false;
    if (usedFlag != nullptr)
        *usedFlag = true;
    if (!useAnimation.empty())
        PlaySceneAnimation(useAnimation);
    // Used up: off the cursor at once, with no flight and no "It doesn't work here...".
    Cursor().CancelRelease();
    Cursor().Detach();
    Inventory().RemoveItem(held);
    RemoveTargetObject(target);
    RefreshScene();
    return true;
}

// ---- Tutorial steps ------------------------------------------------------------------------

void TSceneSkeleton::ShowTutorialStep() {
    TTutorialWindow& tutorial = Tutorial();
    const int i = m_iTutorialStep;
    const bool inRange = i >= 0 && size_t(i) < m_TutorialSteps.size();
    const bool anchored = inRange && !m_TutorialSteps[size_t(i)].first.empty();
    if (anchored && tutorial.IsEnabled()) {
        const std::pair<std::string, std::string>& step = m_TutorialSteps[size_t(i)];
        tutorial.Show(step.second, step.first, nullptr);
    }
    // A window with no step on screen has nothing to close: its close would run the
    // disappearing animation and the bar's slide once more.
    if (!anchored && tutorial.m_bTutorialVisible)
        tutorial.Close();
}

// ---- Content -------------------------------------------------------------------------------

void TSceneSkeleton::ListTableContent(TSceneContentRefs* refs) const {
    for (const TSceneAnimation& row : m_Description.animations) {
        TSceneAnimationRef ref;
        ref.path = row.path;
        ref.looping = row.loop;
        ref.endMember = row.endMember != nullptr;
        ref.gate = row.gate;
        ref.saved = row.saved;
        refs->animations.push_back(ref);
    }
    for (const TSceneClick& row : m_Description.clicks)
        if (!row.prefix)
            refs->widgets.push_back({row.name, ""});
}

// ---- Digits from widget names --------------------------------------------------------------

namespace {

// The decimal number at text[at..], of at most nine digits, and where it ends; false when
// there is none.
bool ReadNumber(const std::string& text, size_t at, int* value, size_t* end) {
    size_t i = at;
    int number = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && i - at < 9) {
        number = number * 10 + (text[i] - '0');
        ++i;
    }
    if (i == at || (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))))
        return false;
    *value = number;
    *end = i;
    return true;
}

bool StartsWith(const std::string& name, const std::string& prefix) {
    return name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

bool InRange(int value, int lo, int hi) { return value >= lo && value <= hi; }

}   // namespace

int IndexAfter(const std::string& name, const std::string& prefix, int lo, int hi) {
    int value = 0;
    size_t end = 0;
    if (!StartsWith(name, prefix) || !ReadNumber(name, prefix.size(), &value, &end) || end != name.size() ||
        !InRange(value, lo, hi))
        return -1;
    return value;
}

bool IndexPairAfter(const std::string& name, const std::string& prefix, int firstLo, int firstHi, int secondLo,
                    int secondHi, int* first, int* second) {
    int a = 0, b = 0;
    size_t end = 0;
    if (!StartsWith(name, prefix) || !ReadNumber(name, prefix.size(), &a, &end) || end >= name.size() ||
        name[end] != '_')
        return false;
    const size_t next = end + 1;
    if (!ReadNumber(name, next, &b, &end) || end != name.size())
        return false;
    if (!InRange(a, firstLo, firstHi) || !InRange(b, secondLo, secondHi))
        return false;
    *first = a;
    *second = b;
    return true;
}

bool DigitPairAfter(const std::string& name, const std::string& prefix, int firstLo, int firstHi, int secondLo,
                    int secondHi, int* first, int* second) {
    if (!StartsWith(name, prefix) || name.size() != prefix.size() + 2)
        return false;
    const char a = name[prefix.size()], b = name[prefix.size() + 1];
    if (!std::isdigit(static_cast<unsigned char>(a)) || !std::isdigit(static_cast<unsigned char>(b)))
        return false;
    if (!InRange(a - '0', firstLo, firstHi) || !InRange(b - '0', secondLo, secondHi))
        return false;
    *first = a - '0';
    *second = b - '0';
    return true;
}
