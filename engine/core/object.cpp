/*
 * Implements the scene tree: transforms, parent and child links, activation, and components with
 * their routines. Transform setters store local values and mark the cached world values of the
 * whole subtree stale; getters rebuild them on demand by asking the parent. GameObject edits the
 * owning lists and leaves hook calls and moves between parents to the Engine. Since those calls
 * can run game code that changes the tree again, state is set before them and checked again after
 * them.
 */
#include "engine/core/object.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

#include <atomic>
#include <mutex>
#include <string_view>
#include <unordered_set>

namespace sky {

namespace {
// Atomic so that objects made on different threads get different ids. Counting starts at 1.
std::atomic<std::uint64_t> nextId{1};

const std::string& Untagged() {
    static const std::string untagged = "Untagged";
    return untagged;
}

// Every tag an object has been given, one copy each, kept for the program's life (a game has a
// handful). Objects on any thread share them. Never freed: an object still alive while statics go
// at exit reads its tag through this.
const std::string* InternTag(std::string_view t) {
    // The default tag skips the lock and the set, and yields the same pointer the GameObject
    // constructor uses.
    if (t == Untagged()) return &Untagged();
    static std::mutex mutex;
    static auto& tags = *new std::unordered_set<std::string>();
    std::lock_guard lock(mutex);
    // For a tag already present, emplace returns the existing element. Elements of an
    // unordered_set keep their address when it rehashes, so pointers given out earlier stay valid.
    return &*tags.emplace(t).first;
}
} // namespace

// The life block comes from the pool too: it is made and, most often, dropped with its object.
Object::Object() : life_(std::allocate_shared<LifeBlock>(PoolAllocator<LifeBlock>())), id_(nextId++) {
    life_->target = this;
}
// Covers objects deleted without Kill(). Each Ref shares ownership of the block, so it can still
// read the cleared target after the object's memory is gone.
Object::~Object() { life_->target = nullptr; }

// ---- Transform ------------------------------------------------------------------------------------

bool Transform::Refuse(const char* what, bool finite) const {
    // True means the value was refused and the caller must return before storing anything. A NaN
    // let in here would spread through the cached matrices to every descendant.
    if (finite) return false;
    Log::Error(owner_->Path() + ": refused a " + what + " that is not a finite number");
    return true;
}

// Must follow every write to a local value. It recurses through the whole subtree, because a clean
// flag promises that no ancestor has changed either. It does not stop at transforms already
// marked, so their revision rises with each change. inverseDirty_ is left to LocalToWorld, which
// sets it when it rebuilds the matrix.
void Transform::Changed() {
    worldDirty_ = true;
    rotationDirty_ = true;
    ++revision_;
    owner_->MarkChildrenChanged();
}

void Transform::SetLocalPosition(const Vec3& p) {
    if (Refuse("position", IsFinite(p))) return;
    localPosition_ = p;
    Changed();
}

void Transform::SetLocalRotation(const Quat& q) {
    if (Refuse("rotation", IsFinite(q))) return;
    localRotation_ = glm::normalize(q);
    Changed();
}

void Transform::SetLocalEulerAngles(const Vec3& d) {
    if (Refuse("rotation", IsFinite(d))) return;
    SetLocalRotation(QuatFromEuler(d));
}

void Transform::SetLocalScale(const Vec3& s) {
    if (Refuse("scale", IsFinite(s))) return;
    localScale_ = s;
    Changed();
}

// Applies scale first, then rotation, then translation, then the parent's matrix. The recursion
// climbs only as far as the nearest ancestor whose matrix is still clean.
const Mat4& Transform::LocalToWorld() const {
    if (worldDirty_) {
        Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1.0f), localScale_);
        GameObject* p = owner_->Parent();
        world_ = p ? p->GetTransform().LocalToWorld() * local : local;
        worldDirty_ = false;
        inverseDirty_ = true;
    }
    return world_;
}

const Mat4& Transform::WorldToLocal() const {
    // Has to come before the test below: rebuilding the world matrix is what marks the inverse
    // stale.
    const Mat4& world = LocalToWorld();
    if (inverseDirty_) {
        inverse_ = glm::inverse(world);
        inverseDirty_ = false;
    }
    return inverse_;
}

Vec3 Transform::Position() const { return Vec3(LocalToWorld()[3]); }

Quat Transform::Rotation() const {
    // Kept like the world matrix: the physics asks every moving body under a parent for it (and its
    // parent's) every step.
    if (rotationDirty_) {
        GameObject* p = owner_->Parent();
        worldRotation_ = p ? p->GetTransform().Rotation() * localRotation_ : localRotation_;
        rotationDirty_ = false;
    }
    return worldRotation_;
}

// Multiplies the scales channel by channel up to the root, without a cache: a child of (1, 3, 1)
// under a parent of (2, 2, 2) gives (2, 6, 2).
Vec3 Transform::LossyScale() const {
    GameObject* p = owner_->Parent();
    return p ? p->GetTransform().LossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vec3& p) {
    if (Refuse("position", IsFinite(p))) return;
    GameObject* parent = owner_->Parent();
    // The w of 1 makes the parent's translation count; with 0 the point would be treated as a
    // direction.
    localPosition_ = parent ? Vec3(parent->GetTransform().WorldToLocal() * Vec4(p, 1.0f)) : p;
    Changed();
}

void Transform::SetRotation(const Quat& q) {
    if (Refuse("rotation", IsFinite(q))) return;
    GameObject* parent = owner_->Parent();
    // World rotation is parent * local, so local is inverse(parent) * world. Under a parent turned
    // 90 degrees about y, asking for 120 about y stores 30.
    localRotation_ = glm::normalize(parent ? glm::inverse(parent->GetTransform().Rotation()) * q : q);
    Changed();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    // Both values are checked before either is stored, so a refusal leaves the transform as it
    // was. A successful call bumps the revision once, not twice.
    if (Refuse("position", IsFinite(p)) || Refuse("rotation", IsFinite(q))) return;
    GameObject* parent = owner_->Parent();
    if (parent) {
        localPosition_ = Vec3(parent->GetTransform().WorldToLocal() * Vec4(p, 1.0f));
        localRotation_ = glm::normalize(glm::inverse(parent->GetTransform().Rotation()) * q);
    } else {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    }
    Changed();
}

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 1.0f)); }
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(WorldToLocal() * Vec4(world, 1.0f));
}

// ---- GameObject -----------------------------------------------------------------------------------

GameObject::GameObject(Engine* engine, std::string name)
    : engine_(engine), tag_(&Untagged()), name_(std::move(name)) {}

void GameObject::SetTag(std::string_view t) { tag_ = InternTag(t); }
GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error(Path() + ": layer " + std::to_string(layer) + " is outside 0..31");
        return;
    }
    layer_ = layer;
}

void GameObject::MarkChildrenChanged() {
    for (auto& c : children_) c->transform_.Changed();
}

// Outside the world only the flag is stored. Inside it, switching on a child of an inactive parent
// also changes just the flag, as RecomputeActive finds the combined state unchanged.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (inWorld_ && !destroying_) RecomputeActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::RecomputeActive(bool parentActive) {
    bool now = activeSelf_ && parentActive && inWorld_ && !destroying_;
    // An unchanged result ends the walk here, so a child that is itself switched off keeps its
    // whole subtree untouched when its parent comes on.
    if (now == activeInHierarchy_) return;
    // Set before the engine is called, so hooks see the new state and a nested SetActive compares
    // against it.
    activeInHierarchy_ = now;
    // The calls below may destroy components or children, or move children elsewhere, which takes
    // them out of these lists: walk copies, so nobody after them misses the change. (Whatever is
    // destroyed stays in memory until the frame ends.)
    if (now) {
        engine_->Awaken(this);
    } else {
        std::vector<Component*> comps;
        for (auto& c : components_) comps.push_back(c.get());
        for (Component* c : comps)
            if (c->IsAlive()) engine_->Deactivate(c, true);
    }
    std::vector<GameObject*> kids;
    for (auto& ch : children_) kids.push_back(ch.get());
    for (GameObject* ch : kids) {
        if (activeInHierarchy_ != now) return; // a call above changed it again; that change is done
        if (ch->parent_ != this || !ch->IsAlive()) continue; // moved away (it follows its new parent) or gone
        ch->RecomputeActive(activeInHierarchy_);
    }
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (destroying_) {
        // Moving it out would switch it on again halfway through its destruction.
        Log::Error(Path() + ": is being destroyed and cannot change its parent");
        return;
    }
    // A cycle would cut the subtree off from the roots and make walks up the parents, such as
    // Path() and Root(), endless.
    if (parent && (parent == this || parent->IsChildOf(this))) {
        Log::Error(Path() + ": cannot become a child of its own descendant " + parent->Path());
        return;
    }
    if (parent && parent->engine_ != engine_) return;
    // The world values are read while the old parent is still linked; after Adopt they would be
    // worked out from the new one.
    Vec3 wp = transform_.Position();
    Quat wr = transform_.Rotation();
    Vec3 ws = transform_.LossyScale();
    // Detach hands over ownership, so self keeps the object alive until Adopt puts it in its new
    // list.
    auto self = engine_->Detach(this);
    if (!self) return; // not in any list of the world (an engine taking itself apart)
    engine_->Adopt(std::move(self), parent);
    if (worldPositionStays) {
        Vec3 ps = parent ? parent->transform_.LossyScale() : Vec3(1);
        // Divides the old world scale by the new parent's: 6 under a parent of 2 becomes 3. Where
        // the parent's scale is 0 the world value is stored as it is, avoiding a division by zero.
        transform_.localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                      ps.z != 0 ? ws.z / ps.z : ws.z);
        transform_.SetPositionAndRotation(wp, wr);
    } else {
        // The local values stay, but the cached world values still belong to the old parent.
        transform_.Changed();
    }
}

int GameObject::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : engine_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : engine_->roots_;
    int from = SiblingIndex();
    if (from < 0) return;
    // The index is the place after removal: moving A to 2 in A B C D gives B C A D. The upper
    // bound is size - 1 because the list is one shorter when the insert runs; it cannot be
    // negative, since this object was found in the list.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto self = std::move(list[from]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(self));
}

// Walks one segment at a time and returns nullptr as soon as one has no match. Empty segments and
// "." are skipped, and ".." goes up, so "../Gun" finds a sibling. Among living children with the
// same name the first one wins, and there is no backtracking to try the others.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (seg.empty() || seg == ".") continue;
        const GameObject* next = nullptr;
        if (seg == "..") next = cur->parent_;
        else
            for (auto& c : cur->children_)
                if (c->IsAlive() && c->name_ == seg) { next = c.get(); break; }
        cur = next;
    }
    return const_cast<GameObject*>(cur);
}

std::string GameObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

GameObject* GameObject::Root() {
    GameObject* g = this;
    while (g->parent_) g = g->parent_;
    return g;
}

// Strict: an object is not a child of itself, which is why SetParent tests that case separately.
bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* g = parent_; g; g = g->parent_)
        if (g == ancestor) return true;
    return false;
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner is set before the engine hears of the component, since Component reaches its
    // transform and engine through it. Outside the world the component is only stored.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    if (inWorld_) engine_->ComponentAdded(raw);
}

Component* GameObject::AddComponent(std::string_view typeName) {
    const ComponentType* t = ComponentRegistry::Instance().Find(typeName);
    if (!t || !t->create) {
        Log::Error(Path() + ": unknown component type \"" + std::string(typeName) + "\"");
        return nullptr;
    }
    auto c = t->create();
    Component* raw = c.get();
    // Must precede AttachComponent, which may notify the engine: TypeName() and Type() dereference
    // this pointer.
    raw->type_ = t;
    AttachComponent(std::move(c));
    return raw;
}

// Matches the exact registered name, so asking for a base type's name does not find a derived one.
// Dead components are skipped because they can still be in the list.
Component* GameObject::GetComponent(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->IsAlive() && c->TypeName() == typeName) return c.get();
    return nullptr;
}

// ---- Component ------------------------------------------------------------------------------------

Component::~Component() {
    // The routines were started with this component as their owner, so they are stopped before it
    // goes.
    for (auto& r : routines_) RoutineScheduler::Stop(r);
}

const std::string& Component::TypeName() const { return type_->name; }

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Before the component is attached, or while its object is outside the world, only the flag
    // changes.
    if (gameObject_ && gameObject_->inWorld_) gameObject_->engine_->ComponentEnabledChanged(this);
}

bool Component::IsActiveAndEnabled() const {
    return IsAlive() && enabled_ && gameObject_ && gameObject_->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Needs an attached component, as gameObject_ is used even for the warning. Enabled() is not
    // asked: a disabled component on an active object may start routines.
    if (!IsAlive() || !gameObject_->ActiveInHierarchy()) {
        Log::Warning(gameObject_->Path() + ": " + TypeName() +
                     " cannot start a routine while its object is inactive");
        return RoutineHandle();
    }
    // Forget routines that have ended so the list does not grow without bound.
    std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& s) { return s->Done(); });
    auto s = GetEngine().Routines().Start(this, std::move(routine), gameObject_->Path() + ": " + TypeName());
    if (!s) return RoutineHandle();
    // A routine that finished during Start needs no later stopping, so it is not listed, but the
    // caller still gets a handle to it.
    if (!s->Done()) routines_.push_back(s);
    return RoutineHandle(s);
}

void Component::StopRoutine(const RoutineHandle& h) {
    if (auto s = h.State()) RoutineScheduler::Stop(s);
}

void Component::StopAllRoutines() {
    // The list is moved out first, so the loop walks its own copy even if stopping a routine leads
    // back into this component and changes routines_.
    auto list = std::move(routines_);
    routines_.clear();
    for (auto& r : list) RoutineScheduler::Stop(r);
}

} // namespace sky
