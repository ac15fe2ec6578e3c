#pragma once
// One e-mail sent over SMTP with STARTTLS required and the server's certificate checked
// (libcurl's multi interface, polled by the caller from its frame, never blocking it). The
// login is sent only inside TLS; a server that offers no STARTTLS fails the send before it.
//
//   engine::SmtpSend send(message);
//   // every frame: if (send.Poll()) { send.Outcome() ... }

#include <memory>
#include <string>

namespace engine {

struct SmtpMessage {
    std::string Host;
    int Port = 587;
    std::string User;
    std::string Password;  // never logged
    std::string CaFile;    // empty: the system's certificate authorities
    std::string From;
    std::string FromName;  // UTF-8
    std::string To;
    std::string Subject;  // UTF-8
    std::string Body;     // UTF-8
    double TimeoutSeconds = 60;
};

enum class SmtpOutcome { Pending, Sent, Failed, Cancelled };

class SmtpSend {
public:
    // Starts the send; a message that cannot be sent (a line break in an address or name, no
    // host) fails at once with the reason.
    explicit SmtpSend(const SmtpMessage& message);
    ~SmtpSend();
    SmtpSend(const SmtpSend&) = delete;
    SmtpSend& operator=(const SmtpSend&) = delete;

    // Moves the transfer on; true once it has ended.
    bool Poll();
    void Cancel();
    SmtpOutcome Outcome() const { return outcome_; }
    const std::string& Error() const { return error_; }

    // The message as sent: headers (names encoded for UTF-8) and body with CR LF line ends.
    static std::string Compose(const SmtpMessage& message);

private:
    struct Transfer;
    std::unique_ptr<Transfer> t_;
    SmtpOutcome outcome_ = SmtpOutcome::Pending;
    std::string error_;
};

}  // namespace engine
