#pragma once
// The engine: the world of objects, the frame loop, scenes, and the systems the pieces plug in.
//
// One frame (Frame()):
//   1. input events are delivered (InputQueue) and systems see them (OnInput: gestures);
//   2. zero or more physics steps of 0.02 s game time: FixedUpdate calls, routines waiting for the
//      physics step, then the systems' PhysicsStep (Box2D step, contact and trigger calls);
//   3. Start for new components, then Update calls; routines waiting for seconds, a frame or a
//      condition; the systems' Update (tweens, animation);
//   4. LateUpdate calls, the systems' LateUpdate (late cameras);
//   5. the systems' Render (cameras by depth, visibility calls, overlay);
//   6. routines waiting for the end of the frame; deferred destruction; a due scene switch.
#include "engine/core/id_table.hpp"
#include "engine/core/input.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/time.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sky {

/// A piece of the engine that takes part in every frame (physics, rendering, audio, tweens ...).
/// Systems are few, so these are plain virtual calls.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void OnInput() {}
    virtual void PhysicsStep(float dt) {}
    virtual void Update(float dt) {}
    virtual void LateUpdate() {}
    virtual void Render() {}
    virtual void EndOfFrame() {}
    virtual void OnPause(bool paused) {}
    /// Called for every object of a subtree just before it is destroyed.
    virtual void OnObjectDestroyed(GameObject* go) {}
    /// A new scene became the current one.
    virtual void OnSceneLoaded(const std::string& name) {}
};

/// A scene being prepared in the background; it replaces the current scene once it is ready and
/// `allowSceneActivation` is true.
struct SceneLoadOperation {
    std::string name;
    float progress = 0;         // 0.9 when ready and held, 1 once active
    bool allowSceneActivation = true;
    bool isDone = false;
    bool failed = false;
    std::string error;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;

    /// The engine of this run (there is one at a time; tests make their own).
    static Engine* Current();

    // Objects ----------------------------------------------------------------------------------
    /// A new, active, empty object (under `parent`, or at the root of the current scene).
    GameObject* CreateGameObject(std::string name, GameObject* parent = nullptr);
    /// Destroys at the end of this frame, or `delay` seconds of game time from now.
    void Destroy(Object* o, float delay = 0);
    /// Destroys at once: OnDisable/OnDestroy run now, Refs read empty now; memory goes at frame end.
    void DestroyImmediate(Object* o);
    /// Keeps a root object (and its children) alive across scene changes.
    void DontDestroyOnLoad(GameObject* go);

    /// An active object by name, or by a path from a root ("App/MgrAudio"); nullptr if none.
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    const ObjectList& Roots() const { return roots_; }
    /// Every object of the world in hierarchy order (roots in order, each followed by its subtree).
    void ForEachObject(const std::function<void(GameObject*)>& fn, bool includeInactive = true) const;
    Object* FindByInstanceId(std::uint64_t id) const;

    // Templates and data files -----------------------------------------------------------------
    /// A live copy of a template from the resource folder; nullptr (with one error) on bad data.
    GameObject* Instantiate(const std::string& templateName, GameObject* parent = nullptr);
    GameObject* Instantiate(const std::string& templateName, const Vec3& position, const Quat& rotation,
                            GameObject* parent = nullptr);
    /// A live copy of an object built from already parsed template data (archives, tests).
    GameObject* InstantiateJson(const Json& data, const std::string& sourceName, GameObject* parent = nullptr);
    /// A copy of a live object with all its children and components.
    GameObject* Instantiate(GameObject* original, GameObject* parent = nullptr);

    // Scenes -----------------------------------------------------------------------------------
    const std::string& SceneName() const { return sceneName_; }
    /// Replaces the current scene at the end of this frame ("Scenes/<name>.json"). On bad data the
    /// error is logged, the old scene stays and false is returned by LoadSceneNow.
    void LoadScene(const std::string& name);
    bool LoadSceneNow(const std::string& name);
    /// Prepares a scene over the next frames; activation waits for allowSceneActivation.
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
    /// A scene from JSON already in memory (tests, tools).
    bool LoadSceneFromJson(const Json& data, const std::string& name);
    /// Called after each scene change (the content loader's "scene loaded" notification).
    int OnSceneLoaded(std::function<void(const std::string&)> fn);
    void RemoveSceneLoaded(int id);

    // Frame ------------------------------------------------------------------------------------
    /// Runs one frame that lasted `dt` unscaled seconds.
    void Frame(float dt);
    void Pause(bool paused);
    bool Paused() const { return paused_; }
    Clock& GetClock() { return clock_; }
    InputQueue& Input() { return input_; }
    RoutineScheduler& Routines() { return routines_; }

    // Systems ----------------------------------------------------------------------------------
    template <class T> T* AddSystem(std::unique_ptr<T> s) {
        T* raw = s.get();
        systems_.push_back(std::move(s));
        return raw;
    }
    template <class T> T* GetSystem() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    /// Per-physics-step observers that run after the systems' PhysicsStep (--watch sampling).
    int OnAfterPhysicsStep(std::function<void()> fn);

    // For the pieces ---------------------------------------------------------------------------
    /// Called by GameObject when a component is added to a live object.
    void ComponentAdded(Component* c);
    void ComponentEnabledChanged(Component* c);
    void ObjectActivationChanged(GameObject* go);
    std::size_t LiveComponentCount(std::uint32_t hook) const;

private:
    friend class GameObject;
    friend class Component;
    friend class DataLoader;
    void Adopt(std::unique_ptr<GameObject> go, GameObject* parent);
    /// Adopt without the activation: into the parent's (or the roots') list, and into the world.
    GameObject* Attach(std::unique_ptr<GameObject> go, GameObject* parent);
    /// Out of its parent's (or the roots') list; within a sweep, only marked to leave at its end.
    /// `joined`: it was in the world when its destruction began (a parentless one is then a root).
    std::unique_ptr<GameObject> Detach(GameObject* go, bool joined = true);
    void Activate(Component* c);
    void Deactivate(Component* c, bool stopRoutines);
    void Awaken(GameObject* go);
    void JoinWorld(GameObject* go);
    void MarkActive(GameObject* go, bool parentActive);
    void AwakenTree(GameObject* go);
    void RunStarts();
    template <class F> void CallHook(int list, F&& fn);
    void Compact(int list);
    void Kill(GameObject* go);
    /// Kills inside a sweep leave the dead in their lists (one erase each would cost the length of
    /// the list); EndSweep takes every one of them out in one pass per list.
    void BeginSweep(std::size_t expected);
    void EndSweep();
    void KillComponent(Component* c);
    void ForgetStart(Component* c);
    void FlushDestroy(bool all);
    void FlushGraveyard();
    void SwitchScene(const std::string& name);
    bool InstallScene(std::vector<std::unique_ptr<GameObject>> staged, const std::string& name);
    void RunPhysicsStep();
    void Register(Object* o);
    void Unregister(Object* o);

    ObjectList roots_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::vector<Component*> hookLists_[3]; // update, fixed, late; nulls mark removed entries
    bool hookDirty_[3] = {false, false, false};
    std::vector<GameObject*> persistentObjects_; // every live object marked persistent, by address
    std::vector<Component*> pendingStart_;
    bool pendingStartHasDead_ = false; // dead entries are dropped before the graveyard frees them
    int sweepDepth_ = 0;
    std::size_t sweepRootsPending_ = 0; // roots marked to leave with the sweep
    std::vector<GameObject*> sweepParents_; // lists holding dead objects since the sweep began
    struct DelayedDestroy {
        std::shared_ptr<LifeBlock> target;
        double at;
    };
    std::vector<DelayedDestroy> delayed_;
    std::vector<std::unique_ptr<GameObject>> graveyardObjects_;
    std::vector<std::unique_ptr<Component>> graveyardComponents_;
    IdTable byId_;
    std::string sceneName_;
    std::string pendingScene_;
    std::vector<std::shared_ptr<SceneLoadOperation>> asyncLoads_;
    struct StagedScene {
        std::shared_ptr<SceneLoadOperation> op;
        std::vector<std::unique_ptr<GameObject>> objects;
    };
    std::vector<StagedScene> staged_;
    std::map<int, std::function<void(const std::string&)>> sceneLoaded_;
    std::map<int, std::function<void()>> afterPhysics_;
    int nextCallbackId_ = 1;
    Clock clock_;
    InputQueue input_;
    RoutineScheduler routines_;
    bool paused_ = false;
    bool staging_ = false; // objects being built for a scene are not awoken yet
    Engine* previous_ = nullptr;
    friend class Transform;
    friend class Object;
};

// ---- template members ----------------------------------------------------------------------------

template <class T, class... Args> T* GameObject::AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    static_cast<Component*>(raw)->type_ = &ComponentRegistry::TypeOf<T>();
    AttachComponent(std::move(c));
    return raw;
}

template <class T> T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (c->IsAlive())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (c->IsAlive())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
        if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (auto& ch : children_)
        for (T* t : ch->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T> T* GameObject::GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
}

template <class T> T* Engine::FindObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    ForEachObject(
        [&](GameObject* go) {
            if (!found) found = go->GetComponent<T>();
        },
        includeInactive);
    return found;
}

template <class T> std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    ForEachObject(
        [&](GameObject* go) {
            for (T* t : go->GetComponents<T>()) out.push_back(t);
        },
        includeInactive);
    return out;
}

} // namespace sky
