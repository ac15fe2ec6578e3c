/*
 * Composes one plain-text mail and hands it to libcurl's multi interface, so the transfer advances
 * only during calls to Poll. The constructor checks the message, stores the composed text as the
 * Transfer's payload and sets up the handles; Read then feeds that payload to libcurl piece by
 * piece. Poll turns libcurl's result into the outcome and frees the Transfer, as Cancel does. A
 * Transfer exists only while the outcome is Pending, so both test the outcome before touching it.
 */
#include "engine/io/Smtp.h"

#include <curl/curl.h>

#include <cstring>

namespace engine {

namespace {

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// Control characters below 0x20 also count as not ASCII here, so a tab in a subject leads to an
// encoded word.
bool IsAscii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80 || c < 0x20) return false;
    return true;
}

std::string Base64(const std::string& in) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8 | (unsigned char)in[i + 2];
        out += {table[v >> 18], table[(v >> 12) & 63], table[(v >> 6) & 63], table[v & 63]};
    }
    // One or two bytes may be left over, and '=' fills the group up to four characters. "Hi" gives
    // v = 0x486900, whose six-bit parts 18, 6 and 36 become "SGk=".
    if (i + 1 == in.size()) {
        unsigned v = (unsigned char)in[i] << 16;
        out += {table[v >> 18], table[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == in.size()) {
        unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8;
        out += {table[v >> 18], table[(v >> 12) & 63], table[(v >> 6) & 63], '='};
    }
    return out;
}

// A header text: as it is when plain ASCII, else as an encoded word.
std::string HeaderText(const std::string& s) { return IsAscii(s) ? s : "=?UTF-8?B?" + Base64(s) + "?="; }

std::string WithCrLf(const std::string& body) {
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i) {
        // Only a bare LF gains a CR, so text that already has CR LF is not doubled: "a\nb\r\n"
        // becomes "a\r\nb\r\n".
        if (body[i] == '\n' && (i == 0 || body[i - 1] != '\r')) out += '\r';
        out += body[i];
    }
    return out;
}

}  // namespace

struct SmtpSend::Transfer {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* recipients = nullptr;
    std::string payload;
    std::size_t sent = 0;
    char errorText[CURL_ERROR_SIZE] = {};

    // Copies the next part of the payload and moves sent on. Once everything is sent n is 0, which
    // libcurl takes as the end of the mail.
    static std::size_t Read(char* buffer, std::size_t size, std::size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        std::size_t n = std::min(size * count, t->payload.size() - t->sent);
        std::memcpy(buffer, t->payload.data() + t->sent, n);
        t->sent += n;
        return n;
    }

    // The easy handle has to leave the multi handle before it is cleaned up, and the recipient
    // list is freed after the handle that refers to it.
    ~Transfer() {
        if (easy) {
            if (multi) curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
        }
        if (recipients) curl_slist_free_all(recipients);
        if (multi) curl_multi_cleanup(multi);
    }
};

std::string SmtpSend::Compose(const SmtpMessage& m) {
    std::string from = m.FromName.empty() ? "<" + m.From + ">" : HeaderText(m.FromName) + " <" + m.From + ">";
    return "From: " + from + "\r\nTo: <" + m.To + ">\r\nSubject: " + HeaderText(m.Subject) +
           "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
           WithCrLf(m.Body) + "\r\n";
}

SmtpSend::SmtpSend(const SmtpMessage& m) {
    if (m.Host.empty() || m.From.empty() || m.To.empty()) {
        outcome_ = SmtpOutcome::Failed;
        error_ = "the mail needs a server, a sender and a recipient";
        return;
    }
    // These values go into header lines, mail commands or the URL, where a line break would end
    // the line early and start another. The body is exempt because its line breaks are content.
    if (HasLineBreak(m.Host) || HasLineBreak(m.From) || HasLineBreak(m.To) || HasLineBreak(m.FromName) ||
        HasLineBreak(m.Subject)) {
        outcome_ = SmtpOutcome::Failed;
        error_ = "a line break in an address, a name or the subject";
        return;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    t_ = std::make_unique<Transfer>();
    t_->payload = Compose(m);
    t_->multi = curl_multi_init();
    t_->easy = curl_easy_init();
    CURL* e = t_->easy;
    const std::string url = "smtp://" + m.Host + ":" + std::to_string(m.Port);
    // libcurl copies string options, so the local url and from may go out of scope. The recipient
    // list, the error buffer and the READDATA pointer are not copied and therefore live in the
    // Transfer.
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(e, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m.CaFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, m.CaFile.c_str());
    if (!m.User.empty()) {
        curl_easy_setopt(e, CURLOPT_USERNAME, m.User.c_str());
        curl_easy_setopt(e, CURLOPT_PASSWORD, m.Password.c_str());
    }
    const std::string from = "<" + m.From + ">";
    curl_easy_setopt(e, CURLOPT_MAIL_FROM, from.c_str());
    t_->recipients = curl_slist_append(nullptr, ("<" + m.To + ">").c_str());
    curl_easy_setopt(e, CURLOPT_MAIL_RCPT, t_->recipients);
    curl_easy_setopt(e, CURLOPT_READFUNCTION, &Transfer::Read);
    curl_easy_setopt(e, CURLOPT_READDATA, t_.get());
    curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Whole milliseconds: 1.5 seconds becomes 1500. libcurl reads 0 as no time limit.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(m.TimeoutSeconds * 1000));
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t_->errorText);
    curl_multi_add_handle(t_->multi, e);
}

// Defined here because unique_ptr needs the complete Transfer type to delete it.
SmtpSend::~SmtpSend() = default;

bool SmtpSend::Poll() {
    if (outcome_ != SmtpOutcome::Pending) return true;
    int running = 0;
    curl_multi_perform(t_->multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(t_->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        if (msg->data.result == CURLE_OK) {
            outcome_ = SmtpOutcome::Sent;
        } else {
            outcome_ = SmtpOutcome::Failed;
            error_ = std::string(curl_easy_strerror(msg->data.result)) +
                     (t_->errorText[0] ? std::string(": ") + t_->errorText : std::string());
        }
        // The reset frees the handles that msg belongs to, so the error text is built before it
        // and the loop must not go on after it.
        t_.reset();
        return true;
    }
    return false;
}

void SmtpSend::Cancel() {
    // A result already reached is kept. After a cancel Poll returns true and the error text stays
    // empty.
    if (outcome_ != SmtpOutcome::Pending) return;
    t_.reset();
    outcome_ = SmtpOutcome::Cancelled;
}

}  // namespace engine
