#include "engine/core/engine.hpp"

#include "engine/core/data.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

namespace sky {

namespace {
Engine* current = nullptr;
constexpr int kUpdate = 0, kFixed = 1, kLate = 2;
constexpr std::uint32_t kListBits[3] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate};

// A scene's teardown walks thousands of objects that left the caches long ago, and each one is a
// chain of loads: the object, then its life block and its component list, then its components, then
// theirs. Asked for one link per step, a few objects apart, the loads of several objects overlap
// instead of each waiting on the one before. Both are forced inline: out of line, GCC sees
// functions that only read and drops the calls.
[[gnu::always_inline]] inline void Prefetch(const void* p) { __builtin_prefetch(p, 1, 3); }

template <class At> [[gnu::always_inline]] inline void PrefetchTeardown(std::size_t i, std::size_t n, At at) {
    if (i + 12 < n) {
        const char* g = reinterpret_cast<const char*>(at(i + 12));
        Prefetch(g); // what a teardown reads of an object is in its first two lines
        Prefetch(g + 64);
    }
    if (i + 8 < n) {
        const GameObject* g = at(i + 8);
        Prefetch(g->Life().get());
        if (!g->Components().empty()) Prefetch(g->Components().data());
    }
    if (i + 4 < n)
        for (const auto& c : at(i + 4)->Components()) {
            Prefetch(c.get());
            Prefetch(reinterpret_cast<const char*>(c.get()) + 64);
        }
    if (i + 2 < n)
        for (const auto& c : at(i + 2)->Components()) Prefetch(c->Life().get());
}
} // namespace

Engine* Engine::Current() { return current; }

Engine::Engine() {
    previous_ = current;
    current = this;
}

Engine::~Engine() {
    Engine* saved = current;
    current = this;
    // Roots stay in their list while they go, so the calls made meanwhile still find them (and may
    // move them); what those calls make goes in a further round.
    for (int round = 0; round < 16; ++round) {
        std::vector<GameObject*> alive;
        for (auto& r : roots_)
            if (r->IsAlive() && !r->destroying_) alive.push_back(r.get());
        if (alive.empty()) break;
        BeginSweep(alive.size());
        for (GameObject* r : alive)
            if (r->IsAlive() && !r->destroying_ && !r->parent_) Kill(r);
        EndSweep();
    }
    FlushGraveyard();
    systems_.clear();
    current = saved == this ? previous_ : saved;
}

// ---- registry of live objects ---------------------------------------------------------------------

void Engine::Register(Object* o) { byId_.Insert(o->InstanceId(), o); }
void Engine::Unregister(Object* o) { byId_.Erase(o->InstanceId()); }

Object* Engine::FindByInstanceId(std::uint64_t id) const { return byId_.Find(id); }

// ---- creation and hierarchy -----------------------------------------------------------------------

GameObject* Engine::CreateGameObject(std::string name, GameObject* parent) {
    std::unique_ptr<GameObject> go(new GameObject(this, std::move(name)));
    GameObject* raw = go.get();
    Adopt(std::move(go), parent);
    return raw;
}

GameObject* Engine::Attach(std::unique_ptr<GameObject> go, GameObject* parent) {
    GameObject* raw = go.get();
    raw->parent_ = parent;
    if (parent) parent->children_.push_back(std::move(go));
    else roots_.push_back(std::move(go));
    raw->transform_.Changed();
    bool worldNow = parent ? parent->inWorld_ : true;
    // Joining the world: every object of the subtree becomes findable before any Awake runs.
    if (worldNow && !raw->inWorld_) JoinWorld(raw);
    return raw;
}

void Engine::Adopt(std::unique_ptr<GameObject> go, GameObject* parent) {
    GameObject* raw = Attach(std::move(go), parent);
    if (raw->inWorld_) raw->RecomputeActive(parent ? parent->activeInHierarchy_ : true);
}

void Engine::JoinWorld(GameObject* g) {
    g->inWorld_ = true;
    Register(g);
    for (auto& c : g->components_) Register(c.get());
    for (auto& ch : g->children_) JoinWorld(ch.get());
}

void Engine::MarkActive(GameObject* g, bool parentActive) {
    g->activeInHierarchy_ = g->activeSelf_ && parentActive && g->inWorld_ && !g->destroying_;
    for (auto& ch : g->children_) MarkActive(ch.get(), g->activeInHierarchy_);
}

void Engine::AwakenTree(GameObject* g) {
    if (!g->IsAlive() || !g->activeInHierarchy_) return;
    Awaken(g);
    std::vector<GameObject*> kids;
    for (auto& ch : g->children_) kids.push_back(ch.get());
    for (GameObject* ch : kids) {
        if (!g->activeInHierarchy_) return; // an Awake switched this object off: its children with it
        if (ch->parent_ == g) AwakenTree(ch);
    }
}

std::unique_ptr<GameObject> Engine::Detach(GameObject* go, bool joined) {
    if (go->detachPending_) return nullptr; // already on its way out with the next sweep
    if (sweepDepth_ > 0 && go->destroying_) {
        // Dead and leaving with many others: it stays where it is (callbacks skip the dead) and the
        // sweep's end takes all of them out at once.
        go->detachPending_ = true;
        // A parentless object that joined the world is a root; one that never joined (a staged
        // scene's) is in no list here, and counting it would make the count lie.
        if (go->parent_) {
            if (go->parent_->pendingChildren_++ == 0) sweepParents_.push_back(go->parent_);
        } else if (joined) {
            ++sweepRootsPending_;
        }
        return nullptr;
    }
    auto& list = go->parent_ ? go->parent_->children_ : roots_;
    // Searched from the back: what goes alone is most often what was made last.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->get() == go) {
            auto owned = std::move(*it);
            list.erase(std::next(it).base());
            go->parent_ = nullptr;
            return owned;
        }
    }
    return nullptr;
}

void Engine::BeginSweep(std::size_t expected) {
    ++sweepDepth_;
    // Room for what is about to go, taken before the kills free their small blocks (see EndSweep).
    graveyardObjects_.reserve(graveyardObjects_.size() + expected);
}

void Engine::EndSweep() {
    if (--sweepDepth_ > 0) return;
    auto sweep = [this](ObjectList& list, std::size_t dead) {
        // One reservation: growing the graveyard step by step costs big reallocations, and each one
        // makes the allocator merge every small block the kills just freed.
        graveyardObjects_.reserve(graveyardObjects_.size() + dead);
        std::size_t w = 0;
        for (std::size_t r = 0; r < list.size(); ++r) {
            if (r + 16 < list.size()) Prefetch(list[r + 16].get());
            if (list[r]->detachPending_) {
                list[r]->detachPending_ = false;
                list[r]->parent_ = nullptr;
                graveyardObjects_.push_back(std::move(list[r]));
            } else {
                if (w != r) list[w] = std::move(list[r]);
                ++w;
            }
        }
        list.resize(w);
    };
    // When everything in a list goes (a scene change that keeps nothing, all of an object's
    // children), the list moves to the graveyard as it is, without reading each object again: on a
    // big scene that is one more trip to memory for each. Their pending flags and parent stay as
    // they were; nothing reads them once the list has let them go, and the frame's end frees them.
    auto sweepList = [&](ObjectList& list, std::size_t dead) {
        if (dead == 0) return;
        if (dead < list.size()) {
            sweep(list, dead);
            return;
        }
        graveyardObjects_.reserve(graveyardObjects_.size() + dead);
        std::move(list.begin(), list.end(), std::back_inserter(graveyardObjects_));
        list.clear();
    };
    sweepList(roots_, std::exchange(sweepRootsPending_, 0));
    auto parents = std::move(sweepParents_);
    sweepParents_.clear();
    // A parent's memory stays until the graveyard is freed, so each list here is still there; the
    // lists of parents that are dead themselves are swept too, so every entry leaves the same way.
    // (Each parent is listed once: when its first child was marked.)
    for (GameObject* p : parents) sweepList(p->children_, std::exchange(p->pendingChildren_, 0));
}

void Engine::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    GameObject* root = go->Root();
    if (root->persistent_) return;
    root->persistent_ = true;
    persistentObjects_.insert(
        std::lower_bound(persistentObjects_.begin(), persistentObjects_.end(), root, std::less<GameObject*>()), root);
}

// ---- component activation -------------------------------------------------------------------------

void Engine::ComponentAdded(Component* c) {
    Register(c);
    GameObject* go = c->gameObject_;
    if (!go->activeInHierarchy_) return; // Awake waits for the first activation
    c->awoken_ = true;
    c->Awake();
    if (c->IsAlive() && c->enabled_ && go->activeInHierarchy_) Activate(c);
}

void Engine::ComponentEnabledChanged(Component* c) {
    if (!c->IsAlive() || !c->gameObject_->activeInHierarchy_ || !c->awoken_) return;
    if (c->enabled_) Activate(c);
    else Deactivate(c, false);
}

namespace {
// A list copied on the stack while it is short (almost always): a teardown of many objects makes
// these copies for each one, and a heap block for each is most of what tearing down costs.
template <class T, std::size_t N> class ShortList {
public:
    void push_back(T v) {
        if (size_ < N) inline_[size_] = v;
        else {
            if (size_ == N) heap_.assign(inline_, inline_ + N);
            heap_.push_back(v);
        }
        ++size_;
    }
    const T* begin() const { return size_ <= N ? inline_ : heap_.data(); }
    const T* end() const { return begin() + size_; }
    std::size_t size() const { return size_; }

private:
    T inline_[N];
    std::vector<T> heap_;
    std::size_t size_ = 0;
};

// The components of an object as they are now: calls may take some out of the object's list (a
// destroyed one stays in memory until the frame ends), and the next one must not be skipped.
ShortList<Component*, 8> ComponentsNow(const GameObject* g) {
    ShortList<Component*, 8> out;
    for (auto& c : g->Components()) out.push_back(c.get());
    return out;
}
} // namespace

void Engine::Awaken(GameObject* go) {
    for (Component* c : ComponentsNow(go)) {
        if (!c->IsAlive()) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (!go->activeInHierarchy_) return; // Awake switched the object off again
        if (c->IsAlive() && c->enabled_) Activate(c);
    }
}

void Engine::Activate(Component* c) {
    // A dying component's own OnDestroy (or anyone's) may enable it or switch its object on again;
    // it must not rejoin the frame lists it is about to leave for good.
    if (c->live_ || c->destroying_) return;
    c->live_ = true;
    std::uint32_t hooks = c->type_->hooks;
    for (int l = 0; l < 3; ++l) {
        if (hooks & kListBits[l]) {
            c->hookIndex_[l] = static_cast<int>(hookLists_[l].size());
            hookLists_[l].push_back(c);
        }
    }
    if (!c->started_) {
        if (hooks & kHookStart) {
            if (!c->startQueued_) {
                c->startQueued_ = true;
                pendingStart_.push_back(c);
            }
        } else {
            c->started_ = true;
        }
    }
    c->OnEnable();
}

void Engine::Deactivate(Component* c, bool stopRoutines) {
    if (stopRoutines) c->StopAllRoutines();
    if (!c->live_) return;
    c->live_ = false;
    for (int l = 0; l < 3; ++l) {
        if (c->hookIndex_[l] >= 0) {
            hookLists_[l][c->hookIndex_[l]] = nullptr;
            c->hookIndex_[l] = -1;
            hookDirty_[l] = true;
        }
    }
    c->OnDisable();
}

std::size_t Engine::LiveComponentCount(std::uint32_t hook) const {
    for (int l = 0; l < 3; ++l)
        if (kListBits[l] == hook)
            return std::count_if(hookLists_[l].begin(), hookLists_[l].end(), [](Component* c) { return c; });
    return 0;
}

void Engine::Compact(int l) {
    if (!hookDirty_[l]) return;
    auto& list = hookLists_[l];
    std::size_t w = 0;
    for (std::size_t r = 0; r < list.size(); ++r) {
        if (!list[r]) continue;
        list[w] = list[r];
        list[w]->hookIndex_[l] = static_cast<int>(w);
        ++w;
    }
    list.resize(w);
    hookDirty_[l] = false;
}

template <class F> void Engine::CallHook(int l, F&& fn) {
    // Components added during this pass wait for the next one (they have not started yet).
    std::size_t n = hookLists_[l].size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = hookLists_[l][i];
        if (c && c->started_) fn(c);
    }
    Compact(l);
}

void Engine::RunStarts() {
    for (int round = 0; round < 16 && !pendingStart_.empty(); ++round) {
        auto list = std::move(pendingStart_);
        pendingStart_.clear();
        for (Component* c : list) {
            // A queued component may have died; its memory is still in the graveyard until frame end.
            if (!c->IsAlive()) continue;
            c->startQueued_ = false;
            if (c->started_) continue;
            if (!c->live_) { // disabled before its first frame: start when enabled again
                continue;
            }
            c->started_ = true;
            c->Start();
        }
    }
}

// ---- destruction ----------------------------------------------------------------------------------

void Engine::Destroy(Object* o, float delay) {
    if (!o || !o->IsAlive()) return;
    delayed_.push_back({o->Life(), clock_.gameTime + std::max(0.0f, delay)});
}

void Engine::DestroyImmediate(Object* o) {
    if (!o || !o->IsAlive()) return;
    if (auto* go = dynamic_cast<GameObject*>(o)) Kill(go);
    else if (auto* c = dynamic_cast<Component*>(o)) KillComponent(c);
}

void Engine::ForgetStart(Component* c) {
    // Its memory goes with the graveyard at the end of this frame, and the queue may outlive that
    // (a component made after this frame's Start calls waits for the next frame's).
    // Searching the queue for each one would cost its length per component; the dead are dropped
    // in one pass before the graveyard frees them (RunStarts skips them meanwhile).
    if (!c->startQueued_) return;
    c->startQueued_ = false;
    pendingStartHasDead_ = true;
}

void Engine::KillComponent(Component* c) {
    GameObject* go = c->gameObject_;
    c->destroying_ = true;
    Deactivate(c, true);
    c->StopAllRoutines();
    if (c->awoken_) c->OnDestroy();
    if (!c->IsAlive()) return;
    c->Kill();
    ForgetStart(c);
    Unregister(c);
    // Take it out of its object's list now; it lives on in the graveyard until the frame ends, so a
    // component that destroyed itself can still return from the call it is in.
    for (auto it = go->components_.begin(); it != go->components_.end(); ++it) {
        if (it->get() == c) {
            graveyardComponents_.push_back(std::move(*it));
            go->components_.erase(it);
            break;
        }
    }
}

void Engine::Kill(GameObject* go) {
    if (go->destroying_) return;
    // Everything below is marked first, so nothing of it can be switched on again or moved out of
    // the tree (SetActive and SetParent refuse dying objects) while the calls below run.
    std::function<void(GameObject*)> mark = [&](GameObject* g) {
        g->destroying_ = true;
        for (auto& ch : g->children_) mark(ch.get());
    };
    mark(go);
    // The calls may still hang new children or components on the dying objects, or move live objects
    // under them: those go with the tree too. So each step walks the tree as it is then, parents
    // before children, through copies of the lists the calls may change.
    auto walk = [](GameObject* root, const std::function<void(GameObject*)>& fn) {
        std::function<void(GameObject*)> visit = [&](GameObject* g) {
            fn(g);
            ShortList<GameObject*, 8> kids;
            for (auto& ch : g->children_) kids.push_back(ch.get());
            for (GameObject* ch : kids)
                if (ch->parent_ == g && !ch->detachPending_) visit(ch); // a pending one is done already
        };
        visit(root);
    };
    // First every component stops (OnDisable), then each is destroyed (OnDestroy).
    walk(go, [&](GameObject* g) {
        g->destroying_ = true;
        g->activeInHierarchy_ = false;
        for (Component* c : ComponentsNow(g))
            if (c->IsAlive()) Deactivate(c, true);
    });
    ShortList<GameObject*, 8> subtree;
    walk(go, [&](GameObject* g) { subtree.push_back(g); });
    for (auto& s : systems_)
        for (GameObject* g : subtree) s->OnObjectDestroyed(g);
    walk(go, [&](GameObject* g) {
        g->destroying_ = true;
        g->activeInHierarchy_ = false;
        for (Component* c : ComponentsNow(g)) {
            if (!c->IsAlive()) continue;
            // Switched on again under the tree since the first walk (moved in below a part of it
            // that had not stopped yet): it stops before it goes, and leaves the frame lists.
            Deactivate(c, true);
            if (!c->IsAlive()) continue;
            c->StopAllRoutines();
            if (c->awoken_) c->OnDestroy();
            if (!c->IsAlive()) continue;
            c->Kill();
            ForgetStart(c);
            Unregister(c);
        }
    });
    // What the OnDestroy calls added was never woken (everything here is inactive by now); it goes
    // without calls, but it leaves the registry before its memory goes with its parent's.
    const bool joined = go->inWorld_;
    walk(go, [&](GameObject* g) {
        g->destroying_ = true;
        g->activeInHierarchy_ = false;
        for (auto& c : g->components_) {
            if (!c->IsAlive()) continue;
            c->StopAllRoutines();
            c->Kill();
            ForgetStart(c.get());
            Unregister(c.get());
        }
        if (g->IsAlive()) {
            g->Kill();
            Unregister(g);
        }
        if (g->persistent_) {
            auto& list = persistentObjects_;
            auto it = std::lower_bound(list.begin(), list.end(), g, std::less<GameObject*>());
            if (it != list.end() && *it == g) list.erase(it);
        }
        g->inWorld_ = false;
    });
    if (auto owned = Detach(go, joined)) graveyardObjects_.push_back(std::move(owned));
}

void Engine::FlushDestroy(bool all) {
    if (delayed_.empty()) return;
    auto list = std::move(delayed_);
    delayed_.clear();
    BeginSweep(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Many at once come from memory: the life blocks and their objects are asked for ahead.
        if (i + 16 < list.size()) Prefetch(list[i + 16].target.get());
        if (i + 8 < list.size())
            if (const Object* ahead = list[i + 8].target->target) Prefetch(ahead);
        auto& d = list[i];
        if (!d.target->target) continue;
        if (all || d.at <= clock_.gameTime + 1e-5) DestroyImmediate(d.target->target);
        else delayed_.push_back(d);
    }
    EndSweep();
}

void Engine::FlushGraveyard() {
    // Freeing may run destructors that destroy more; loop until nothing is left.
    while (!graveyardObjects_.empty() || !graveyardComponents_.empty()) {
        if (pendingStartHasDead_) {
            std::erase_if(pendingStart_, [](Component* c) { return !c->IsAlive(); });
            pendingStartHasDead_ = false;
        }
        auto objs = std::move(graveyardObjects_);
        auto comps = std::move(graveyardComponents_);
        graveyardObjects_.clear();
        graveyardComponents_.clear();
        comps.clear();
        for (std::size_t i = 0; i < objs.size(); ++i) {
            PrefetchTeardown(i, objs.size(), [&](std::size_t k) { return objs[k].get(); });
            objs[i].reset();
        }
        objs.clear();
    }
}

// ---- lookups --------------------------------------------------------------------------------------

void Engine::ForEachObject(const std::function<void(GameObject*)>& fn, bool includeInactive) const {
    std::function<void(GameObject*)> walk = [&](GameObject* g) {
        if (!g->IsAlive()) return;
        if (!includeInactive && !g->activeInHierarchy_) return;
        fn(g);
        for (std::size_t i = 0; i < g->children_.size(); ++i) walk(g->children_[i].get());
    };
    for (std::size_t i = 0; i < roots_.size(); ++i) walk(roots_[i].get());
}

GameObject* Engine::Find(std::string_view nameOrPath) const {
    auto slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        std::string_view rootName = nameOrPath.substr(0, slash);
        for (auto& r : roots_) {
            if (r->IsAlive() && r->activeInHierarchy_ && r->name_ == rootName) {
                GameObject* g = r->Find(nameOrPath.substr(slash + 1));
                if (g && g->activeInHierarchy_) return g;
            }
        }
        return nullptr;
    }
    GameObject* found = nullptr;
    ForEachObject(
        [&](GameObject* g) {
            if (!found && g->name_ == nameOrPath) found = g;
        },
        false);
    return found;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    ForEachObject(
        [&](GameObject* g) {
            if (!found && *g->tag_ == tag) found = g;
        },
        false);
    return found;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    ForEachObject(
        [&](GameObject* g) {
            if (*g->tag_ == tag) out.push_back(g);
        },
        false);
    return out;
}

// ---- templates ------------------------------------------------------------------------------------

GameObject* Engine::Instantiate(const std::string& templateName, GameObject* parent) {
    DataLoader loader(*this);
    auto go = loader.LoadTemplateByName(templateName);
    if (!go) return nullptr;
    GameObject* raw = go.get();
    Adopt(std::move(go), parent);
    return raw;
}

GameObject* Engine::Instantiate(const std::string& templateName, const Vec3& position, const Quat& rotation,
                                GameObject* parent) {
    DataLoader loader(*this);
    auto go = loader.LoadTemplateByName(templateName);
    if (!go) return nullptr;
    GameObject* raw = go.get();
    // Placed before it joins the world, so its Awake already sees where it stands.
    raw->transform_.localPosition_ = position;
    raw->transform_.localRotation_ = rotation;
    Adopt(std::move(go), nullptr);
    if (parent) raw->SetParent(parent, true);
    return raw;
}

GameObject* Engine::InstantiateJson(const Json& data, const std::string& sourceName, GameObject* parent) {
    DataLoader loader(*this);
    auto go = loader.LoadTemplate(data, sourceName);
    if (!go) return nullptr;
    GameObject* raw = go.get();
    Adopt(std::move(go), parent);
    return raw;
}

GameObject* Engine::Instantiate(GameObject* original, GameObject* parent) {
    if (!original || !original->IsAlive()) return nullptr;
    DataLoader loader(*this);
    auto go = loader.Clone(original);
    if (!go) return nullptr;
    GameObject* raw = go.get();
    if (parent) Adopt(std::move(go), parent);
    else {
        // Same world place as the original, like a copy made beside it.
        Vec3 p = original->transform_.Position();
        Quat q = original->transform_.Rotation();
        raw->transform_.localPosition_ = p;
        raw->transform_.localRotation_ = q;
        raw->transform_.localScale_ = original->transform_.LossyScale();
        Adopt(std::move(go), nullptr);
    }
    return raw;
}

// ---- scenes ---------------------------------------------------------------------------------------

void Engine::LoadScene(const std::string& name) { pendingScene_ = name; }

bool Engine::LoadSceneNow(const std::string& name) {
    DataLoader loader(*this);
    std::vector<std::unique_ptr<GameObject>> staged;
    if (!loader.LoadSceneByName(name, staged)) return false;
    return InstallScene(std::move(staged), name);
}

bool Engine::LoadSceneFromJson(const Json& data, const std::string& name) {
    DataLoader loader(*this);
    std::vector<std::unique_ptr<GameObject>> staged;
    if (!loader.LoadScene(data, name, staged)) return false;
    return InstallScene(std::move(staged), name);
}

std::shared_ptr<SceneLoadOperation> Engine::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->name = name;
    asyncLoads_.push_back(op);
    return op;
}

bool Engine::InstallScene(std::vector<std::unique_ptr<GameObject>> staged, const std::string& name) {
    // The old scene goes first (everything that is not persistent), then the new one joins.
    // Which roots stay is read off the engine's short list of persistent objects, not off each
    // root: a big scene's roots are out of the caches, and this would be one more walk over them.
    std::vector<GameObject*> old;
    old.reserve(roots_.size());
    const auto& staying = persistentObjects_;
    for (auto& r : roots_)
        if (!std::binary_search(staying.begin(), staying.end(), r.get(), std::less<GameObject*>()))
            old.push_back(r.get());
    BeginSweep(old.size());
    for (std::size_t i = 0; i < old.size(); ++i) {
        PrefetchTeardown(i, old.size(), [&](std::size_t k) { return old[k]; });
        if (old[i]->IsAlive()) Kill(old[i]);
    }
    EndSweep();
    sceneName_ = name;
    // The whole scene joins the world and counts as active before the first Awake runs, so every
    // object of the scene can find every other (by name, tag or type) from the first Awake on,
    // whatever the order of the roots in the file. Awake then runs root by root, depth first, as
    // it does for one object joining: an object switched off by an earlier Awake is skipped, one
    // switched on is woken by that switch and not again here.
    std::vector<GameObject*> joined;
    joined.reserve(staged.size());
    for (auto& g : staged) {
        GameObject* raw = Attach(std::move(g), nullptr);
        MarkActive(raw, true);
        joined.push_back(raw);
    }
    for (GameObject* g : joined) AwakenTree(g);
    for (auto& s : systems_) s->OnSceneLoaded(name);
    auto callbacks = sceneLoaded_;
    for (auto& [id, fn] : callbacks) fn(name);
    return true;
}

void Engine::SwitchScene(const std::string& name) {
    if (!LoadSceneNow(name)) Log::Error("scene \"" + name + "\" was not loaded; the scene \"" + sceneName_ + "\" stays");
}

int Engine::OnSceneLoaded(std::function<void(const std::string&)> fn) {
    int id = nextCallbackId_++;
    sceneLoaded_[id] = std::move(fn);
    return id;
}
void Engine::RemoveSceneLoaded(int id) { sceneLoaded_.erase(id); }

int Engine::OnAfterPhysicsStep(std::function<void()> fn) {
    int id = nextCallbackId_++;
    afterPhysics_[id] = std::move(fn);
    return id;
}

// ---- the frame ------------------------------------------------------------------------------------

void Engine::RunPhysicsStep() {
    clock_.inFixedStep = true;
    clock_.fixedTime += clock_.fixedDeltaTime;
    CallHook(kFixed, [](Component* c) { c->FixedUpdate(); });
    routines_.RunFixedStep();
    for (auto& s : systems_) s->PhysicsStep(clock_.fixedDeltaTime);
    clock_.fixedStepCount++;
    for (auto& [id, fn] : afterPhysics_) fn();
    clock_.inFixedStep = false;
}

void Engine::Frame(float dt) {
    Engine* saved = current;
    current = this;
    clock_.unscaledDeltaTime = dt;
    clock_.unscaledTime += dt;
    clock_.deltaTime = std::min(dt, clock_.maximumDeltaTime) * clock_.timeScale;
    clock_.gameTime += clock_.deltaTime;
    routines_.SetFrame(clock_.frameCount);

    // 1. input
    input_.Deliver(clock_.unscaledTime);
    for (auto& s : systems_) s->OnInput();

    // 2. physics steps
    RunStarts();
    clock_.accumulator += clock_.deltaTime;
    while (clock_.accumulator >= clock_.fixedDeltaTime - 1e-7) {
        clock_.accumulator -= clock_.fixedDeltaTime;
        RunPhysicsStep();
    }
    if (clock_.accumulator < 0) clock_.accumulator = 0;

    // 3. first frames, every frame, routines, systems
    RunStarts();
    CallHook(kUpdate, [](Component* c) { c->Update(); });
    routines_.RunUpdate(clock_.gameTime, clock_.unscaledTime);
    for (auto& s : systems_) s->Update(clock_.deltaTime);

    // 4. after the frame
    CallHook(kLate, [](Component* c) { c->LateUpdate(); });
    for (auto& s : systems_) s->LateUpdate();

    // 5. drawing
    for (auto& s : systems_) s->Render();

    // 6. end of frame
    routines_.RunEndOfFrame();
    for (auto& s : systems_) s->EndOfFrame();
    FlushDestroy(false);
    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        SwitchScene(name);
    }
    // Background loads: prepare on the frame after the request, activate when allowed.
    for (auto& op : asyncLoads_) {
        DataLoader loader(*this);
        StagedScene st{op, {}};
        if (!loader.LoadSceneByName(op->name, st.objects)) {
            op->failed = true;
            op->isDone = true;
            op->error = loader.LastError();
            continue;
        }
        op->progress = 0.9f;
        staged_.push_back(std::move(st));
    }
    asyncLoads_.clear();
    for (std::size_t i = 0; i < staged_.size();) {
        if (staged_[i].op->allowSceneActivation) {
            auto st = std::move(staged_[i]);
            staged_.erase(staged_.begin() + static_cast<long>(i));
            InstallScene(std::move(st.objects), st.op->name);
            st.op->progress = 1;
            st.op->isDone = true;
        } else {
            ++i;
        }
    }
    FlushGraveyard();
    clock_.frameCount++;
    input_.EndFrame();
    current = saved;
}

void Engine::Pause(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    // Who is told is decided first: a call may destroy or switch off others (they are then skipped)
    // or take objects out of the lists, which must not make anyone after them miss the call.
    std::vector<Component*> told;
    ForEachObject(
        [&](GameObject* g) {
            for (auto& c : g->components_)
                if (c->IsAlive() && c->live_) told.push_back(c.get());
        },
        false);
    for (Component* c : told)
        if (c->IsAlive() && c->live_) c->OnApplicationPause(paused);
    for (auto& s : systems_) s->OnPause(paused);
}

// ---- Time -----------------------------------------------------------------------------------------

namespace {
Clock& C() {
    static Clock none;
    return current ? current->GetClock() : none;
}
} // namespace
float Time::DeltaTime() { return C().inFixedStep ? C().fixedDeltaTime : C().deltaTime; }
float Time::UnscaledDeltaTime() { return C().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return C().fixedDeltaTime; }
double Time::GameTime() { return C().inFixedStep ? C().fixedTime : C().gameTime; }
double Time::UnscaledTime() { return C().unscaledTime; }
float Time::TimeScale() { return C().timeScale; }
void Time::SetTimeScale(float s) { C().timeScale = std::max(0.0f, s); }
std::uint64_t Time::FrameCount() { return C().frameCount; }
std::uint64_t Time::FixedStepCount() { return C().fixedStepCount; }
bool Time::InFixedStep() { return C().inFixedStep; }

} // namespace sky
