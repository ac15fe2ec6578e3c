#pragma once
// The game's network manager: the layer's manager with two client-side notifications, raised
// after the layer's own handling of a made connection and of a lost or refused one. Every scene
// that takes part in networking reaches the one manager through the object tag
// "NetworkManager"; the manager object's first child carries the local-network discovery.

#include <cstring>
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/net/NetworkManager.h"

// A parameterless notification whose handlers are a target and one of its operations:
// subscribing adds the handler (also a second time), unsubscribing removes one handler with the
// same target and operation.
class ClientNotification {
public:
    template <class T>
    void Subscribe(T& target, void (T::*operation)()) {
        handlers_.push_back(Handler{KeyOf(target, operation), [&target, operation] { (target.*operation)(); }});
    }
    template <class T>
    void Unsubscribe(T& target, void (T::*operation)()) {
        const Key key = KeyOf(target, operation);
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
            if (it->key == key) {
                handlers_.erase(std::next(it).base());
                return;
            }
        }
    }
    bool HasSubscribers() const { return !handlers_.empty(); }
    int SubscriberCount() const { return static_cast<int>(handlers_.size()); }
    // Runs the handlers subscribed when it is raised; one removed meanwhile still runs.
    void Raise() {
        std::vector<Handler> now = handlers_;
        for (const auto& h : now) h.run();
    }
    void Clear() { handlers_.clear(); }

private:
    struct Key {
        const void* target = nullptr;
        std::type_index type = typeid(void);
        std::string operation;
        bool operator==(const Key&) const = default;
    };
    struct Handler {
        Key key;
        std::function<void()> run;
    };
    template <class T>
    static Key KeyOf(T& target, void (T::*operation)()) {
        std::string bytes(sizeof operation, '\0');
        std::memcpy(bytes.data(), &operation, sizeof operation);
        return Key{&target, typeid(T), std::move(bytes)};
    }
    std::vector<Handler> handlers_;
};

class GameNetworkManager : public engine::NetworkManager {
public:
    static constexpr const char* Tag = "NetworkManager";

    static inline ClientNotification OnClientConnected;
    static inline ClientNotification OnClientDisConnected;

    // The manager of the object tagged "NetworkManager", or null.
    static GameNetworkManager* Find();

    void OnClientConnect() override;
    void OnClientDisconnect() override;
};
