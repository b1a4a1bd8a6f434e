/*
 * Keeps the programs' shared password as a salted hash in the server's settings file, checks
 * presented passwords against it and ties the listening address to it. Loading first writes the
 * shipped password if the file or its auth lines are missing, then reads salt and hash back. A
 * request's Basic header is split into user and password, and the password is hashed with the
 * stored salt for comparison. While the shipped password is in force, the default address is
 * loopback and any address beyond this machine is refused.
 */
#include "server/rpc/auth.h"

#include "engine/packet/base64.h"
#include "server/rpc/http_transport.h"
#include "server/rpc/server_settings.h"

#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace server::rpc {

namespace {

std::string toHex(const unsigned char* p, std::size_t n)
{
    // sodium_bin2hex also writes a terminating zero, hence the extra byte, which pop_back removes
    // again. A 32-byte hash needs a buffer of 65 and yields 64 characters.
    std::string out(n * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), p, n);
    out.pop_back();
    return out;
}

// Hashes the salt followed by the password. The salt goes in as its hex text, exactly as stored in
// the file, not as raw bytes; changing that or the order would make every stored hash stop
// matching.
std::string digest(const std::string& salt, const std::string& password)
{
    unsigned char out[32];
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, sizeof out);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(salt.data()), salt.size());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(password.data()), password.size());
    crypto_generichash_final(&state, out, sizeof out);
    return toHex(out, sizeof out);
}

std::string newSalt()
{
    unsigned char salt[16];
    randombytes_buf(salt, sizeof salt);
    return toHex(salt, sizeof salt);
}

std::string confPath(const std::string& dataDir) { return serverConfPath(dataDir); }

bool isAuthLine(const std::string& line) { return line.rfind("auth_salt=", 0) == 0 || line.rfind("auth_hash=", 0) == 0; }

bool hasAuthLines(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (isAuthLine(line)) return true;
    return false;
}

} // namespace

AuthPassword AuthPassword::fromPassword(const std::string& password)
{
    if (password.empty()) throw std::runtime_error("the authentication password must not be empty");
    // sodium_init returns 1 when the library is already running, so repeated calls are fine and
    // only a negative result is a failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium failed to start");
    AuthPassword a;
    a.salt_ = newSalt();
    a.hash_ = digest(a.salt_, password);
    return a;
}

std::string AuthPassword::readFile(const std::string& path)
{
    std::ifstream in(path);
    // Opening a directory as a stream can succeed on Linux, so it is tested separately.
    if (!in || std::filesystem::is_directory(path)) throw std::runtime_error("cannot read the authentication password file " + path);
    std::string line;
    // Only the first line counts. A trailing carriage return from a Windows editor is dropped, but
    // spaces remain part of the password.
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) throw std::runtime_error("the authentication password file " + path + " holds no password (its first line is empty)");
    return line;
}

// Rebuilds the whole settings file: the old auth lines and their heading comment are filtered out
// and written anew at the end, so repeated calls do not pile them up. Without an existing file,
// the default settings text is the base.
void AuthPassword::store(const std::string& dataDir, const std::string& password)
{
    AuthPassword a = fromPassword(password);
    // The other settings of the file stay as they are.
    std::string kept;
    if (std::ifstream in(confPath(dataDir)); in) {
        std::string line;
        while (std::getline(in, line))
            if (!isAuthLine(line) && line.rfind("# The authentication password", 0) != 0) kept += line + "\n";
    } else {
        kept = ServerSettings::defaultText();
    }
    // The new text goes to a neighbouring file that then replaces the old one by rename, so a
    // failed write leaves the existing settings untouched.
    std::string tmp = confPath(dataDir) + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        // Access is narrowed to the owner before the salt and hash are written, not after.
        std::filesystem::permissions(tmp, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        out << kept << "# The authentication password of the programs, as a salted BLAKE2b hash.\n"
            << "auth_salt=" << a.salt_ << "\nauth_hash=" << a.hash_ << "\n";
        // Flushing brings buffered write errors to light while the rename can still be prevented.
        // The enclosing block then closes the file before it is renamed.
        out.flush();
        if (!out) throw std::runtime_error("cannot write " + tmp);
    }
    std::filesystem::rename(tmp, confPath(dataDir));
}

AuthPassword AuthPassword::load(const std::string& dataDir)
{
    if (!std::filesystem::exists(confPath(dataDir))) store(dataDir, kShippedAuthPassword);
    else if (!hasAuthLines(confPath(dataDir))) store(dataDir, kShippedAuthPassword);
    // Needed here too, because store runs only when the file or its auth lines are missing.
    if (sodium_init() < 0) throw std::runtime_error("libsodium failed to start");
    AuthPassword a;
    std::ifstream in(confPath(dataDir));
    std::string line;
    while (std::getline(in, line)) {
        // Both prefixes are 10 characters long, so substr(10) leaves just the value. If a key
        // occurs twice, the last one wins.
        if (line.rfind("auth_salt=", 0) == 0) a.salt_ = line.substr(10);
        else if (line.rfind("auth_hash=", 0) == 0) a.hash_ = line.substr(10);
    }
    // A 32-byte hash is 64 hex characters, so a missing or truncated value stops the load.
    if (a.hash_.size() != 64) throw std::runtime_error(confPath(dataDir) + " holds no authentication password");
    return a;
}

bool AuthPassword::matches(const std::string& presented) const
{
    std::string d = digest(salt_, presented);
    // sodium_memcmp needs equal lengths, so the sizes are compared first. Its running time does
    // not depend on where the two hashes differ.
    return d.size() == hash_.size() && sodium_memcmp(d.data(), hash_.data(), d.size()) == 0;
}

// Returns false for another scheme, undecodable base64 or a missing colon, and sets user and
// password only on success.
bool parseBasicAuth(const std::string& header, std::string& user, std::string& password)
{
    const std::string prefix = "Basic ";
    if (header.rfind(prefix, 0) != 0) return false;
    std::string decoded;
    if (!engine::base64Decode(header.substr(prefix.size()), decoded)) return false;
    // Splits at the first colon, so a password may contain colons itself: "u:a:b" gives user "u"
    // and password "a:b".
    auto colon = decoded.find(':');
    if (colon == std::string::npos) return false;
    user = decoded.substr(0, colon);
    password = decoded.substr(colon + 1);
    return true;
}

// An address asked for explicitly is returned unchanged, even with the shipped password; rejecting
// it is left to refuseShippedPasswordBeyondThisMachine.
std::string listenAddressFor(const std::string& asked, const AuthPassword& password)
{
    if (!asked.empty()) return asked;
    return password.isShipped() ? "127.0.0.1" : "0.0.0.0";
}

// Throws only when both conditions hold: the address is not loopback and the password is still the
// shipped one. Either a loopback address or a password of one's own lets the start go on.
void refuseShippedPasswordBeyondThisMachine(const std::string& address, const AuthPassword& password)
{
    if (isLoopbackAddress(address) || !password.isShipped()) return;
    throw std::runtime_error("身份验证密码仍是出厂默认值，服务器不能在 " + address +
                             " 上监听（任何装有本系统程序的电脑都知道这个密码，能读写全部数据）。"
                             "请先设置本店自己的密码：Drovik_Wenb_Server --data 数据文件夹 --set-auth-password（从标准输入读取新密码，"
                             "保存在数据文件夹的 server.conf 中），或启动时用 --auth-password-file FILE 给出密码；"
                             "再在后台和收银台程序的 SysSetup.ini [user] auth_password 中填入同一密码。"
                             "只在本机使用时请用 --bind 127.0.0.1。");
}

const char* const kThisMachineOnlyNote = "身份验证密码仍是出厂默认值：服务器只在本机地址 127.0.0.1 上监听，其他电脑连不上；"
                                         "要让收银台和其他电脑连接，请先用 --set-auth-password 设置本店自己的密码";

} // namespace server::rpc
