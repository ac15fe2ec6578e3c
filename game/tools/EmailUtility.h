#pragma once
// Sends one test e-mail when it starts, with the server, account, sender and recipient of the
// settings (SmtpHost, SmtpPort, SmtpUser, SmtpPassword, MailFrom, MailFromName, MailTo,
// SmtpCaFile), and logs how it ended.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/io/Smtp.h"

class EmailUtility : public engine::Component {
public:
    static constexpr const char* kToken = "test message1";
    static constexpr const char* kSubject = "test message 1";
    static constexpr const char* kBody = "This is a test email message sent by an application. ";

    // Declares the mail settings, SmtpPassword as a secret.
    static void DeclareSettings();
    static engine::SmtpMessage MessageFromSettings();

    void Start() override;
    void Update() override;
    // "Send canceled " + token, "[ " + token + " ]  " + the error, or "Message sent.".
    void SendCompletedCallback(const engine::SmtpSend& sender, const std::string& token);

    // Stops a send in progress (the process is asked to stop); logs the cancellation.
    void Cancel();
    bool Done() const { return done_; }
    bool Sent() const { return sent_; }

private:
    std::unique_ptr<engine::SmtpSend> send_;
    bool done_ = false;
    bool sent_ = false;
};
