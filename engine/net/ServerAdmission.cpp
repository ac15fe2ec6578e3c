// The server's admission of connections: a newcomer waits for its hello within a deadline and
// with a limit of its own, apart from the connections being served; and the messages the server
// refuses to a connection are logged within limits and close it when they keep coming.

#include <algorithm>
#include <functional>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/ServerWorld.h"
#include "engine/net/Sessions.h"

namespace engine {
namespace {

std::string Named(const NetworkConnection& conn) {
    return "Connection " + std::to_string(conn.ConnectionId()) + " (" + conn.Address() + ")";
}

std::string Seconds(double s) {
    std::string text = std::to_string(s);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

void ServerWorld::AdmitConnection(int id) {
    const double now = Time::RealtimeSinceStartupPrecise();
    const std::string address = transport_->AddressOf(id);
    if (greetedRemote_ >= settings_.MaxConnections) {
        admissionLog_.Report(LogLevel::Warning, "connections refused because the server is full",
                             "Connection from " + address + " refused: the server is full", now);
        transport_->Drop(id);
        return;
    }
    auto conn = MakeConnection(id);
    conn->address_ = address;
    connections_[id] = std::move(conn);
    const ServerGuards& g = settings_.Guards;
    if (std::optional<int> oldest = helloGate_.Admit(id, now, g.MaxAwaitingHello)) {
        if (NetworkConnection* c = FindConnection(*oldest)) {
            admissionLog_.Report(LogLevel::Warning, "connections closed to make room for newer ones",
                                 Named(*c) + " closed: it sent no hello while " + std::to_string(g.MaxAwaitingHello) +
                                     " newer connections waited for theirs",
                                 now);
            Disconnect(*c);
        }
    }
}

void ServerWorld::Greet(NetworkConnection& conn, Reader& m) {
    std::uint32_t magic = m.ReadUInt32();
    std::uint16_t version = m.ReadUInt16();
    m.ExpectEnd();
    if (magic != net::kMagic || version != net::kProtocolVersion) throw WireError("not a client of this game");
    helloGate_.Leave(conn.id_);
    if (!conn.local_ && greetedRemote_ >= settings_.MaxConnections) {
        admissionLog_.Report(LogLevel::Warning, "connections refused because the server is full",
                             "Connection from " + conn.address_ + " refused: the server is full",
                             Time::RealtimeSinceStartupPrecise());
        conn.Disconnect();
        return;
    }
    conn.greeted_ = true;
    if (!conn.local_) ++greetedRemote_;
    Writer& w = scratch_;
    w.Clear();
    w.SetAudience(WireAudience{true, &conn});
    w.WriteByte(static_cast<std::uint8_t>(net::Msg::Welcome));
    w.WriteUInt32(net::kMagic);
    w.WriteUInt16(net::kProtocolVersion);
    w.WriteFloat(static_cast<float>(settings_.SyncInterval));
    w.WriteFloat(settings_.Grid.PositionStep);
    w.WriteUInt16(static_cast<std::uint16_t>(settings_.Grid.HeadingSteps));
    w.WriteString(std::string_view(settings_.OnlineScene));
    Queue(conn, Channel::Reliable, w);
    if (events_.Connected) net::GuardedNotice("The connect notification", [&] { events_.Connected(conn); });
}

void ServerWorld::CloseSilentConnections() {
    const double now = Time::RealtimeSinceStartupPrecise();
    std::vector<int> late;
    helloGate_.TakeExpired(now, settings_.Guards.HelloTimeout, late);
    for (int id : late) {
        NetworkConnection* c = FindConnection(id);
        if (!c) continue;
        admissionLog_.Report(LogLevel::Warning, "connections closed for sending no hello",
                             Named(*c) + " closed: no hello within " + Seconds(settings_.Guards.HelloTimeout) + " s",
                             now);
        Disconnect(*c);
    }
}

net::Conduct& ServerWorld::ConductOf(NetworkConnection& conn) {
    if (!conn.conduct_) conn.conduct_ = std::make_unique<net::Conduct>(Named(conn), settings_.Guards);
    return *conn.conduct_;
}

void ServerWorld::Refuse(NetworkConnection& from, LogLevel level, std::string_view kind, std::string_view text) {
    const double now = Time::RealtimeSinceStartupPrecise();
    const bool tooMany = ConductOf(from).Refused(level, kind, text, now);
    if (from.conduct_->Log().Holding() &&
        std::find(holdingWarnings_.begin(), holdingWarnings_.end(), from.id_) == holdingWarnings_.end())
        holdingWarnings_.push_back(from.id_);
    if (!tooMany || from.local_ || from.closing_) return;
    Log::Error(Named(from) + " closed: " + std::to_string(settings_.Guards.MaxRefusedMessages) +
               " refused messages within " + Seconds(settings_.Guards.RefusalWindow) + " s");
    from.Disconnect();
}

namespace {

// The lines a remote connection's command logs, limited like its refusals: a peer that repeats a
// command whose handler logs must not fill the log either. Each kind of line (the text with its
// numbers left out) has its own budget, so a request refused again and again hides neither the
// other reasons nor what a later valid command logs; a peer whose lines take many shapes shares
// one budget past the first few.
class CommandLines : public LogGate {
public:
    // `conduct` gives the connection's record, or null once the connection is gone.
    CommandLines(std::function<net::Conduct*()> conduct, const std::string& call)
        : conduct_(std::move(conduct)), call_(call) {}
    bool Pass(LogLevel level, std::string_view text) override {
        net::Conduct* c = conduct_();
        if (!c) return true;
        net::LogLimiter& log = c->Log();
        std::string kind = "lines logged by " + call_ + " (" + Shape(text) + ")";
        if (!log.Knows(kind) && log.Kinds() >= kMostShapes) kind = "other lines logged by " + call_;
        return log.Admit(level, kind, Time::RealtimeSinceStartupPrecise());
    }

private:
    static constexpr std::size_t kMostShapes = 32;
    static constexpr std::size_t kShapeLength = 96;
    // The text with every run of digits as one '#', cut short.
    static std::string Shape(std::string_view text) {
        std::string shape;
        for (char ch : text.substr(0, kShapeLength)) {
            const bool digit = ch >= '0' && ch <= '9';
            if (!digit) shape += ch;
            else if (shape.empty() || shape.back() != '#') shape += '#';
        }
        return shape;
    }

    std::function<net::Conduct*()> conduct_;
    std::string call_;
};

}  // namespace

void ServerWorld::RunCommand(NetworkConnection& from, const CallInfo& call, NetworkBehaviour& target, Reader& payload) {
    const int fromId = from.id_;
    // The handler may close the connection: it is looked up again by id, never used once gone.
    auto alive = [&] { return FindConnection(fromId) == &from; };
    std::optional<std::string> failure;
    {
        CommandLines lines([&]() -> net::Conduct* { return alive() ? &ConductOf(from) : nullptr; }, call.Name);
        std::optional<LogGateScope> gate;
        if (!from.local_) gate.emplace(lines);
        try {
            call.Invoke(target, payload);
        } catch (const CallFailed& e) {
            failure = e.what();
        }
    }
    if (!alive()) {
        if (failure) Log::Error("Command " + call.Name + " threw: " + *failure);
        return;
    }
    if (failure)
        Refuse(from, LogLevel::Error, "commands whose handler failed", "Command " + call.Name + " threw: " + *failure);
    else if (from.conduct_ && from.conduct_->Log().Holding() &&
             std::find(holdingWarnings_.begin(), holdingWarnings_.end(), fromId) == holdingWarnings_.end())
        holdingWarnings_.push_back(fromId);
}

void ServerWorld::FlushWarnings(bool all) {
    const double now = Time::RealtimeSinceStartupPrecise();
    admissionLog_.Flush(now, all);
    std::erase_if(holdingWarnings_, [&](int id) {
        NetworkConnection* c = FindConnection(id);
        if (!c || !c->conduct_) return true;
        c->conduct_->Log().Flush(now, all);
        return !c->conduct_->Log().Holding();
    });
}

void ServerWorld::ForgetAdmission(NetworkConnection& conn) {
    if (!conn.greeted_) helloGate_.Leave(conn.id_);
    else if (!conn.local_) --greetedRemote_;
    if (conn.conduct_) conn.conduct_->Log().Flush(Time::RealtimeSinceStartupPrecise(), true);
    std::erase(holdingWarnings_, conn.id_);
}

}  // namespace engine
