#pragma once
// The spawn points of every arena and mission scene: where each team's heroes appear.

#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Nullable.h"

// One spawn point: a position and a facing about the up axis, in degrees.
struct SpawnPoint {
    float X = 0.f;
    float Y = 0.f;
    float Z = 0.f;
    float Facing = 0.f;

    engine::Vector3 Position() const { return {X, Y, Z}; }
    engine::Quaternion Rotation() const { return engine::RotationAboutUp(Facing); }

    template <class V>
    void Fields(V& v) {
        v("X", X);
        v("Y", Y);
        v("Z", Z);
        v("Facing", Facing);
    }
};

// The spawn points of one scene, one point per hero of the party that spawns there.
struct Map {
    engine::String sceneName;
    engine::List<SpawnPoint> Team1Position;
    engine::List<SpawnPoint> Team2Position;
    engine::List<SpawnPoint> Team3Position;
    engine::List<SpawnPoint> Team4Position;
    engine::List<SpawnPoint> TeamEnemiesPosition;

    template <class V>
    void Fields(V& v) {
        v("sceneName", sceneName);
        v("Team1Position", Team1Position);
        v("Team2Position", Team2Position);
        v("Team3Position", Team3Position);
        v("Team4Position", Team4Position);
        v("TeamEnemiesPosition", TeamEnemiesPosition);
    }
};

struct PlayerPositions {
    // The team index of the enemies' spawn points.
    static constexpr int kEnemiesTeam = 100;

    engine::List<Map> Maps;

    // Scene names compare exactly (letter case included). None (null) when no map has the
    // scene. Team 1, 3 and 4 give their own points, 100 the enemies', any other value team 2's.
    const engine::List<SpawnPoint>* GetTeamPositionOnLevel(int teamIndex, std::string_view sceneName) const;
    const engine::List<SpawnPoint>* GetTeam1PositionOnMap(std::string_view sceneName) const;
    const engine::List<SpawnPoint>* GetTeam2PositionOnMap(std::string_view sceneName) const;
    const engine::List<SpawnPoint>* GetTeam3PositionOnMap(std::string_view sceneName) const;
    const engine::List<SpawnPoint>* GetTeam4PositionOnMap(std::string_view sceneName) const;
    const engine::List<SpawnPoint>* GetEnemiesPositionOnMap(std::string_view sceneName) const;
    const Map* FindMap(std::string_view sceneName) const;

    template <class V>
    void Fields(V& v) {
        v("Maps", Maps);
    }

private:
    const engine::List<SpawnPoint>* TeamPoints(std::string_view sceneName, engine::List<SpawnPoint> Map::*team) const;
};
