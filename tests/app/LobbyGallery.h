#pragma once
// The region lobby in the states a player meets it in, for their pictures, without a server: the
// match lobby with two cards (one ready), the versus panel, the version and banned panels over
// their blocker, the spectate list, the public mission list with a boss rush and a daily row,
// and ranking pages 0 and 1; the inn stands beside it, as in the region lobby. Scene names are
// kLobbyGallery + "/" + the state.

inline constexpr const char* kLobbyGallery = "LobbyGallery";

void RegisterLobbyGallery();
