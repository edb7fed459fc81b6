#pragma once
// Named callbacks: layout files and animations reach game code by key. A widget's
// "OnClickCallback" row holds a key such as "MainMenuPlayClick"; game objects register a
// functor under each key they serve (as a rule in their constructors) and unregister it in
// their destructors. Widgets keep only the key text, so a key registered after its layout
// was loaded works from the moment it is registered.
//
// Ownership: the registry never owns or frees a functor. Each registering object creates
// its functors with new, keeps them, and deletes them after it has unregistered their keys.

#include <map>
#include <string>

class kvWidget;

// What a widget passes when it runs a callback key. Which fields a class fills is given by
// the class; other callers pass null or a record of their own.
struct kvCallbackEvent {
    kvWidget* sender = nullptr;
    int x = 0;
    int y = 0;
    int button = 0;
    int clickCount = 0;
};

// A callback object: one operation, invoked with one pointer argument.
class TkvFunctorBase {
public:
    virtual ~TkvFunctorBase() = default;
    virtual void Invoke(void* arg) = 0;
};

// Calls a member function of one object.
template <class T>
class TkvFunctor : public TkvFunctorBase {
public:
    using Method = void (T::*)(void*);

    TkvFunctor(T* object, Method method) : m_pObject(object), m_pMethod(method) {}
    void Invoke(void* arg) override { (m_pObject->*m_pMethod)(arg); }

    T* m_pObject;
    Method m_pMethod;
};

// The process-wide key registry (static members only; main thread only).
class kvRegisterCallback {
public:
    using Map = std::map<std::string, TkvFunctorBase*>;

    // Stores the functor under the key. A key already registered keeps its first functor;
    // the new one is not stored (false) and stays its owner's.
    static bool Register(const std::string& key, TkvFunctorBase* callback);
    // Forgets the key if present; the functor is not destroyed.
    static void Unregister(const std::string& key);
    // Invokes the key's functor with arg; the empty key and unknown keys do nothing.
    static void Run(const std::string& key, void* arg);
    // Whether a functor is registered under the key (keys are case-sensitive).
    static bool IsRegistered(const std::string& key);
    // The registry, created on first use.
    static Map& GetMap();
};

// Empties the registry at exit; the functors are their owners' to free.
void DestroyCallbackMap();
