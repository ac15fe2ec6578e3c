/*
 * Sends a single test mail without blocking the frame loop. Start builds the message from the
 * settings and opens the send, Update polls it once per frame, and the first final outcome goes to
 * SendCompletedCallback for logging. Cancel ends the same way, and done_ keeps the two paths from
 * reporting twice.
 */
#include "game/tools/EmailUtility.h"

#include "engine/core/Log.h"
#include "engine/io/Settings.h"

void EmailUtility::DeclareSettings() {
    using engine::Settings;
    // SmtpHost stands for the whole group: once it is declared, none of the settings below are
    // declared again.
    if (Settings::IsDeclared("SmtpHost")) return;
    Settings::Declare("SmtpHost", "", "test mail: SMTP server");
    Settings::Declare("SmtpPort", "587", "test mail: SMTP port (STARTTLS)");
    Settings::Declare("SmtpUser", "", "test mail: SMTP account");
    Settings::Declare("SmtpPassword", "", "test mail: SMTP password", true);
    Settings::Declare("SmtpCaFile", "", "test mail: certificate authorities of the SMTP server (empty: the system's)");
    Settings::Declare("MailFrom", "", "test mail: sender address");
    Settings::Declare("MailFromName", "", "test mail: sender's display name");
    Settings::Declare("MailTo", "", "test mail: recipient address");
}

engine::SmtpMessage EmailUtility::MessageFromSettings() {
    using engine::Settings;
    engine::SmtpMessage m;
    m.Host = Settings::GetString("SmtpHost");
    m.Port = Settings::GetInt("SmtpPort");
    m.User = Settings::GetString("SmtpUser");
    m.Password = Settings::GetString("SmtpPassword");
    m.CaFile = Settings::GetString("SmtpCaFile");
    m.From = Settings::GetString("MailFrom");
    m.FromName = Settings::GetString("MailFromName");
    m.To = Settings::GetString("MailTo");
    m.Subject = kSubject;
    m.Body = kBody;
    return m;
}

void EmailUtility::Start() { send_ = std::make_unique<engine::SmtpSend>(MessageFromSettings()); }

void EmailUtility::Update() {
    // Returns while nothing was started, the send is still running, or its end was already
    // reported.
    if (done_ || !send_ || !send_->Poll()) return;
    done_ = true;
    SendCompletedCallback(*send_, kToken);
}

// Turns the outcome into a log line; sent_ becomes true only for a delivered message, so Done
// without Sent means a failed or cancelled send.
void EmailUtility::SendCompletedCallback(const engine::SmtpSend& sender, const std::string& token) {
    switch (sender.Outcome()) {
        case engine::SmtpOutcome::Cancelled: engine::Log::Info("Send canceled " + token); break;
        case engine::SmtpOutcome::Failed: engine::Log::Error("[ " + token + " ]  " + sender.Error()); break;
        case engine::SmtpOutcome::Sent:
            sent_ = true;
            engine::Log::Info("Message sent.");
            break;
        case engine::SmtpOutcome::Pending: break;
    }
}

void EmailUtility::Cancel() {
    // A finished send keeps its reported outcome; cancelling before Start does nothing.
    if (done_ || !send_) return;
    send_->Cancel();
    done_ = true;
    SendCompletedCallback(*send_, kToken);
}
