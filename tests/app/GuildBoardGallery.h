#pragma once
// The guild-war board on a device that hosts a guild-war lobby of its own, whose guild store holds
// one rank of guilds: the player's own guild, one on the way to 20 perfect wins, one to claim and
// one barely attacked, for the pictures of the board's panels and of the team preparation.

inline constexpr const char* kGuildBoardGallery = "GuildBoardGallery";

void RegisterGuildBoardGallery();
