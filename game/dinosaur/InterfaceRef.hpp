#pragma once
// Authored references to components known only by an interface (a platform, a crocodile, a sea
// stone ... whose classes live in later folders). In the data they are written like any component
// reference, {"ref": "path/to/object"}; the loader takes the first live component of that object
// that implements the interface, and refuses the field (naming the object and the interface) when
// there is none. In code they are Ref<sky::Component>, looked up again with Of() at each use.
#include "engine/core/reflect.hpp"

#include <string>
#include <vector>

template <class I> class InterfaceRef {
public:
    /// The interface behind a handle, or null when it is empty, gone or something else.
    static I* Of(const sky::Ref<sky::Component>& c) { return dynamic_cast<I*>(c.Get()); }

    /// Adds a single reference field to a component's field list.
    template <class C> static void Field(sky::FieldList<C>& f, const char* name, const char* interfaceName,
                                         sky::Ref<sky::Component> C::*member) {
        std::string kind = std::string("ref<") + interfaceName + ">";
        f.Custom(
            name, kind.c_str(),
            [member, interfaceName](C& c, const sky::Json& j, sky::LoadContext& ctx) {
                Read(j, c.*member, ctx, interfaceName);
            },
            [member](const C& c, sky::SaveContext& ctx) { return Write(c.*member, ctx); });
    }
    /// Adds a list-of-references field.
    template <class C> static void ListField(sky::FieldList<C>& f, const char* name, const char* interfaceName,
                                             std::vector<sky::Ref<sky::Component>> C::*member) {
        std::string kind = std::string("list<ref<") + interfaceName + ">>";
        f.Custom(
            name, kind.c_str(),
            [member, interfaceName](C& c, const sky::Json& j, sky::LoadContext& ctx) {
                auto& list = c.*member;
                if (!j.is_array()) throw sky::FieldError("expected a list, got " + sky::JsonTypeName(j));
                // Sized first: the deferred reads keep pointers to the elements.
                list.clear();
                list.resize(j.size());
                for (std::size_t i = 0; i < j.size(); ++i) {
                    try {
                        Read(j[i], list[i], ctx, interfaceName);
                    } catch (const sky::FieldError& e) {
                        throw sky::FieldError("item " + std::to_string(i) + ": " + e.what());
                    }
                }
            },
            [member](const C& c, sky::SaveContext& ctx) {
                sky::Json a = sky::Json::array();
                for (auto& r : c.*member) a.push_back(Write(r, ctx));
                return a;
            });
    }

    static void Read(const sky::Json& j, sky::Ref<sky::Component>& v, sky::LoadContext& ctx, const char* interfaceName) {
        v.Reset();
        if (j.is_null()) return;
        if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string())
            throw sky::FieldError("expected null or {\"ref\": \"path\"}, got " + sky::JsonTypeName(j));
        std::string path = j["ref"].get<std::string>();
        std::string what = interfaceName;
        sky::Ref<sky::Component>* slot = &v;
        ctx.Defer([slot, path, what, &ctx] {
            sky::GameObject* go = ctx.FindObject(path);
            if (!go) throw sky::FieldError("dangling reference: no object at \"" + path + "\"");
            for (auto& c : go->Components())
                if (c->IsAlive() && dynamic_cast<I*>(c.get())) {
                    *slot = sky::Ref<sky::Component>(c.get());
                    return;
                }
            throw sky::FieldError("dangling reference: object \"" + path + "\" has no component that is a " + what);
        });
    }
    static sky::Json Write(const sky::Ref<sky::Component>& v, sky::SaveContext& ctx) {
        sky::Component* c = v.Get();
        if (!c) return sky::Json();
        return sky::Json{{"ref", ctx.PathOf(c->GetGameObject())}};
    }
};
