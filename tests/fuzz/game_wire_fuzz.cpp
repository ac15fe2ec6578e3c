// Fuzz target of the game types' readers: the first byte chooses what is read (a record, a list,
// a remote call of the player object, or its synchronised state), the rest is the bytes read.
// Whatever they hold, a reader either gives a value or refuses with the layer's wire error; a
// value read from a form that has only one spelling is written back to the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/TestWorld.h"
#include "game/data/records/EquipmentCopies.h"
#include "game/data/records/GuildData.h"
#include "game/data/records/HeroUnlocked.h"
#include "game/data/records/ItemData.h"
#include "game/data/records/ServerUser.h"
#include "game/data/records/ShortcutSkill.h"
#include "game/net/PlayerController.h"
#include "game/net/wire/GameWireTypes.h"

namespace {

using Target = std::function<void(engine::Reader&)>;

// Reads a T; when `exact`, writing it back gives the bytes that were read, except that every
// list count below 0 is written as -1 (all mean "no list"): the written form is the same
// size, and reads back to itself.
template <class T>
Target ReadOf(bool exact) {
    return [exact](engine::Reader& r) {
        const std::size_t before = r.Position();
        T value = gamewire::Read<T>(r);
        if (!exact) return;
        engine::Writer w;
        gamewire::Write(w, value);
        const std::size_t used = r.Position() - before;
        if (w.Size() != used) std::abort();
        engine::Reader again(w.Bytes(), w.Size());
        engine::Writer twice;
        gamewire::Write(twice, gamewire::Read<T>(again));
        if (twice.Size() != w.Size() || (w.Size() && std::memcmp(twice.Bytes(), w.Bytes(), w.Size()) != 0))
            std::abort();
    };
}

// The player object of the input being run. Every input gets a fresh one in a fresh world:
// what one input leaves behind (a list a call grew, state it set) must not carry over into
// the next, or a long run's memory grows with the number of inputs.
struct FreshPlayer {
    engine::test::World world{12345, false};
    PlayerController& player = world.Spawn<PlayerController>();
};
FreshPlayer* current = nullptr;

PlayerController& Player() {
    static std::unique_ptr<FreshPlayer> fresh;
    if (!current) {
        fresh.reset();
        fresh = std::make_unique<FreshPlayer>();
        current = fresh.get();
    }
    return current->player;
}

const std::vector<Target>& Targets() {
    static const std::vector<Target> targets = {
        ReadOf<std::shared_ptr<HeroUnlocked>>(true),
        ReadOf<engine::List<std::shared_ptr<HeroUnlocked>>>(true),
        ReadOf<engine::List<HeroUnlocked>>(false),
        ReadOf<engine::List<std::shared_ptr<WeaponUnlocked>>>(true),
        ReadOf<engine::List<std::shared_ptr<ItemUnlocked>>>(true),
        ReadOf<engine::List<std::shared_ptr<ShortcutSkill>>>(true),
        ReadOf<engine::List<std::shared_ptr<ServerUser>>>(true),
        ReadOf<engine::List<std::shared_ptr<WeaponsExtraProperties>>>(true),
        ReadOf<engine::List<std::shared_ptr<ItemExtraProperties>>>(true),
        ReadOf<engine::List<std::shared_ptr<Gems>>>(true),
        ReadOf<std::shared_ptr<Match>>(true),
        ReadOf<engine::List<std::shared_ptr<Match>>>(true),
        ReadOf<std::shared_ptr<GuildData>>(false),
        ReadOf<engine::List<std::string>>(false),
        ReadOf<engine::List<bool>>(true),
        ReadOf<engine::List<std::uint16_t>>(true),
        ReadOf<engine::List<std::int32_t>>(true),
        // A remote call of the player object: the next byte chooses it.
        [](engine::Reader& r) {
            const auto& calls = engine::CallTable<PlayerController>::Get().Calls();
            const engine::CallInfo* call = calls[r.ReadByte() % calls.size()];
            try {
                call->Invoke(Player(), r);
            } catch (const engine::CallFailed&) {
            }
        },
        [](engine::Reader& r) { Player().DeserializeFull(r); },
        [](engine::Reader& r) { Player().DeserializeChanges(r); },
    };
    return targets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const bool ready = [] {
        engine::Log::SetConsoleEnabled(std::getenv("FUZZ_LOG") != nullptr);  // FUZZ_LOG=1 shows what an input did
        RegisterGameWireTypes();
        return true;
    }();
    (void)ready;
    const auto& targets = Targets();
    current = nullptr;
    engine::Reader r(data + 1, size - 1);
    try {
        targets[data[0] % targets.size()](r);
    } catch (const engine::WireError& e) {
        engine::Log::Info(std::string("Refused: ") + e.what());
    }
    return 0;
}
