#pragma once
// The run's Host as part of the frame, so game code reaches the system's services the same way it
// reaches the other pieces: Engine::Current()->GetSystem<HostSystem>()->GetHost().
#include "engine/core/engine.hpp"
#include "engine/host/host.hpp"

namespace sky {

class HostSystem final : public EngineSystem {
public:
    explicit HostSystem(HostDef def) : host_(std::move(def)) {}
    Host& GetHost() { return host_; }
    /// The Host of the running engine, or null when none was installed (most engine tests).
    static Host* Current() {
        Engine* e = Engine::Current();
        HostSystem* s = e ? e->GetSystem<HostSystem>() : nullptr;
        return s ? &s->host_ : nullptr;
    }

private:
    Host host_;
};

} // namespace sky
