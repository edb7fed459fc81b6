#include "engine/kvCallback.h"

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

void DestroyCallbackMap() {
    kvRegisterCallback::GetMap().clear();
}
