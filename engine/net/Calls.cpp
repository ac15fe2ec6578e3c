/*
 * Holds the process-wide table of remote calls by id. Class tables add their calls during static
 * initialisation, and receivers look them up by the id from the message.
 */
#include "engine/net/Calls.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/net/StableId.h"

namespace engine {
namespace {
// Built on first use, because registrations run before main() in no fixed order between source
// files.
std::map<std::uint32_t, std::unique_ptr<CallInfo>>& Table() {
    static std::map<std::uint32_t, std::unique_ptr<CallInfo>> table;
    return table;
}
}  // namespace

std::uint32_t CallRegistry::IdOf(std::string_view className, std::string_view callName) {
    std::string key;
    key.reserve(className.size() + callName.size() + 1);
    key.append(className).append(".").append(callName);
    std::uint32_t id = net::Fnv1a32(key);
    // Zero is kept out of the ids; a hash of 0 becomes 1.
    return id == 0 ? 1u : id;
}

const CallInfo* CallRegistry::Find(std::uint32_t id) {
    auto it = Table().find(id);
    return it == Table().end() ? nullptr : it->second.get();
}

const CallInfo* CallRegistry::Add(CallInfo info) {
    auto it = Table().find(info.Id);
    if (it != Table().end()) {
        const CallInfo& old = *it->second;
        if (old.ClassName != info.ClassName || old.Name != info.Name)
            Log::Error("Remote call " + info.ClassName + "." + info.Name + " has the same id as " + old.ClassName +
                       "." + old.Name);
        // Repeating the same class and name also returns null, but without a log entry.
        return nullptr;
    }
    auto stored = std::make_unique<CallInfo>(std::move(info));
    const CallInfo* p = stored.get();
    Table().emplace(p->Id, std::move(stored));
    return p;
}

}  // namespace engine
