#pragma once
// Named callbacks: layout files and animations reach game code by key. A widget's
// "OnClickCallback" row holds a key such as "MainMenuPlayClick"; game objects register a
// functor under each key they serve (as a rule in their constructors) and unregister it in
// their destructors. Widgets keep only the key text, so a key registered after its layout
// was loaded works from the moment it is registered.
//
// Ownership: the registry never owns or frees a functor. Each registering object creates
// its functors with new, keeps them, and deletes them after it has unregistered their keys;
// kvKeyOwner below does that bookkeeping, and every game object registers through one.

#include <map>
#include <string>
#include <utility>
#include <vector>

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

// The callback keys one object registered, for the object's lifetime (as a rule a field of
// the object, so the keys go when it does). It owns the functors it is given. A key that
// another object holds already stays theirs: the refusal is logged as "<owner>: callback key
// <key> is taken; not registered" and the functor is freed. Only keys this owner registered
// are ever unregistered, and only while the registry still holds this owner's functor under
// them (a key someone else unregistered and registered again is theirs).
class kvKeyOwner {
public:
    // owner names the object in the log lines ("TMenu", "THintWindow").
    explicit kvKeyOwner(std::string owner) : m_strOwner(std::move(owner)) {}
    // Unregisters every key of this owner and frees the functors (Clear).
    ~kvKeyOwner() { Clear(); }
    kvKeyOwner(const kvKeyOwner&) = delete;
    kvKeyOwner& operator=(const kvKeyOwner&) = delete;

    // Registers a member function of object under key (see Register).
    template <class T>
    bool Add(const std::string& key, T* object, void (T::*method)(void*)) {
        return Register(key, new TkvFunctor<T>(object, method));
    }
    // Registers the functor under key and keeps it; false when the key is taken (logged,
    // functor freed) or the functor is null. The functor is this owner's in every case.
    bool Register(const std::string& key, TkvFunctorBase* functor);
    // Unregisters one key of this owner and frees its functor; any other key: nothing.
    void Unregister(const std::string& key);
    // Unregisters every key of this owner, the last registered first, and frees the functors.
    void Clear();
    // Whether this owner registered the key (and has not unregistered it since).
    bool Holds(const std::string& key) const;
    // This owner's keys in the order they were registered.
    std::vector<std::string> Keys() const;
    // The name the log lines give the owner.
    const std::string& GetOwnerName() const { return m_strOwner; }

private:
    // Takes one entry's key out of the registry when it still holds the entry's functor.
    static void Release(const std::pair<std::string, TkvFunctorBase*>& entry);

    std::string m_strOwner;                                        // names the object in the log
    std::vector<std::pair<std::string, TkvFunctorBase*>> m_Keys;   // registered keys; functors owned
};
