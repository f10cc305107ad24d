#pragma once
// Authored fields and component types.
//
// Each component declares its authored fields once, in `static void Reflect(FieldList<T>&)`; the
// scene loader, the writer, --watch and any inspector all use that one list:
//
//     struct Spinner : sky::Component {
//         float speed = 90;              // degrees per second
//         sky::Ref<sky::GameObject> axle;
//         static void Reflect(sky::FieldList<Spinner>& f) {
//             f.Field("speed", &Spinner::speed).Field("axle", &Spinner::axle);
//         }
//     };
//     registry.Register<Spinner>("Spinner");
#include "engine/core/object.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace sky {

using Json = nlohmann::json;

/// Thrown by field codecs; the loader adds the file, object, component and field to the message.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Name of a template in the resource folder ("Prefabs/Cube", "Cube"), made live by Instantiate.
struct TemplateRef {
    std::string name;
    bool Empty() const { return name.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

/// Path of an asset in the resource folder ("Textures/sun.svg", "Audios/press"). A missing asset is
/// only a warning at load: the piece that uses it draws a placeholder or stays silent.
struct AssetPath {
    std::string path;
    bool Empty() const { return path.empty(); }
    bool operator==(const AssetPath&) const = default;
};

/// What a codec may ask of the loader while reading a field.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    /// Runs `fn` once every object of the file exists (to resolve references). `fn` may throw
    /// FieldError; the message is reported at the field that asked.
    virtual void Defer(std::function<void()> fn) = 0;
    /// The object at `path` inside the file being loaded ("" or "." is the file's root object);
    /// an "id:N" path names a live object outside the file (used when copying live objects).
    virtual GameObject* FindObject(const std::string& path) = 0;
    virtual bool TemplateExists(const std::string& name) = 0;
    virtual bool AssetExists(const std::string& path) = 0;
    virtual void Warn(const std::string& message) = 0;
};

/// What a codec may ask of the writer.
class SaveContext {
public:
    virtual ~SaveContext() = default;
    /// Path of `go` relative to the root being written, or "id:N" for an object outside it.
    virtual std::string PathOf(const GameObject* go) = 0;
};

/// Entries of an enum for data files: declare with SKY_ENUM(Type, {"name", value}, ...).
#define SKY_ENUM(E, ...)                                                                              \
    inline const std::vector<std::pair<std::string, int>>& SkyEnumEntries(E) {                       \
        static const std::vector<std::pair<std::string, int>> entries{__VA_ARGS__};                  \
        return entries;                                                                              \
    }

template <class V, class = void> struct Codec; // defined below for each field kind

/// One authored field of a component type.
struct FieldInfo {
    std::string name;
    std::string kind; // "float", "vec3", "ref<Camera>", "list<int>", ...
    std::function<void(Component*, const Json&, LoadContext&)> read;
    std::function<Json(const Component*, SaveContext&)> write;
};

template <class C> class FieldList {
public:
    explicit FieldList(std::vector<FieldInfo>& out) : out_(out) {}

    /// A data member. Members of a base class are accepted too.
    template <class V, class B> FieldList& Field(const char* name, V B::*member) {
        static_assert(std::is_base_of_v<B, C>);
        out_.push_back(FieldInfo{
            name, Codec<V>::Kind(),
            [member](Component* c, const Json& j, LoadContext& ctx) {
                Codec<V>::Read(j, static_cast<C*>(c)->*member, ctx);
            },
            [member](const Component* c, SaveContext& ctx) {
                return Codec<V>::Write(static_cast<const C*>(c)->*member, ctx);
            }});
        return *this;
    }
    /// A field with its own reading and writing (a value kept in a library object, say).
    FieldList& Custom(const char* name, const char* kind, std::function<void(C&, const Json&, LoadContext&)> read,
                      std::function<Json(const C&, SaveContext&)> write) {
        out_.push_back(FieldInfo{
            name, kind,
            [read](Component* c, const Json& j, LoadContext& ctx) { read(*static_cast<C*>(c), j, ctx); },
            [write](const Component* c, SaveContext& ctx) { return write(*static_cast<const C*>(c), ctx); }});
        return *this;
    }

private:
    std::vector<FieldInfo>& out_;
};

/// A registered component type: its name, how to make one, which hooks it overrides, its fields.
struct ComponentType {
    std::string name;
    std::type_index type{typeid(void)};
    std::function<std::unique_ptr<Component>()> create; // empty for types without a default constructor
    std::uint32_t hooks = 0;
    std::vector<FieldInfo> fields;

    const FieldInfo* FindField(std::string_view n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

namespace detail {
template <class T> constexpr std::uint32_t HooksOf() {
    std::uint32_t h = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>) h |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>)
        h |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>)
        h |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Start), decltype(&Component::Start)>) h |= kHookStart;
    return h;
}
template <class T> concept Reflectable = requires(FieldList<T>& f) { T::Reflect(f); };

template <class T> ComponentType MakeType(std::string name) {
    ComponentType t;
    t.name = std::move(name);
    t.type = std::type_index(typeid(T));
    if constexpr (std::is_default_constructible_v<T>) t.create = [] { return std::make_unique<T>(); };
    t.hooks = HooksOf<T>();
    if constexpr (Reflectable<T>) {
        FieldList<T> list(t.fields);
        T::Reflect(list);
    }
    return t;
}
} // namespace detail

/// The table of component types by name. Types are registered explicitly, one function per layer
/// (RegisterEngineComponents, RegisterGameComponents); nothing registers itself.
class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    template <class T> const ComponentType& Register(const std::string& name) {
        auto& slot = TypeOf<T>();
        if (slot.name.empty() || slot.name == typeid(T).name()) slot = detail::MakeType<T>(name);
        byName_[name] = &slot;
        return slot;
    }
    const ComponentType* Find(std::string_view name) const {
        auto it = byName_.find(std::string(name));
        return it == byName_.end() ? nullptr : it->second;
    }
    std::vector<std::string> Names() const;

    /// The type record of T, registered or not (an unregistered type is named by its C++ name).
    template <class T> static ComponentType& TypeOf() {
        static ComponentType t = detail::MakeType<T>(typeid(T).name());
        return t;
    }

private:
    std::map<std::string, ComponentType*, std::less<>> byName_;
};

// ---- codecs --------------------------------------------------------------------------------------

std::string JsonTypeName(const Json& j);

template <> struct Codec<bool> {
    static const char* Kind() { return "bool"; }
    static void Read(const Json& j, bool& v, LoadContext&) {
        if (!j.is_boolean()) throw FieldError("expected true or false, got " + JsonTypeName(j));
        v = j.get<bool>();
    }
    static Json Write(bool v, SaveContext&) { return v; }
};

template <class V> struct Codec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static const char* Kind() { return "int"; }
    static void Read(const Json& j, V& v, LoadContext&) {
        // A number the field cannot hold would wrap round (or be undefined, from a float) into some
        // other value without a word: refuse it instead.
        auto outOfRange = [&] {
            return FieldError("the whole number " + j.dump() + " is outside " + std::to_string(std::numeric_limits<V>::min()) +
                              ".." + std::to_string(std::numeric_limits<V>::max()));
        };
        if (j.is_number_unsigned()) {
            if (!std::in_range<V>(j.get<std::uint64_t>())) throw outOfRange();
            v = static_cast<V>(j.get<std::uint64_t>());
            return;
        }
        if (j.is_number_integer()) {
            if (!std::in_range<V>(j.get<std::int64_t>())) throw outOfRange();
            v = static_cast<V>(j.get<std::int64_t>());
            return;
        }
        if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>()) {
            double d = j.get<double>();
            // [min, 2^digits) is exact in a double for every integer type.
            if (!(d >= static_cast<double>(std::numeric_limits<V>::min()) &&
                  d < std::ldexp(1.0, std::numeric_limits<V>::digits)))
                throw outOfRange();
            v = static_cast<V>(d);
            return;
        }
        throw FieldError("expected a whole number, got " + JsonTypeName(j));
    }
    static Json Write(V v, SaveContext&) { return v; }
};

template <class V> struct Codec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
    static const char* Kind() { return "float"; }
    static void Read(const Json& j, V& v, LoadContext&) {
        if (!j.is_number()) throw FieldError("expected a number, got " + JsonTypeName(j));
        double d = j.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<V>::max()))
            throw FieldError("the number " + j.dump() + " is too large");
        v = static_cast<V>(d);
    }
    static Json Write(V v, SaveContext&) { return v; }
};

template <> struct Codec<std::string> {
    static const char* Kind() { return "string"; }
    static void Read(const Json& j, std::string& v, LoadContext&) {
        if (!j.is_string()) throw FieldError("expected a text, got " + JsonTypeName(j));
        v = j.get<std::string>();
    }
    static Json Write(const std::string& v, SaveContext&) { return v; }
};

template <class E> struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const char* Kind() { return "enum"; }
    static void Read(const Json& j, E& v, LoadContext&) {
        const auto& entries = SkyEnumEntries(E{});
        if (j.is_string()) {
            for (auto& [n, val] : entries)
                if (n == j.get<std::string>()) { v = static_cast<E>(val); return; }
            throw FieldError("no value named \"" + j.get<std::string>() + "\"");
        }
        if (j.is_number_integer()) {
            for (auto& [name, val] : entries)
                if (j.is_number_unsigned() ? val >= 0 && static_cast<std::uint64_t>(val) == j.get<std::uint64_t>()
                                           : val == j.get<std::int64_t>()) {
                    v = static_cast<E>(val);
                    return;
                }
            throw FieldError("no value numbered " + j.dump());
        }
        throw FieldError("expected a name or number, got " + JsonTypeName(j));
    }
    static Json Write(E v, SaveContext&) {
        for (auto& [n, val] : SkyEnumEntries(E{}))
            if (val == static_cast<int>(v)) return n;
        return static_cast<int>(v);
    }
};

template <int N> void ReadFloats(const Json& j, float* out, int minCount) {
    if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > N)
        throw FieldError("expected a list of " + (minCount == N ? std::to_string(N) : std::to_string(minCount) + " to " + std::to_string(N)) +
                         " numbers, got " + JsonTypeName(j));
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) throw FieldError("expected numbers in the list, got " + JsonTypeName(j[i]));
        double d = j[i].get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
            throw FieldError("the number " + j[i].dump() + " in the list is too large");
        out[i] = static_cast<float>(d);
    }
}

template <> struct Codec<Vec2> {
    static const char* Kind() { return "vec2"; }
    static void Read(const Json& j, Vec2& v, LoadContext&) { ReadFloats<2>(j, &v.x, 2); }
    static Json Write(const Vec2& v, SaveContext&) { return Json::array({v.x, v.y}); }
};
template <> struct Codec<Vec3> {
    static const char* Kind() { return "vec3"; }
    /// Two numbers are accepted for a point on the play plane (z = 0).
    static void Read(const Json& j, Vec3& v, LoadContext&) {
        Vec3 r(0);
        ReadFloats<3>(j, &r.x, 2);
        v = r;
    }
    static Json Write(const Vec3& v, SaveContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <> struct Codec<Vec4> {
    static const char* Kind() { return "vec4"; }
    static void Read(const Json& j, Vec4& v, LoadContext&) { ReadFloats<4>(j, &v.x, 4); }
    static Json Write(const Vec4& v, SaveContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
template <> struct Codec<Color> {
    static const char* Kind() { return "color"; }
    /// [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
    static void Read(const Json& j, Color& v, LoadContext&);
    static Json Write(const Color& v, SaveContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
};
template <> struct Codec<Quat> {
    static const char* Kind() { return "euler"; }
    static void Read(const Json& j, Quat& v, LoadContext&) {
        Vec3 e(0);
        ReadFloats<3>(j, &e.x, 1);
        v = QuatFromEuler(e);
    }
    static Json Write(const Quat& v, SaveContext&) {
        Vec3 e = EulerFromQuat(v);
        return Json::array({e.x, e.y, e.z});
    }
};

template <> struct Codec<TemplateRef> {
    static const char* Kind() { return "template"; }
    static void Read(const Json& j, TemplateRef& v, LoadContext& ctx) {
        if (j.is_null()) { v.name.clear(); return; }
        if (!j.is_string()) throw FieldError("expected a template name, got " + JsonTypeName(j));
        std::string name = j.get<std::string>();
        if (!name.empty() && !ctx.TemplateExists(name)) throw FieldError("no template named \"" + name + "\"");
        v.name = name;
    }
    static Json Write(const TemplateRef& v, SaveContext&) { return v.name.empty() ? Json() : Json(v.name); }
};

template <> struct Codec<AssetPath> {
    static const char* Kind() { return "asset"; }
    static void Read(const Json& j, AssetPath& v, LoadContext& ctx) {
        if (j.is_null()) { v.path.clear(); return; }
        if (!j.is_string()) throw FieldError("expected an asset path, got " + JsonTypeName(j));
        v.path = j.get<std::string>();
        if (!v.path.empty() && !ctx.AssetExists(v.path)) ctx.Warn("missing asset \"" + v.path + "\"");
    }
    static Json Write(const AssetPath& v, SaveContext&) { return v.path.empty() ? Json() : Json(v.path); }
};

template <class V> struct Codec<std::vector<V>> {
    static std::string KindName() { return std::string("list<") + Codec<V>::Kind() + ">"; }
    static const char* Kind() {
        static const std::string k = KindName();
        return k.c_str();
    }
    static void Read(const Json& j, std::vector<V>& v, LoadContext& ctx) {
        if (!j.is_array()) throw FieldError("expected a list, got " + JsonTypeName(j));
        // Resize first: deferred reference reads keep pointers into the elements.
        v.clear();
        v.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                Codec<V>::Read(j[i], v[i], ctx);
            } catch (const FieldError& e) {
                throw FieldError("item " + std::to_string(i) + ": " + e.what());
            }
        }
    }
    static Json Write(const std::vector<V>& v, SaveContext& ctx) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(Codec<V>::Write(e, ctx));
        return a;
    }
};

/// References: null, {"ref": "path/in/file"} or, for a component, {"ref": "path", "component": "Type"}.
template <class T> struct Codec<Ref<T>> {
    static std::string KindName() {
        if constexpr (std::is_same_v<T, GameObject>) return "ref<GameObject>";
        else return "ref<" + ComponentRegistry::TypeOf<T>().name + ">";
    }
    static const char* Kind() {
        static const std::string k = KindName();
        return k.c_str();
    }
    static void Read(const Json& j, Ref<T>& v, LoadContext& ctx) {
        v.Reset();
        if (j.is_null()) return;
        std::string path;
        if (j.is_object() && j.contains("ref") && j["ref"].is_string()) path = j["ref"].get<std::string>();
        else throw FieldError("expected null or {\"ref\": \"path\"}, got " + JsonTypeName(j));
        Ref<T>* slot = &v;
        ctx.Defer([slot, path, &ctx] {
            GameObject* go = ctx.FindObject(path);
            if (!go) throw FieldError("dangling reference: no object at \"" + path + "\"");
            if constexpr (std::is_same_v<T, GameObject>) {
                *slot = Ref<T>(go);
            } else {
                T* c = go->GetComponent<T>();
                if (!c)
                    throw FieldError("dangling reference: object \"" + path + "\" has no " +
                                     ComponentRegistry::TypeOf<T>().name);
                *slot = Ref<T>(c);
            }
        });
    }
    static Json Write(const Ref<T>& v, SaveContext& ctx) {
        T* t = v.Get();
        if (!t) return Json();
        if constexpr (std::is_same_v<T, GameObject>) return Json{{"ref", ctx.PathOf(t)}};
        else return Json{{"ref", ctx.PathOf(t->GetGameObject())}};
    }
};

} // namespace sky
