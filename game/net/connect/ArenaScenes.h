#pragma once
// Every arena of the arena folder is a scene a client loads beside its lobby when its match
// begins: the scene puts the arena into the world at its own place (a host's own client finds
// the one its server already put there) and draws its ground, obstacles and walls.

// Registers one scene per arena file, named after it (once; later calls change nothing).
void RegisterArenaScenes();
