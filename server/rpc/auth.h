#pragma once
// The authentication password every program presents (HTTP Basic, user = client id).
// Kept on disk only as a salted hash in the data folder's server.conf.
#include <string>

namespace server::rpc {

inline constexpr const char* kShippedAuthPassword = "qarmun";

class AuthPassword {
public:
    // Reads DIR/server.conf; writes it with the shipped password's hash when it does not exist.
    static AuthPassword load(const std::string& dataDir);
    // Refuses an empty password (std::runtime_error).
    static AuthPassword fromPassword(const std::string& password);
    // The first line of a password file; throws std::runtime_error naming the file when it cannot be
    // read or its first line is empty.
    static std::string readFile(const std::string& path);
    // Stores a new password's hash in DIR/server.conf.
    static void store(const std::string& dataDir, const std::string& password);

    bool matches(const std::string& presented) const;
    bool isShipped() const { return matches(kShippedAuthPassword); }

private:
    std::string salt_;
    std::string hash_;
};

// Where a server protected by `password` listens when asked for `asked` (empty: nothing asked): the
// address asked for; with none, every interface, or only this machine's own (127.0.0.1) while the
// password is the shipped one.
std::string listenAddressFor(const std::string& asked, const AuthPassword& password);
// Everyone who has the programs knows the shipped password: a server others could reach is not started
// with it. Throws std::runtime_error, saying how to set a password, for an address that is not this
// machine's own while the password is the shipped one.
void refuseShippedPasswordBeyondThisMachine(const std::string& address, const AuthPassword& password);
// What a server logs when it listens on this machine only because nothing was asked and the password is
// the shipped one.
extern const char* const kThisMachineOnlyNote;

// Splits an "Authorization: Basic ..." header; false when it is missing or malformed.
bool parseBasicAuth(const std::string& header, std::string& user, std::string& password);

} // namespace server::rpc
