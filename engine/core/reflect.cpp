/*
 * Holds the process's one component table, built on first use, and lists its names in sorted
 * order.
 */
#include "engine/core/reflect.hpp"

namespace sky {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry r;
    return r;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& [n, t] : byName_) out.push_back(n);
    return out;
}

} // namespace sky
