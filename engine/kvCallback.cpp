/*
 * Keeps one process-wide map from callback keys to functors and, in kvKeyOwner, the list of keys
 * each object put there. The map only borrows its pointers, while the owner's list holds them and
 * deletes them. Keys therefore leave the map before their functors are freed.
 */
#include "engine/kvCallback.h"

#include "platform/Debug.h"

#include <algorithm>

// Being a local static, the map is built on the first call, so code that runs during static
// initialisation can already register.
kvRegisterCallback::Map& kvRegisterCallback::GetMap() {
    static Map map;
    return map;
}

bool kvRegisterCallback::Register(const std::string& key, TkvFunctorBase* callback) {
    return GetMap().emplace(key, callback).second;
}

void kvRegisterCallback::Unregister(const std::string& key) {
    GetMap().erase(key);
}

void kvRegisterCallback::Run(const std::string& key, void* arg) {
    if (key.empty())
        return;
    Map& map = GetMap();
    const auto it = map.find(key);
    if (it == map.end() || !it->second)
        return;
    it->second->Invoke(arg);
}

bool kvRegisterCallback::IsRegistered(const std::string& key) {
    return GetMap().count(key) != 0;
}

// Owners may be cleared after this: Release then finds no key and still frees the functor.
void DestroyCallbackMap() {
    kvRegisterCallback::GetMap().clear();
}

// ---- kvKeyOwner ----

bool kvKeyOwner::Register(const std::string& key, TkvFunctorBase* functor) {
    if (functor == nullptr)
        return false;
    // The functor is freed on refusal, so the caller must not use its pointer after a false
    // result.
    if (!kvRegisterCallback::Register(key, functor)) {
        Sexy::OutputDebugFormat("%s: callback key %s is taken; not registered\n", m_strOwner.c_str(), key.c_str());
        delete functor;
        return false;
    }
    m_Keys.emplace_back(key, functor);
    return true;
}

void kvKeyOwner::Unregister(const std::string& key) {
    const auto it = std::find_if(m_Keys.begin(), m_Keys.end(),
                                 [&](const std::pair<std::string, TkvFunctorBase*>& e) { return e.first == key; });
    if (it == m_Keys.end())
        return;
    // Copied because the erase destroys the element that Release still needs.
    const std::pair<std::string, TkvFunctorBase*> entry = *it;
    m_Keys.erase(it);
    Release(entry);
}

void kvKeyOwner::Clear() {
    while (!m_Keys.empty()) {
        const std::pair<std::string, TkvFunctorBase*> entry = m_Keys.back();
        m_Keys.pop_back();
        Release(entry);
    }
}

bool kvKeyOwner::Holds(const std::string& key) const {
    return std::any_of(m_Keys.begin(), m_Keys.end(),
                       [&](const std::pair<std::string, TkvFunctorBase*>& e) { return e.first == key; });
}

std::vector<std::string> kvKeyOwner::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(m_Keys.size());
    for (const auto& entry : m_Keys)
        keys.push_back(entry.first);
    return keys;
}

void kvKeyOwner::Release(const std::pair<std::string, TkvFunctorBase*>& entry) {
    const kvRegisterCallback::Map& map = kvRegisterCallback::GetMap();
    const auto it = map.find(entry.first);
    // Comparing the functor as well as the key leaves another object's later registration of the
    // same key alone.
    if (it != map.end() && it->second == entry.second)
        kvRegisterCallback::Unregister(entry.first);
    delete entry.second;
}
