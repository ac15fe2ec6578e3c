#pragma once
// The chat window of an owned chat with a few lines received, one of them capped at the most a
// line keeps and one stripped of its markup, for its picture.

inline constexpr const char* kChatGallery = "ChatGallery";

void RegisterChatGallery();
