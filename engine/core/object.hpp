#pragma once
// Scene objects, their transforms, components and the safe handles that point at them.
//
// Ownership: the engine owns root objects, every object owns its children and its components.
// Game code never keeps a raw pointer across a frame: it keeps a Ref<T>, which reads as empty once
// its target is destroyed. Destroyed objects are unhooked at once but their memory is released only at
// the end of the frame, so a component may destroy itself (or its object) from inside any call.
#include "engine/core/math.hpp"
#include "engine/core/pool.hpp"

#include <cstdint>
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace sky {

class Object;
class GameObject;
class Component;
class Engine;
struct ComponentType;
struct RoutineState;
class Routine;
class RoutineHandle;

/// An object's children (and the engine's roots) and an object's components. Their memory comes
/// from the object pool like the objects' own, so a scene's lists lie with its objects.
using ObjectList = std::vector<std::unique_ptr<GameObject>, PoolAllocator<std::unique_ptr<GameObject>>>;
using ComponentList = std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>>;

/// Shared between an object and every Ref to it; `target` is cleared when the object is destroyed.
struct LifeBlock {
    Object* target = nullptr;
};

/// Base of everything a Ref can point at.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Objects and components come from the thread's block pool (pool.hpp): a scene's objects lie
    // together and go together. The size given back is the object's own (the destructor is
    // virtual), which is what the pool needs to find its size class.
    static void* operator new(std::size_t bytes) { return AllocateObjectMemory(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { FreeObjectMemory(p, bytes); }
    // Over-aligned components and placement stay with the standard forms.
    static void* operator new(std::size_t bytes, std::align_val_t a) { return ::operator new(bytes, a); }
    // The unsized form: clang declares the sized aligned one only with -fsized-deallocation.
    static void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { ::operator delete(p, a); }
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}

    /// False from the moment Destroy takes effect (or DestroyImmediate is called).
    bool IsAlive() const { return life_->target != nullptr; }
    std::uint64_t InstanceId() const { return id_; }
    const std::shared_ptr<LifeBlock>& Life() const { return life_; }

protected:
    friend class Engine;
    void Kill() { life_->target = nullptr; }

private:
    std::shared_ptr<LifeBlock> life_;
    std::uint64_t id_;
};

/// A handle that reads as empty once its target is destroyed ("if it still exists").
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : life_(p ? p->Life() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : life_(other.LifeBlockPtr()) {}

    T* Get() const {
        if (!life_ || !life_->target) return nullptr;
        return static_cast<T*>(life_->target);
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    /// True when this handle was never set, or its target is gone.
    bool Empty() const { return Get() == nullptr; }
    void Reset() { life_.reset(); }
    template <class U> bool operator==(const Ref<U>& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    const std::shared_ptr<LifeBlock>& LifeBlockPtr() const { return life_; }

private:
    std::shared_ptr<LifeBlock> life_;
};

/// Position, rotation and scale of an object relative to its parent (or the world for a root).
/// Euler angles are degrees, applied about z, then x, then y; read back in [0, 360).
class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    Vec3 LocalPosition() const { return localPosition_; }
    Quat LocalRotation() const { return localRotation_; }
    Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalEulerAngles(const Vec3& degrees);
    void SetLocalScale(const Vec3& s);

    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
    /// World scale, ignoring any skew that rotated, non-uniformly scaled parents introduce.
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
    /// Sets the world position and rotation together (what the physics step writes back).
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    const Mat4& LocalToWorld() const;
    /// The inverse of LocalToWorld, kept until the transform (or a parent's) changes: every body the
    /// physics writes back under a parent asks for its parent's, every step.
    const Mat4& WorldToLocal() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(Rotation()) * world; }
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    void Translate(const Vec3& worldDelta) { SetPosition(Position() + worldDelta); }
    /// Turns by Euler degrees about the object's own axes.
    void Rotate(const Vec3& degrees) { SetLocalRotation(localRotation_ * QuatFromEuler(degrees)); }

    GameObject* Owner() const { return owner_; }
    /// Changes whenever this transform or any ancestor moves; the physics piece uses it to notice
    /// that a script moved an object.
    std::uint64_t Revision() const { return revision_; }

private:
    friend class GameObject;
    friend class Engine;
    void Changed();
    bool Refuse(const char* what, bool finite) const;

    GameObject* owner_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 world_{1.0f};
    mutable bool worldDirty_ = true;
    mutable Mat4 inverse_{1.0f};
    mutable bool inverseDirty_ = true;
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable bool rotationDirty_ = true;
    std::uint64_t revision_ = 0;
};

/// A named, tagged object on one of 32 layers, with a transform, components and children.
class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& Tag() const { return *tag_; }
    void SetTag(std::string_view t);
    bool CompareTag(std::string_view t) const { return *tag_ == t; }
    int Layer() const { return layer_; }
    /// Layers are 0..31; anything else is refused with an error naming the object.
    void SetLayer(int layer);

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    Transform* operator->() { return &transform_; }

    // Activation -------------------------------------------------------------------------------
    bool ActiveSelf() const { return activeSelf_; }
    /// Active and every ancestor active: only then do its components get calls.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    /// Turning an object off calls OnDisable on its enabled components (and its children's) and ends
    /// their routines; turning it on calls Awake (first time) and OnEnable.
    void SetActive(bool active);

    // Hierarchy --------------------------------------------------------------------------------
    GameObject* Parent() const { return parent_; }
    /// Moves under `parent` (nullptr: to the root). With `worldPositionStays` the world position,
    /// rotation and scale are kept; without, the local values are kept.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    std::size_t ChildCount() const { return children_.size(); }
    GameObject* Child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    /// Finds a descendant by a path of names ("Body/Cockpit"); "" is this object.
    GameObject* Find(std::string_view path) const;
    /// Path of names from the root, "Root/Child/Grandchild".
    std::string Path() const;
    GameObject* Root();
    bool IsChildOf(const GameObject* ancestor) const;

    // Components -------------------------------------------------------------------------------
    template <class T, class... Args> T* AddComponent(Args&&... args);
    /// Adds a component by its registered type name; nullptr (with an error) if the name is unknown.
    Component* AddComponent(std::string_view typeName);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    Component* GetComponent(std::string_view typeName) const;
    const ComponentList& Components() const { return components_; }

    // Persistence ------------------------------------------------------------------------------
    /// Roots marked persistent survive scene changes.
    bool Persistent() const { return persistent_; }

    Engine& GetEngine() const { return *engine_; }

private:
    friend class Engine;
    friend class Transform;
    friend class DataLoader;
    friend class DataBuilder;
    friend class Component;
    GameObject(Engine* engine, std::string name);
    void AttachComponent(std::unique_ptr<Component> c);
    void RecomputeActive(bool parentActive);
    void MarkChildrenChanged();
    Component* FindComponent(std::type_index t, bool (*is)(const Component*)) const;

    // What a teardown reads of every object comes first, in its first two cache lines; the
    // transform, which a teardown never reads, comes last.
    Engine* engine_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false; // set once it joins the world
    bool persistent_ = false;
    bool destroying_ = false;
    bool inWorld_ = false;
    bool detachPending_ = false; // dead, still in its parent's (or the roots') list until a sweep
    std::uint32_t pendingChildren_ = 0; // children marked to leave this one's list with the sweep
    // A scene has a handful of tags and many objects: each object points at its tag's one copy, so
    // the tag costs 8 bytes here and nothing to free.
    const std::string* tag_;
    GameObject* parent_ = nullptr;
    ObjectList children_;
    ComponentList components_;
    std::string name_;
    Transform transform_{this};
};

/// Hooks the engine calls on components. The engine notices at registration which hooks a type
/// overrides and calls only those: a component that overrides nothing costs nothing per frame.
enum HookBit : std::uint32_t {
    kHookUpdate = 1u << 0,
    kHookFixedUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookStart = 1u << 3,
};

/// Base of every component. Override the hooks you need; none of them needs to call the base.
class Component : public Object {
public:
    ~Component() override;

    GameObject* GetGameObject() const { return gameObject_; }
    GameObject& Go() const { return *gameObject_; }
    Transform& GetTransform() const { return gameObject_->GetTransform(); }
    const ComponentType& Type() const { return *type_; }
    const std::string& TypeName() const;
    Engine& GetEngine() const { return gameObject_->GetEngine(); }

    /// A disabled component gets no every-frame calls; its routines keep running (they end only when
    /// the object is deactivated or the component destroyed).
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e);
    /// Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    template <class T> T* GetComponent() const { return gameObject_->GetComponent<T>(); }

    // Routines ---------------------------------------------------------------------------------
    /// Starts a routine owned by this component (runs to its first wait at once).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& h);
    void StopAllRoutines();

    // Hooks, in the order the engine calls them ------------------------------------------------
    /// Once, when the object first becomes active in the hierarchy (at once for a live object).
    virtual void Awake() {}
    /// Each time the component becomes enabled and its object active.
    virtual void OnEnable() {}
    /// Once, before the first Update or FixedUpdate of an enabled component.
    virtual void Start() {}
    /// Every physics step (fixed 0.02 s of game time).
    virtual void FixedUpdate() {}
    /// Every frame.
    virtual void Update() {}
    /// Every frame after all Update calls (late cameras).
    virtual void LateUpdate() {}
    /// When it stops being enabled-and-active (also before OnDestroy).
    virtual void OnDisable() {}
    /// Once, when destroyed (only if Awake ran).
    virtual void OnDestroy() {}
    /// When the application is paused (true) or resumed (false).
    virtual void OnApplicationPause(bool paused) {}

private:
    friend class Engine;
    friend class GameObject;
    friend class DataLoader;
    friend class DataBuilder;
    GameObject* gameObject_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool live_ = false; // between OnEnable and OnDisable
    bool destroying_ = false; // on its way out: nothing switches it on again
    int hookIndex_[3] = {-1, -1, -1};
    std::vector<std::shared_ptr<RoutineState>> routines_;
};

} // namespace sky
