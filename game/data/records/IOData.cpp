/*
 * Reads, checks and writes the envelope around a record, while the templates in the header convert
 * the record itself. Open sorts a file into missing, corrupt or ok, and for a corrupt one fills in
 * the problem text that Load hands to MoveAside. When a decoded record had fields replaced,
 * Repaired logs them and copies the file through KeepAside. Moves, copies and writes that fail are
 * logged.
 */
#include "game/data/records/IOData.h"

#include <filesystem>

#include "engine/io/Clock.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"

std::string IOData::PathOf(std::string_view name_file) { return engine::Paths::DataFile(name_file); }

bool IOData::ExistSaved(std::string_view name_file) { return engine::Files::Exists(PathOf(name_file)); }

IOData::Opened IOData::Open(std::string_view name_file, std::string_view typeName, nlohmann::json& record,
                            std::string& problem) {
    const std::string path = PathOf(name_file);
    if (!engine::Files::Exists(path)) return Opened::Missing;
    std::error_code ec;
    // The size is checked before the text is loaded into memory. A size query that fails does not
    // count as too large; the load below then decides. The shift by 20 turns bytes into MiB, so
    // 16777216 prints as 16.
    if (const auto size = std::filesystem::file_size(path, ec); !ec && size > kMaxFileBytes) {
        problem = "larger than the " + std::to_string(kMaxFileBytes >> 20) + " MiB a record file may hold";
        return Opened::Corrupt;
    }
    std::string text;
    if (engine::FileResult read = engine::Files::Load(path, text); !read) {
        // Moved aside like a corrupt file, so that a fresh save cannot overwrite it.
        problem = read.Reason;
        return Opened::Corrupt;
    }
    nlohmann::json envelope;
    engine::json::JsonError error;
    if (!engine::json::Parse(text, envelope, error)) {
        problem = error.ToString();
        return Opened::Corrupt;
    }
    if (!envelope.is_object()) {
        problem = "not a record file";
        return Opened::Corrupt;
    }
    auto version = envelope.find("Version");
    auto type = envelope.find("Type");
    auto body = envelope.find("Record");
    // The kinds are checked before get and get_ref below, which throw on a mismatch. Record may
    // have any shape here; the decoding in Load judges it.
    if (version == envelope.end() || type == envelope.end() || body == envelope.end() || !type->is_string() ||
        !version->is_number_integer()) {
        problem = "not a record file";
        return Opened::Corrupt;
    }
    // Older and newer versions are refused alike, since no conversion takes place here.
    if (version->get<std::int64_t>() != kVersion) {
        problem = "unknown version " + version->dump();
        return Opened::Corrupt;
    }
    if (type->get_ref<const std::string&>() != typeName) {
        problem = "holds a " + type->get<std::string>() + ", not a " + std::string(typeName);
        return Opened::Corrupt;
    }
    // The body lives inside the local envelope, so it is moved out before the envelope goes away,
    // which spares a deep copy.
    record = std::move(*body);
    return Opened::Ok;
}

void IOData::MoveAside(std::string_view name_file, std::string_view problem) {
    const std::string path = PathOf(name_file);
    std::string movedTo;
    // When the move fails, only the error is logged, and Load still answers null.
    if (engine::FileResult moved = engine::Files::MoveAside(path, engine::Clock::Now(), &movedTo); !moved) {
        engine::Log::Error("Cannot move aside the unreadable " + path + " (" + std::string(problem) +
                           "): " + moved.Error);
        return;
    }
    engine::Log::Warning(std::string(name_file) + " could not be read (" + std::string(problem) + "); moved to " +
                         movedTo);
}

// Names at most 20 repairs and counts the rest: 25 repairs give 20 lines and one that speaks of 5
// more.
void IOData::Repaired(std::string_view name_file, const std::vector<std::string>& repairs) {
    constexpr std::size_t kNamed = 20;
    for (std::size_t i = 0; i < repairs.size() && i < kNamed; ++i)
        engine::Log::Warning(std::string(name_file) + ": " + repairs[i]);
    if (repairs.size() > kNamed)
        engine::Log::Warning(std::string(name_file) + ": " + std::to_string(repairs.size() - kNamed) +
                             " more values keep their defaults");
    // The result is not used: KeepAside logs its own failure, and Load returns the repaired record
    // either way.
    KeepAside(name_file, "repaired");
}

bool IOData::KeepAside(std::string_view name_file, std::string_view why) {
    const std::string path = PathOf(name_file);
    // With no file there is nothing to lose, so the caller may go ahead as after a successful
    // copy.
    if (!engine::Files::Exists(path)) return true;
    std::string copiedTo;
    if (engine::FileResult copied = engine::Files::CopyAside(path, why, engine::Clock::Now(), &copiedTo); !copied) {
        engine::Log::Error("Cannot keep a copy of " + path + " before it is replaced: " + copied.Error);
        return false;
    }
    engine::Log::Info(std::string(name_file) + " as it was is kept in " + copiedTo);
    return true;
}

bool IOData::Write(std::string_view name_file, std::string_view typeName, nlohmann::json record) {
    nlohmann::json envelope = nlohmann::json::object();
    // These three keys and their kinds must match what Open looks for; a change on one side alone
    // makes saved files read as corrupt.
    envelope["Version"] = kVersion;
    envelope["Type"] = std::string(typeName);
    envelope["Record"] = std::move(record);
    const std::string path = PathOf(name_file);
    if (engine::FileResult saved = engine::Files::Save(path, engine::json::Dump(envelope)); !saved) {
        engine::Log::Error("Cannot save " + saved.Error);
        return false;
    }
    return true;
}
