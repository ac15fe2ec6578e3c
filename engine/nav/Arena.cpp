#include "engine/nav/Arena.h"

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <sstream>

#include "engine/core/Runtime.h"
#include "engine/nav/Crowd.h"
#include "engine/nav/NavMeshInstance.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PrimitiveColliders.h"

namespace engine {
namespace {

constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

std::string& DirectorySetting() {
    static std::string dir = std::string(CV_SOURCE_DIR) + "/assets/arenas";
    return dir;
}

std::map<std::string, std::shared_ptr<const Arena>>& Cache() {
    static std::map<std::string, std::shared_ptr<const Arena>> cache;
    return cache;
}

constexpr int kPlacesPerRow = 8;

// The folder's scene names in name order, read on first use.
std::vector<std::string>& FolderScenes() {
    static std::vector<std::string> scenes;
    return scenes;
}
bool& FolderRead() {
    static bool read = false;
    return read;
}

bool PlainSceneName(const std::string& sceneName) {
    // Scene names are plain names: nothing that leads out of the arena folder.
    return !sceneName.empty() && sceneName.find_first_of("/\\") == std::string::npos && sceneName.front() != '.';
}

}  // namespace

ArenaLoad Arena::FromFile(const std::string& path, const Vector3& place) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return ArenaLoad{nullptr, path + ": cannot be read: " + ec.message()};
    if (size > kMaxFileBytes) return ArenaLoad{nullptr, path + ": larger than 16 MiB"};
    std::ifstream in(path, std::ios::binary);
    if (!in) return ArenaLoad{nullptr, path + ": cannot be opened"};
    std::ostringstream text;
    text << in.rdbuf();
    ArenaLoad load = FromJson(text.str(), path, place);
    const std::string stem = std::filesystem::path(path).stem().string();
    if (load && load.arena->Name() != stem)
        return ArenaLoad{nullptr, path + ": name: \"" + load.arena->Name() + "\" differs from the file name \"" + stem + "\""};
    return load;
}

ArenaLoad Arena::Get(const std::string& sceneName) {
    auto& cache = Cache();
    if (auto it = cache.find(sceneName); it != cache.end()) return ArenaLoad{it->second, {}};
    if (!PlainSceneName(sceneName)) return ArenaLoad{nullptr, "\"" + sceneName + "\" is not an arena scene name"};
    ArenaLoad load = FromFile(DirectorySetting() + "/" + sceneName + ".json", PlaceOf(sceneName));
    if (load) cache[sceneName] = load.arena;
    return load;
}

Vector3 Arena::PlaceOf(std::string_view sceneName) {
    std::vector<std::string>& scenes = FolderScenes();
    if (!FolderRead()) {
        FolderRead() = true;
        scenes.clear();
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(DirectorySetting(), ec))
            if (entry.path().extension() == ".json") scenes.push_back(entry.path().stem().string());
        std::sort(scenes.begin(), scenes.end());
    }
    const auto it = std::lower_bound(scenes.begin(), scenes.end(), sceneName);
    if (it == scenes.end() || *it != sceneName) return Vector3(0.f);
    const int cell = static_cast<int>(it - scenes.begin()) + 1;
    return Vector3(static_cast<float>(cell % kPlacesPerRow) * kSpacing, 0.f,
                   static_cast<float>(cell / kPlacesPerRow) * kSpacing);
}

ArenaLoad Arena::Present(const std::string& sceneName) {
    ArenaLoad load = Get(sceneName);
    if (!load) return load;
    // The arena's root carries its mesh: an instance of that mesh means the arena is here. The
    // navigation layer knows the few meshes live in the scene, so a match on an arena already
    // here costs no walk over every object; the walk is left for an arena not seen live yet
    // (one made in a construction that has not ended is not live yet).
    const auto& mesh = load.arena->Mesh();
    if (mesh && nav_detail::Registry::Get().HasMesh(*mesh)) return load;
    bool present = false;
    for (NavMeshInstance* m : Runtime::Get().FindObjectsOfType<NavMeshInstance>())
        if (m->Mesh() == mesh) present = true;
    if (!present) load.arena->Instantiate();
    return load;
}

void Arena::SetDirectory(std::string directory) {
    DirectorySetting() = std::move(directory);
    FolderRead() = false;
}
const std::string& Arena::Directory() { return DirectorySetting(); }
void Arena::ClearCache() { Cache().clear(); }

GameObject& Arena::Instantiate(GameObject* parent) const {
    ConstructionScope scope;
    GameObject& root = Runtime::Get().CreateObject(name_, parent);
    root.AddComponent<NavMeshInstance>().SetMesh(mesh_);
    for (const ArenaPiece& p : pieces_) {
        GameObject& g = Runtime::Get().CreateObject(p.Name, &root);
        g.SetLayer(p.Layer);
        if (p.Tag != "Untagged") g.SetTag(p.Tag);
        if (p.Shape == ArenaShape::Box) {
            g.transform().SetPositionAndRotation(p.Position, EulerDegrees(p.Rotation));
            g.AddComponent<BoxCollider>().SetSize(p.Size);
        } else {
            // The surface is already in world space.
            g.AddComponent<MeshCollider>().SetMesh(std::make_shared<TriangleMesh>(p.Vertices, p.Indices));
        }
    }
    return root;
}

}  // namespace engine
