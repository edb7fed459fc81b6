#include "engine/kvManager.h"

#include "engine/AnimationManager.h"
#include "engine/kvEngine.h"
#include "engine/kvLayout.h"
#include "engine/kvNamedCopy.h"
#include "engine/kvWidget.h"
#include "platform/Debug.h"
#include "platform/Folders.h"
#include "platform/SexyAppBase.h"
#include "platform/Widget.h"
#include "platform/WidgetManager.h"

#include <algorithm>
#include <cstring>

kvManager* gKvManager = nullptr;

// ---- kvLayoutGroup ----

bool kvLayoutGroup::Insert(kvWidget* widget) {
    if (!m_Members.insert(widget).second)
        return false;
    m_Widgets.push_back(widget);
    return true;
}

bool kvLayoutGroup::Remove(kvWidget* widget) {
    if (!m_Members.erase(widget))
        return false;
    m_Widgets.erase(std::find(m_Widgets.begin(), m_Widgets.end(), widget));
    return true;
}

bool kvLayoutGroup::Contains(const kvWidget* widget) const {
    return m_Members.count(widget) != 0;
}

void kvCopyMessageText(char (&dest)[KV_MESSAGE_PATH_SIZE], const char* text) {
    const size_t n = text ? strnlen(text, KV_MESSAGE_PATH_SIZE - 1) : 0;
    if (n)
        std::memcpy(dest, text, n);
    dest[n] = '\0';
}

// ---- kvManager ----

kvManager::kvManager() {
    // Each manager's versions start past every value an earlier one can have reached.
    static uint64_t managersMade = 0;
    m_iWidgetVersion = ++managersMade << 40;
    ResetAllLayerRects();
}

kvWidget* kvManager::CreateWidget(const char* className, const char* name, kvWidget* parent, const char* layoutPath) {
    const std::string* registeredClass = FindWidgetClassName(className);
    if (!registeredClass)
        return nullptr;
    const std::string key = name ? name : "";
    // One search serves the clash test and the insertion: a layout creates thousands.
    auto place = m_Widgets.lower_bound(key);
    const uint64_t versionAtSearch = m_iWidgetVersion;
    if (place != m_Widgets.end() && place->first == key) {
        // The map keeps its first widget; a second object under the name would be unreachable.
        Sexy::OutputDebugFormat("CreateWidget: the name %s is taken, no %s created\n", key.c_str(),
                                registeredClass->c_str());
        return nullptr;
    }
    if (!parent)
        parent = FindWidget("Screen");
    kvWidgetCreateParams params;
    params.name = key.c_str();
    params.parent = parent;
    params.className = registeredClass->c_str();
    params.layoutPath = layoutPath ? layoutPath : "";
    kvWidget* widget = FindWidgetFactory(className)(&params);
    if (!widget)
        return nullptr;
    if (parent)
        parent->GetSexyWidget()->AddWidget(widget->GetSexyWidget());
    else if (m_pApp && m_pApp->GetWidgetManager())
        m_pApp->GetWidgetManager()->AddWidget(widget->GetSexyWidget());
    // A factory that registered or deleted widgets of its own may have moved the place.
    if (m_iWidgetVersion != versionAtSearch)
        place = m_Widgets.lower_bound(key);
    m_Widgets.emplace_hint(place, key, widget);
    ++m_iWidgetVersion;
    NoteRegistered(key, widget);
    widget->SetRegisteredName(key);
    kvMessage created(KVMSG_WIDGET_CREATED);
    DispatchKvMessage(&created, KVBUS_BROADCAST, nullptr);
    return widget;
}

kvWidget* kvManager::FindWidget(const char* name) const {
    if (!name)
        return nullptr;
    const auto it = m_Widgets.find(name);
    return it == m_Widgets.end() ? nullptr : it->second;
}

kvWidget* kvManager::FindScreenWidget() {
    if (m_iScreenHitVersion == m_iWidgetVersion && m_nScreenHitSize == m_Widgets.size())
        return m_pScreenHit;
    kvWidget* found = FindWidget("Screen");
    // A widget named "Screen" is the screen only when its class is.
    m_pScreenHit = found != nullptr && std::strcmp(found->GetClassName(), "Screen") == 0 ? found : nullptr;
    m_iScreenHitVersion = m_iWidgetVersion;
    m_nScreenHitSize = m_Widgets.size();
    return m_pScreenHit;
}

void kvManager::DeleteWidget(const char* name) {
    if (!name)
        return;
    const auto it = m_Widgets.find(name);
    if (it == m_Widgets.end())
        return;
    kvWidget* widget = it->second;
    Sexy::Widget* sexy = widget->GetSexyWidget();
    if (sexy->mParent)
        sexy->mParent->RemoveWidget(sexy);
    RemoveFromAllGroups(widget);
    NoteUnregistered(it->first, widget);
    m_Widgets.erase(it);
    ++m_iWidgetVersion;
    if (m_iDispatchDepth > 0)
        m_PendingDeletions.push_back(sexy);   // a handler on the stack may be this widget's
    else
        ReleaseWidget(sexy);
    kvMessage deleted(KVMSG_WIDGET_DELETED);
    DispatchKvMessage(&deleted, KVBUS_BROADCAST, nullptr);
}

void kvManager::ReleaseWidget(Sexy::Widget* widget) {
    if (m_pApp && m_pApp->GetWidgetManager())
        m_pApp->GetWidgetManager()->QueueWidgetDeletion(widget);
    else
        delete widget;   // no application, so no update is running that could still use it
}

void kvManager::RenameWidget(const char* oldName, const char* newName) {
    if (!oldName || !newName)
        return;
    const auto it = m_Widgets.find(oldName);
    if (it == m_Widgets.end() || m_Widgets.count(newName))
        return;
    kvWidget* widget = it->second;
    NoteUnregistered(it->first, widget);
    m_Widgets.erase(it);
    m_Widgets.emplace(newName, widget);
    ++m_iWidgetVersion;
    NoteRegistered(newName, widget);
    widget->SetRegisteredName(newName);
    kvMessage renamed(KVMSG_WIDGET_RENAMED);
    DispatchKvMessage(&renamed, KVBUS_BROADCAST, nullptr);
}

void kvManager::UpdateAllPositions() {
    for (auto& entry : m_Widgets)
        entry.second->UpdatePosition();
}

void kvManager::UpdateAllVideoFrames() {
    for (auto& entry : m_Widgets)
        entry.second->UpdateVideoFrame();
}

void kvManager::NoteRegistered(const std::string& name, kvWidget* widget) {
    if (widget->WantsAnnouncements())
        m_AnnouncementListeners[name] = widget;
    if (const kvWidget* parent = widget->GetParent())
        ++m_ChildCounts[parent];
}

void kvManager::NoteUnregistered(const std::string& name, kvWidget* widget) {
    const auto listener = m_AnnouncementListeners.find(name);
    if (listener != m_AnnouncementListeners.end() && listener->second == widget)
        m_AnnouncementListeners.erase(listener);
    if (const kvWidget* parent = widget->GetParent()) {
        const auto count = m_ChildCounts.find(parent);
        if (count != m_ChildCounts.end() && --count->second == 0)
            m_ChildCounts.erase(count);
    }
}

void kvManager::ForgetWidget(kvWidget* widget) {
    // A widget is registered only under its own name; usually DeleteWidget has taken it out
    // already, and it has no registered children: then no walk over every widget is needed
    // (deleting a layout would cost the square of its size).
    const char* name = widget->GetName();
    const auto own = m_Widgets.find(name ? name : "");
    if (own != m_Widgets.end() && own->second == widget) {
        NoteUnregistered(own->first, widget);
        m_Widgets.erase(own);
        ++m_iWidgetVersion;
    }
    if (m_ChildCounts.count(widget)) {
        // A child must not keep pointing at a parent that is gone.
        for (auto& entry : m_Widgets) {
            if (entry.second->GetParent() == widget) {
                NoteUnregistered(entry.first, entry.second);   // its count goes with the parent
                entry.second->SetParentWidget(nullptr);
                NoteRegistered(entry.first, entry.second);
            }
        }
        m_ChildCounts.erase(widget);
    }
    // Listeners are kept under their registered name (ShutdownKvEngine clears the registry
    // directly, so the listener may still be there).
    const auto listener = m_AnnouncementListeners.find(name ? name : "");
    if (listener != m_AnnouncementListeners.end() && listener->second == widget)
        m_AnnouncementListeners.erase(listener);
    RemoveFromAllGroups(widget);
}

kvLayoutGroup* kvManager::GetLayoutGroup(const char* path) {
    if (!path)
        return nullptr;
    const auto it = m_Groups.find(path);
    return it == m_Groups.end() ? nullptr : &it->second;
}

bool kvManager::AddLayoutGroup(const std::string& path, const kvLayoutGroup& group) {
    return m_Groups.emplace(path, group).second;
}

void kvManager::RemoveLayoutGroup(const std::string& path) {
    m_Groups.erase(path);
}

void kvManager::RemoveAllLayoutGroups() {
    m_Groups.clear();
}

void kvManager::RemoveFromAllGroups(kvWidget* widget) {
    for (auto& entry : m_Groups)
        entry.second.Remove(widget);
}

void kvManager::SetGroupProperty(kvLayoutGroup* group, const char* property, const std::string& value) {
    if (!group)
        return;
    // A property effect may change the group (a widget leaving it), so walk a copy.
    const kvLayoutGroup::List members = group->Widgets();
    for (kvWidget* widget : members)
        widget->SetPropertyTextByName(property, value, 0);
}

int kvManager::GetCanvasWidth() const {
    return m_pApp ? m_pApp->mWidth : KV_BASE_WIDTH;
}

int kvManager::GetCanvasHeight() const {
    return m_pApp ? m_pApp->mHeight : KV_BASE_HEIGHT;
}

int kvManager::GetWidescreenOffset() const {
    return (GetCanvasWidth() - KV_BASE_WIDTH) / 2;
}

int kvManager::GetMouseX() const {
    const Sexy::WidgetManager* wm = m_pApp ? m_pApp->GetWidgetManager() : nullptr;
    return (wm ? wm->mLastMouseX : 0) - GetWidescreenOffset();
}

int kvManager::GetMouseY() const {
    const Sexy::WidgetManager* wm = m_pApp ? m_pApp->GetWidgetManager() : nullptr;
    return wm ? wm->mLastMouseY : 0;
}

int kvManager::GetLayerWidth(int i) const {
    kvWidget* screen = FindWidget("Screen");
    if (!screen || i < 0 || i >= KV_LAYER_COUNT)
        return 0;
    char name[32];
    std::snprintf(name, sizeof name, "Layer%dWidth", i);
    const int w = screen->GetPropertyIntByName(name);
    return w > 0 ? w : 0;
}

int kvManager::GetWidestLayer() const {
    int best = 0, bestWidth = 0;
    for (int i = 0; i < KV_LAYER_COUNT; ++i) {
        const int w = GetLayerWidth(i);
        if (w > bestWidth) {
            best = i;
            bestWidth = w;
        }
    }
    return best;
}

int kvManager::GetMaxScroll() const {
    const int excess = GetLayerWidth(GetWidestLayer()) - KV_BASE_WIDTH;
    return excess > 0 ? excess : 0;
}

void kvManager::SetLayerScroll(float x) {
    const int max = GetMaxScroll();
    x = std::min(float(max), std::max(0.0f, x));
    const float f = max > 0 ? x / float(max) : 0.0f;
    for (int i = 0; i < KV_LAYER_COUNT; ++i) {
        const int w = GetLayerWidth(i);
        m_fLayerScrollX[i] = w > KV_BASE_WIDTH ? -float(w - KV_BASE_WIDTH) * f : 0.0f;
    }
    UpdateAllPositions();
}

float kvManager::GetLayerScroll(int i) const {
    return i >= 0 && i < KV_LAYER_COUNT ? -m_fLayerScrollX[i] : 0.0f;
}

bool kvManager::CheckLayerIndex(int i, const char* operation) const {
    if (i >= 0 && i < KV_LAYER_COUNT)
        return true;
    // Zoom frames ask every frame with a layer from layout data: say it once, not 60 times a second.
    if (m_LoggedLayerIndices.insert(i).second)
        Sexy::OutputDebugFormat("kvManager::%s: layer %d is outside 0-%d, ignored\n", operation, i,
                                KV_LAYER_COUNT - 1);
    return false;
}

float kvManager::GetLayerScrollXAt(int i) const {
    return CheckLayerIndex(i, "GetLayerScrollXAt") ? m_fLayerScrollX[i] : 0.0f;
}

float kvManager::GetLayerScrollYAt(int i) const {
    return CheckLayerIndex(i, "GetLayerScrollYAt") ? m_fLayerScrollY[i] : 0.0f;
}

void kvManager::SetLayerRect(int i, const kvLayerRect& r) {
    if (CheckLayerIndex(i, "SetLayerRect"))
        m_LayerRects[i] = r;
}

kvLayerRect kvManager::GetLayerRect(int i) const {
    return CheckLayerIndex(i, "GetLayerRect") ? m_LayerRects[i] : kvLayerRect();
}

void kvManager::ResetLayerRect(int i) {
    if (i >= 0 && i < KV_LAYER_COUNT)
        m_LayerRects[i] = kvLayerRect();
}

void kvManager::ResetAllLayerRects() {
    for (kvLayerRect& r : m_LayerRects)
        r = kvLayerRect();
}

void kvManager::ResetLayerScrolls() {
    for (int i = 0; i < KV_LAYER_COUNT; ++i) {
        m_fLayerScrollX[i] = 0.0f;
        m_fLayerScrollY[i] = 0.0f;
    }
}

int kvManager::DispatchKvMessage(kvMessage* message, int flags, const char* name) {
    if (!message)
        return 0;
    ++m_iDispatchDepth;
    const int r = DeliverKvMessage(message, flags, name);
    if (--m_iDispatchDepth == 0 && !m_PendingDeletions.empty()) {
        std::vector<Sexy::Widget*> pending;
        pending.swap(m_PendingDeletions);
        for (Sexy::Widget* widget : pending)
            ReleaseWidget(widget);
    }
    return r;
}

int kvManager::DeliverKvMessage(kvMessage* message, int flags, const char* name) {
    int r = HandleManagerCommand(message);
    if (r)
        return r;
    if (m_pfnEditorCallback) {
        r = m_pfnEditorCallback(message, flags, name);
        if (r)
            return r;
    }
    if (gAnimationManager) {
        r = gAnimationManager->HandleMessage(message);
        if (r)
            return r;
    }
    if (flags == KVBUS_NAMED) {
        // Only the named widget can take it (every animated property arrives this way), so
        // look it up instead of walking the registry.
        if (!name)
            return 0;
        // The handler gets a copy of the name, in a buffer of this dispatch depth that is kept
        // between pushes: animation tracks send thousands of these a frame.
        while (m_NamedTargets.size() < size_t(m_iDispatchDepth))
            m_NamedTargets.emplace_back();
        NamedTarget& target = m_NamedTargets[size_t(m_iDispatchDepth) - 1];
        kvWidget* widget = FindNamedTarget(&target, name);
        return widget ? widget->HandleMessage(message, flags, target.name.c_str()) : 0;
    }
    // A handler may delete any widget (its own or another), so walk a snapshot of the names
    // and, once a handler has changed the registry, look each one up again before
    // delivering. Taken by value: a nested dispatch may change the caller's name text as well.
    // The snapshot buffer of this dispatch depth is kept between broadcasts: the per-frame
    // tick reaches every widget, and its names are copied into storage that is already there.
    const std::string target = name ? name : "";
    while (m_Snapshots.size() < size_t(m_iDispatchDepth))
        m_Snapshots.emplace_back();
    Snapshot& snapshot = m_Snapshots[size_t(m_iDispatchDepth) - 1];
    auto& entries = snapshot.entries;
    // The announcements reach only the widgets whose class handles them (every other widget
    // would ignore them), so creating n widgets does not cost n broadcasts to everyone.
    const bool announcement = IsManagerAnnouncement(message->code);
    const WidgetMap& receivers = announcement ? m_AnnouncementListeners : m_Widgets;
    if (announcement || snapshot.version != m_iWidgetVersion || snapshot.size != m_Widgets.size()) {
        snapshot.count = CopyNamedEntries(receivers, &entries);
        // The listeners may change apart from the version: their copy is never kept.
        snapshot.version = announcement ? UINT64_MAX : m_iWidgetVersion;
        snapshot.size = m_Widgets.size();
    }
    const size_t count = snapshot.count;
    const uint64_t version = m_iWidgetVersion;
    for (size_t i = 0; i < count; ++i) {
        const std::string& n = entries[i].first;
        kvWidget* const snapshotWidget = entries[i].second;
        kvWidget* widget = snapshotWidget;
        if (m_iWidgetVersion != version) {
            widget = FindWidget(n.c_str());
            if (widget && announcement && !widget->WantsAnnouncements())
                widget = nullptr;
        }
        if (!widget)
            continue;
        const bool deliver = (flags & KVBUS_ALL) || ((flags & KVBUS_SELECTED) && widget->IsSelected()) ||
                             ((flags & KVBUS_NAMED) && name && n == target);
        if (!deliver)
            continue;
        r = widget->HandleMessage(message, flags, name ? target.c_str() : nullptr);
        if (r)
            return r;
    }
    return 0;
}

kvWidget* kvManager::FindNamedTarget(NamedTarget* target, const char* name) {
    if (std::strcmp(target->name.c_str(), name) != 0) {
        target->name.assign(name);
        target->version = UINT64_MAX;
    }
    if (target->version == m_iWidgetVersion && target->size == m_Widgets.size())
        return target->widget;
    const auto it = m_Widgets.find(target->name);
    target->widget = it == m_Widgets.end() ? nullptr : it->second;
    target->version = m_iWidgetVersion;
    target->size = m_Widgets.size();
    return target->widget;
}

int kvManager::HandleManagerCommand(kvMessage* message) {
    switch (message->code) {
    case KVMSG_CREATE_WIDGET: {
        const auto* m = static_cast<const kvMsgCreateWidget*>(message);
        CreateWidget(m->className, m->widgetName, nullptr, "");
        return 0;
    }
    case KVMSG_LIST_CLASSES:
        SendClassList();
        return 0;
    case KVMSG_SAVE_LAYOUT:
        return SaveLayout(kvMessageText(static_cast<const kvMsgPath*>(message)->path).c_str()) ? 1 : 2;
    case KVMSG_LOAD_LAYOUT:
        return LoadLayout(kvMessageText(static_cast<const kvMsgPath*>(message)->path).c_str(), true) ? 1 : 2;
    case KVMSG_RENAME_WIDGET: {
        const auto* m = static_cast<const kvMsgRename*>(message);
        RenameWidget(kvMessageText(m->oldName).c_str(), kvMessageText(m->newName).c_str());
        return 0;
    }
    case KVMSG_UNLOAD_ALL:
        UnloadAllLayouts();
        return 0;
    case KVMSG_SET_SCROLL:
        SetLayerScroll(static_cast<const kvMsgFloat*>(message)->value * float(GetMaxScroll()));
        return 0;
    default:
        return 0;
    }
}

void kvManager::SendClassList() {
    // Names are copied first: a listener could register classes while we walk.
    std::vector<std::string> names;
    for (const auto& entry : GetWidgetClassRegistry())
        names.push_back(entry.first);
    for (const std::string& n : names) {
        kvMsgClassInfo msg;
        msg.className = n.c_str();
        DispatchKvMessage(&msg, KVBUS_BROADCAST, nullptr);
    }
}

bool kvManager::IsCtrlKeyDown() const {
    // The application keeps one state for both Ctrl keys.
    return m_pApp && m_pApp->IsKeyDown(Sexy::VK_CONTROL_KEY);
}

std::string kvManager::GetProgramFolder() const {
    std::string folder = Sexy::GetProgramFolder();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// ---- Free forms on the one manager ----

kvWidget* FindWidget(const char* name) { return gKvManager ? gKvManager->FindWidget(name) : nullptr; }

kvWidget* kvWidgetHandle::Find() const {
    if (gKvManager == nullptr) {
        m_iVersion = UINT64_MAX;
        return nullptr;
    }
    m_pWidget = gKvManager->FindWidget(m_strName.c_str());
    m_iVersion = gKvManager->GetWidgetVersion();
    m_nSize = gKvManager->GetWidgets().size();
    return m_pWidget;
}
kvWidget* CreateWidget(const char* className, const char* name, kvWidget* parent, const char* layoutPath) {
    return gKvManager ? gKvManager->CreateWidget(className, name, parent, layoutPath) : nullptr;
}
void DeleteWidget(const char* name) { if (gKvManager) gKvManager->DeleteWidget(name); }
kvLayoutGroup* GetLayoutGroup(const char* path) { return gKvManager ? gKvManager->GetLayoutGroup(path) : nullptr; }
void SetGroupProperty(kvLayoutGroup* group, const char* property, const std::string& value) {
    if (gKvManager)
        gKvManager->SetGroupProperty(group, property, value);
}

void SetWidgetText(const char* widget, const char* property, const std::string& value, int flags) {
    if (widget == nullptr || *widget == '\0')
        return;
    if (kvWidget* w = FindWidget(widget))
        w->SetPropertyTextByName(property, value, flags);
}

void SetWidgetVisible(const char* widget, bool visible) { SetWidgetText(widget, "Visible", visible ? "1" : "0"); }

bool IsLayoutLoaded(const char* path) { return path != nullptr && GetLayoutGroup(path) != nullptr; }

bool IsAnimationPlaying(const char* path) {
    if (gAnimationManager == nullptr || path == nullptr || *path == '\0')
        return false;
    const AnimationContainer* animation = gAnimationManager->FindAnimation(path);
    return animation != nullptr && animation->IsPlaying();
}

void PlayOnceIfLoaded(const char* path) {
    if (gAnimationManager == nullptr || path == nullptr || *path == '\0')
        return;
    if (AnimationContainer* animation = gAnimationManager->GetAnimation(path))
        animation->PlayTotalRange(nullptr, false);
}

void PlayOnce(const char* path, TkvFunctorBase* onEnd) {
    if (gAnimationManager == nullptr || path == nullptr) {
        delete onEnd;
        return;
    }
    gAnimationManager->PlayOnce(path, onEnd);
}

void UpdateAllPositions() { if (gKvManager) gKvManager->UpdateAllPositions(); }
void UpdateAllVideoFrames() { if (gKvManager) gKvManager->UpdateAllVideoFrames(); }
int GetWidescreenOffset() { return gKvManager ? gKvManager->GetWidescreenOffset() : 0; }
int GetMouseX() { return gKvManager ? gKvManager->GetMouseX() : 0; }
int GetMouseY() { return gKvManager ? gKvManager->GetMouseY() : 0; }
float GetLayerScroll(int i) { return gKvManager ? gKvManager->GetLayerScroll(i) : 0.0f; }
void SetLayerScroll(float x) { if (gKvManager) gKvManager->SetLayerScroll(x); }
kvLayerRect GetLayerRect(int i) { return gKvManager ? gKvManager->GetLayerRect(i) : kvLayerRect(); }
void SetLayerRect(int i, const kvLayerRect& r) { if (gKvManager) gKvManager->SetLayerRect(i, r); }
void ResetLayerRect(int i) { if (gKvManager) gKvManager->ResetLayerRect(i); }
void ResetAllLayerRects() { if (gKvManager) gKvManager->ResetAllLayerRects(); }
bool IsEditorMode() { return gKvManager && gKvManager->IsEditorMode(); }
bool IsCtrlKeyDown() { return gKvManager && gKvManager->IsCtrlKeyDown(); }
int DispatchKvMessage(kvMessage* message, int flags, const char* name) {
    return gKvManager ? gKvManager->DispatchKvMessage(message, flags, name) : 0;
}
