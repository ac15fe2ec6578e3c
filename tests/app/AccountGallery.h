#pragma once
// The drawn account screen of a device without a connection, for its pictures: the screen, its
// forms and its pop-ups are opened by the driver's clicks.

inline constexpr const char* kAccountGallery = "AccountGallery";

void RegisterAccountGallery();
