#pragma once
// Whole-record files in the persistent data folder: the path is the folder, "/" and the name,
// with no extension. A file holds one record in an envelope that names its type and the version
// of the form, {"Version":1,"Type":"DataUser","Record":{...}}; a save replaces the whole file
// atomically, so a failed or interrupted save leaves the previous file whole.
//
// A file that cannot be used (not JSON, not an envelope, another record type, a record that is
// not an object, larger than kMaxFileBytes) is moved aside to name + ".corrupt-" + the time, with
// a warning, and reads as a missing file: the game never stops on its own data, and the bad file
// stays for inspection. A field whose value cannot be read (of the wrong shape, out of its range,
// an enumeration value that names no member) takes its default, with a warning naming it, and
// the rest of the record is kept; the file as it was is first copied to name + ".repaired-" +
// the time, since the next save replaces it. Before a caller resets or replaces a record file
// it keeps the old one aside with KeepAside. Of each kind, Files::kKeptAside copies are kept.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "game/data/tables/EnumCheck.h"
#include "game/data/records/OptionalJson.h"

class IOData {
public:
    static constexpr int kVersion = 1;
    // No record comes near this; a larger file is not read.
    static constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

    static std::string PathOf(std::string_view name_file);
    static bool ExistSaved(std::string_view name_file);

    // The record of that file; null when the file is missing or could not be decoded as a T.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view name_file);

    // False (with an error line) when the file could not be written.
    template <class T>
    static bool Save(const T& to_save, std::string_view name_file);

    // Copies the file, when there is one, to name + "." + why + "-" + the time before it is reset
    // or replaced; false (with an error line) when it exists and cannot be copied.
    static bool KeepAside(std::string_view name_file, std::string_view why);

private:
    enum class Opened { Missing, Corrupt, Ok };
    // Reads the file and checks the envelope for that type; on Ok, `record` is the record's JSON.
    static Opened Open(std::string_view name_file, std::string_view typeName, nlohmann::json& record,
                       std::string& problem);
    static void MoveAside(std::string_view name_file, std::string_view problem);
    // Logs the repaired fields and keeps the file as it was.
    static void Repaired(std::string_view name_file, const std::vector<std::string>& repairs);
    static bool Write(std::string_view name_file, std::string_view typeName, nlohmann::json record);
};

template <class T>
std::shared_ptr<T> IOData::Load(std::string_view name_file) {
    nlohmann::json json;
    std::string problem;
    switch (Open(name_file, T::TypeName, json, problem)) {
        case Opened::Missing:
            return nullptr;
        case Opened::Corrupt:
            MoveAside(name_file, problem);
            return nullptr;
        case Opened::Ok:
            break;
    }
    auto record = std::make_shared<T>();
    engine::json::JsonError error;
    std::vector<engine::json::JsonError> faults;
    engine::json::ReadOptions options;
    options.Repairs = &faults;
    if (!engine::json::FromJson(json, *record, error, options)) {
        MoveAside(name_file, error.ToString());
        return nullptr;
    }
    EnumRepair enums;
    enums.Walk(*record);
    std::vector<std::string> repairs;
    for (const auto& f : faults) repairs.push_back(f.ToString());
    repairs.insert(repairs.end(), enums.Repairs().begin(), enums.Repairs().end());
    if (!repairs.empty()) Repaired(name_file, repairs);
    return record;
}

template <class T>
bool IOData::Save(const T& to_save, std::string_view name_file) {
    return Write(name_file, T::TypeName, engine::json::ToJson(to_save));
}
