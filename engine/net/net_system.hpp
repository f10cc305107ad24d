#pragma once
// The game's one web client as part of the frame: finished requests are handed over (and their
// callbacks run) once per frame, on the main thread, before the components' every-frame calls see
// the results. Reach it with Engine::Current()->GetSystem<NetSystem>()->Client().
#include "engine/core/engine.hpp"
#include "engine/net/web_client.hpp"

namespace sky {

class NetSystem final : public EngineSystem {
public:
    explicit NetSystem(WebClientDef def = {}) : client_(std::move(def)) {}
    WebClient& Client() { return client_; }
    void OnInput() override { client_.Pump(); }

private:
    WebClient client_;
};

} // namespace sky
