/*
 * Registers a scene whose loader builds a chat window, switches its canvas on and feeds it five
 * sample lines through the chat's own message handler. Each line passes through Tidy first, so the
 * picture shows cleaned text.
 */
#include "tests/app/ChatGallery.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/net/ManageChat.h"

void RegisterChatGallery() {
    engine::SceneManager::Register(kChatGallery, [](engine::Scene&) {
        auto& chat = engine::Runtime::Get().CreateObject("Chat").AddComponent<ManageChat>();
        chat.BuildWindow();
        chat.Canvas->SetActive(true);
        // The lines as the server relays them.
        const std::string said[] = {
            "good luck, have fun",
            "my knight takes the left lane, heal me when I pull the ogre",
            [] {
                std::string longLine;
                // Stops at the first length of 260 or more: word1 to word39 make 264 characters.
                for (int i = 1; longLine.size() < 260; ++i) longLine += "word" + std::to_string(i) + " ";
                return longLine;
            }(),
            "<size=80><color=#ff0000>LOOK AT ME</color></size> no markup here",
            "gg",
        };
        // Senders alternate, starting with [2]: 1 % 2 + 1 is 2, then 2 % 2 + 1 is 1.
        int connection = 1;
        for (const std::string& line : said)
            chat.HandleNewMessage("\n[" + std::to_string(connection++ % 2 + 1) + "]: " + ManageChat::Tidy(line));
    });
}
