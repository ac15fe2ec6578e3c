// The test mail against an SMTP server of the test's own on the loopback interface, with
// STARTTLS and a certificate it makes itself.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "game/tools/EmailUtility.h"
#include "tests/game/tools/ToolsProcess.h"

namespace {

// A self-signed certificate for 127.0.0.1, its key, and the certificate as PEM for the client.
struct Certificate {
    // Owned by this object. OpenSSL counts references, so the destructor can release both handles
    // although the certificate and the server's context hold the key too.
    EVP_PKEY* Key = nullptr;
    X509* Cert = nullptr;
    Certificate() {
        Key = EVP_EC_gen("P-256");
        Cert = X509_new();
        // The stored number is one less than the version, so 2 means X.509 version 3, the one that
        // allows the extensions added below.
        X509_set_version(Cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(Cert), 1);
        // Valid from a minute ago for an hour from now, so a start time rounded to whole seconds
        // cannot make the certificate look not yet valid.
        X509_gmtime_adj(X509_getm_notBefore(Cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(Cert), 3600);
        X509_set_pubkey(Cert, Key);
        X509_NAME* name = X509_get_subject_name(Cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name and the certificate is signed with its own key,
        // which is what makes it self-signed.
        X509_set_issuer_name(Cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, Cert, Cert, nullptr, nullptr, 0);
        // The client connects by address, and an address is matched against the IP entry of the
        // subject alternative name. CA:TRUE lets the same certificate serve as the authority the
        // client is told to trust.
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            X509_add_ext(Cert, ext, -1);
            // X509_add_ext stores a copy, so the extension made here still has to be freed.
            X509_EXTENSION_free(ext);
        }
        // Signing comes last because the signature covers the fields and extensions above; a
        // change after it would make the certificate invalid.
        X509_sign(Cert, Key, EVP_sha256());
    }
    ~Certificate() {
        X509_free(Cert);
        EVP_PKEY_free(Key);
    }
    std::string Pem() const {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, Cert);
        char* data = nullptr;
        long n = BIO_get_mem_data(bio, &data);
        // The pointer leads into the BIO's own buffer, so the text is copied out before the BIO is
        // freed.
        std::string out(data, static_cast<std::size_t>(n));
        BIO_free(bio);
        return out;
    }
};

// One SMTP session at a time; records what the client said and whether TLS was up by then.
class LoopbackSmtp {
public:
    explicit LoopbackSmtp(bool offerStartTls) : offerStartTls_(offerStartTls) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, which lets the system pick a free one. getsockname then reads back the
        // number for the settings file, so parallel runs do not collide on a fixed port.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, 4);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ctx_ = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(ctx_, cert_.Cert);
        SSL_CTX_use_PrivateKey(ctx_, cert_.Key);
        // Started last, because Run uses the listener and the TLS context at once.
        thread_ = std::thread([this] { Run(); });
    }
    ~LoopbackSmtp() {
        // The flag must be set before the join. Wait looks at it between polls of 20 ms, which
        // ends a blocked session or accept loop; the socket and context are released once the
        // thread no longer uses them.
        stop_ = true;
        thread_.join();
        ::close(listener_);
        SSL_CTX_free(ctx_);
    }
    int Port() const { return port_; }
    std::string CaPem() const { return cert_.Pem(); }
    // "AUTH ... (tls)" / "(clear)" lines, the envelope and the data.
    std::string Transcript() {
        std::lock_guard lock(mutex_);
        return transcript_;
    }
    std::string Data() {
        std::lock_guard lock(mutex_);
        return data_;
    }

private:
    void Note(const std::string& line) {
        std::lock_guard lock(mutex_);
        // The mark comes from the state of the connection at the moment the line is noted, so a
        // command sent before STARTTLS is recorded as clear.
        transcript_ += line + (ssl_ ? " (tls)" : " (clear)") + "\n";
    }
    bool Wait(int fd) {
        pollfd p{fd, POLLIN, 0};
        while (!stop_) {
            // TLS may already have decrypted bytes that were read from the socket together with
            // earlier ones. poll would not report those, so they are asked for first.
            if (ssl_ && SSL_pending(ssl_) > 0) return true;
            if (::poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }
    bool Send(const std::string& s) {
        if (ssl_) return SSL_write(ssl_, s.data(), static_cast<int>(s.size())) > 0;
        return ::write(client_, s.data(), s.size()) == static_cast<ssize_t>(s.size());
    }
    bool ReadLine(std::string& line) {
        line.clear();
        char c = 0;
        while (true) {
            if (!Wait(client_)) return false;
            // One byte at a time, so that nothing after the line end is taken. After STARTTLS the
            // next bytes belong to the handshake and must still be in the socket for SSL_accept.
            int n = ssl_ ? SSL_read(ssl_, &c, 1) : static_cast<int>(::read(client_, &c, 1));
            if (n <= 0) return false;
            if (c == '\n') {
                // Lines are handed on without their CR LF, so "STARTTLS\r\n" compares equal to
                // "STARTTLS".
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return true;
            }
            line += c;
        }
    }
    void Run() {
        while (Wait(listener_)) {
            client_ = ::accept(listener_, nullptr, nullptr);
            if (client_ < 0) continue;
            Session();
            if (ssl_) SSL_free(ssl_);
            // A null pointer means clear text to Note, Wait, Send and ReadLine, so it is reset
            // before the next client is accepted.
            ssl_ = nullptr;
            ::close(client_);
        }
    }
    void Session() {
        Send("220 loopback ESMTP\r\n");
        std::string line;
        while (ReadLine(line)) {
            std::string verb = line.substr(0, 4);
            for (char& ch : verb) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            if (verb == "EHLO" || verb == "HELO") {
                // A dash after 250 announces another line and a blank marks the last. STARTTLS is
                // offered only while the connection is clear, but AUTH PLAIN is offered in either
                // state, so a server without TLS still invites the client to log in.
                Send(std::string("250-loopback\r\n") + (offerStartTls_ && !ssl_ ? "250-STARTTLS\r\n" : "") +
                     "250 AUTH PLAIN\r\n");
            } else if (line == "STARTTLS") {
                // The answer must go out before ssl_ is set, because from then on Send would
                // encrypt it and the client is still waiting for clear text.
                Send("220 go ahead\r\n");
                ssl_ = SSL_new(ctx_);
                SSL_set_fd(ssl_, client_);
                if (SSL_accept(ssl_) <= 0) return;
            } else if (verb == "AUTH") {
                // "AUTH PLAIN " is 11 characters long and the credentials may follow on the same
                // line. If they do not, the 334 reply asks for them and they are read from the
                // next line.
                std::string credentials = line.size() > 11 ? line.substr(11) : "";
                if (credentials.empty()) {
                    Send("334 \r\n");
                    if (!ReadLine(credentials)) return;
                }
                Note("AUTH " + credentials);
                Send("235 ok\r\n");
            } else if (verb == "MAIL" || verb == "RCPT") {
                Note(line);
                Send("250 ok\r\n");
            } else if (verb == "DATA") {
                Send("354 go\r\n");
                // Collected up to the line with a single dot. ReadLine has removed the CR, so the
                // stored message has plain \n line ends, which the searches in the tests depend
                // on.
                std::string data;
                while (ReadLine(line) && line != ".") data += line + "\n";
                {
                    std::lock_guard lock(mutex_);
                    data_ = data;
                }
                Send("250 queued\r\n");
            } else if (verb == "QUIT") {
                Send("221 bye\r\n");
                return;
            } else {
                Send("250 ok\r\n");
            }
        }
    }

    bool offerStartTls_;
    Certificate cert_;
    SSL_CTX* ctx_ = nullptr;
    // Set while the current session runs over TLS. Used by the server thread alone while that
    // thread is running, so it needs no lock.
    SSL* ssl_ = nullptr;
    int listener_ = -1, client_ = -1, port_ = 0;
    std::atomic<bool> stop_{false};
    // Guards transcript_ and data_, which the server thread writes and the test reads.
    std::mutex mutex_;
    std::string transcript_, data_;
    std::thread thread_;
};

std::string Base64(const std::string& s) {
    // Four characters for each started group of three bytes: 17 bytes give 4 * (19 / 3) = 24. The
    // terminating zero that EVP_EncodeBlock adds falls on the string's own terminator.
    std::string out(4 * ((s.size() + 2) / 3), '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), reinterpret_cast<const unsigned char*>(s.data()),
                            static_cast<int>(s.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

class TestMail : public ::testing::Test {
protected:
    // Writes the server's certificate and a settings file into the copied folder and runs the tool
    // on them. The server must already be listening, since its port goes into the settings.
    ToolsOutcome Send(LoopbackSmtp& server) {
        AssetsCopy::Write(home.Path("ca.pem"), server.CaPem());
        AssetsCopy::Write(home.Path("settings.json"),
                          R"({"SmtpHost": "127.0.0.1", "SmtpPort": ")" + std::to_string(server.Port()) +
                              R"(", "SmtpUser": "mailer", "SmtpPassword": "Pa55-word", "SmtpCaFile": ")" +
                              home.Path("ca.pem") +
                              R"(", "MailFrom": "tools@cindervault.test", "MailFromName": "Forja Señal", "MailTo": "ops@cindervault.test"})");
        return RunTools(home, "--settings '" + home.Path("settings.json") + "' mail test");
    }
    AssetsCopy home;
};

TEST_F(TestMail, SendsTheMessageInsideTlsOnly) {
    LoopbackSmtp server(true);
    ToolsOutcome r = Send(server);
    ASSERT_EQ(r.Code, 0) << r.Output;
    EXPECT_NE(r.Output.find("Message sent."), std::string::npos) << r.Output;
    EXPECT_EQ(r.Output.find("Pa55-word"), std::string::npos);
    const std::string transcript = server.Transcript();
    // The credentials are a zero byte, the user, another zero byte and the password. The length 17
    // (1 + 6 + 1 + 9) is given because the string would otherwise end at the first zero.
    EXPECT_NE(transcript.find("AUTH " + Base64(std::string("\0mailer\0Pa55-word", 17)) + " (tls)"), std::string::npos)
        << transcript;
    // Login, sender and recipients are noted with their connection state, so a single clear mark
    // would mean that one of them went out before TLS.
    EXPECT_EQ(transcript.find("(clear)"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("MAIL FROM:<tools@cindervault.test>"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("RCPT TO:<ops@cindervault.test>"), std::string::npos);
    const std::string data = server.Data();
    EXPECT_NE(data.find("Subject: test message 1\n"), std::string::npos) << data;
    // The display name contains a letter outside ASCII, so the header carries it as a Base64
    // encoded word while the address stays readable.
    EXPECT_NE(data.find("From: =?UTF-8?B?" + Base64("Forja Señal") + "?= <tools@cindervault.test>\n"), std::string::npos)
        << data;
    EXPECT_NE(data.find("\n\nThis is a test email message sent by an application. \n"), std::string::npos) << data;
}

// This server offers a login but no STARTTLS. The tool must give up with exit code 1 before AUTH,
// and no message may arrive.
TEST_F(TestMail, AServerWithoutStartTlsNeverSeesThePassword) {
    LoopbackSmtp server(false);
    ToolsOutcome r = Send(server);
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Output.find("[ test message1 ]  "), std::string::npos) << r.Output;
    EXPECT_EQ(server.Transcript().find("AUTH"), std::string::npos) << server.Transcript();
    EXPECT_TRUE(server.Data().empty());
}

}  // namespace
