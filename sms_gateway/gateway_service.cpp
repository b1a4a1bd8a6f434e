/*
 * Serves JSON requests posted to /sms/ plus an operation name and answers each with a JSON object
 * holding a code. Handle parses the body, takes mutex_, turns the session token into a user and
 * passes the request to the method for that operation. Those private methods lock nothing
 * themselves, so they need mutex_ held and must not call the public methods that take it. Changed
 * points and password hashes are written to the accounts file under the same lock, while sessions
 * live in memory only and end with the object.
 */
#include "sms_gateway/gateway_service.h"

#include "engine/common/password.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <random>

namespace sms_gateway {

namespace {

using nlohmann::json;

// Result codes of the protocol (README.md).
constexpr int kOk = 0;
constexpr int kDataCheckError = 7001;
constexpr int kUserNotFound = 7010;
constexpr int kWrongPassword = 7011;
constexpr int kBalanceTooLow = 7020;
constexpr int kContentInvalid = 7035;
constexpr int kNumbersRefused = 7061;
constexpr int kNotLoggedIn = 10054;

json Answer(int code) { return json{{"code", code}}; }

std::string Now()
{
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// Builds 32 hex digits, 128 bits in all. The device yields 32-bit values, and 16 divides their
// range, so the remainder favours no digit.
std::string NewToken()
{
    static thread_local std::random_device device;
    static const char digits[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 32; ++i)
        token += digits[device() % 16];
    return token;
}

std::string TextField(const json& request, const char* name)
{
    const auto it = request.find(name);
    return it != request.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// False for an empty string. Comparing with '0' and '9' keeps the locale out and accepts bytes
// above 127, which isdigit may not be given as a negative char.
bool AllDigits(const std::string& number)
{
    return !number.empty() && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// The options must be in place first, as LoadAccounts reads the file's path from them. No lock is
// needed, since no other thread knows the object yet.
TSmsGatewayService::TSmsGatewayService(TGatewayOptions options) : options_(std::move(options)) { LoadAccounts(); }

TSmsGatewayService::~TSmsGatewayService() { Stop(); }

void TSmsGatewayService::AddAccount(const std::string& user, const std::string& password, int points)
{
    std::lock_guard lock(mutex_);
    accounts_[user] = {engine::hashPassword(password), points};
    SaveAccounts();
}

bool TSmsGatewayService::Start()
{
    server_ = std::make_unique<httplib::Server>();
    server_->Post(R"(/sms/(\w+))", [this](const httplib::Request& request, httplib::Response& response) {
        response.set_content(Handle(request.matches[1], request.body), "application/json; charset=utf-8");
    });
    // Binding happens here and not on the thread, so that failure can be returned and Port() is
    // right once Start returns. The two calls report differently: one gives the port, the other a
    // bool, which becomes the port or -1.
    if (options_.port == 0)
        port_ = server_->bind_to_any_port(options_.bind);
    else
        port_ = server_->bind_to_port(options_.bind, options_.port) ? options_.port : -1;
    if (port_ <= 0)
        return false;
    // listen_after_bind blocks until the server is stopped. A second Start needs a Stop first,
    // because it replaces the server this thread is using.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    return true;
}

// The order matters: stop ends the listening call, join waits for the thread to leave it, and only
// then may the server be destroyed. Calling it again, or without a Start, does nothing.
void TSmsGatewayService::Stop()
{
    if (server_)
        server_->stop();
    if (thread_.joinable())
        thread_.join();
    server_.reset();
}

void TSmsGatewayService::SetFailSendCode(int code)
{
    std::lock_guard lock(mutex_);
    options_.failSendCode = code;
}

void TSmsGatewayService::SetBannedWords(std::vector<std::string> words)
{
    std::lock_guard lock(mutex_);
    options_.bannedWords = std::move(words);
}

void TSmsGatewayService::SetRefusedPrefixes(std::vector<std::string> prefixes)
{
    std::lock_guard lock(mutex_);
    options_.refusedPrefixes = std::move(prefixes);
}

void TSmsGatewayService::EndAllSessions()
{
    std::lock_guard lock(mutex_);
    sessions_.clear();
}

int TSmsGatewayService::Points(const std::string& user) const
{
    std::lock_guard lock(mutex_);
    const auto it = accounts_.find(user);
    return it == accounts_.end() ? 0 : it->second.points;
}

std::vector<TRecordedMessage> TSmsGatewayService::Messages() const
{
    std::lock_guard lock(mutex_);
    return messages_;
}

std::string TSmsGatewayService::Handle(const std::string& operation, const std::string& body)
{
    json request;
    try {
        request = json::parse(body);
    } catch (const json::exception&) {
        return Answer(kDataCheckError).dump();
    }
    // Valid JSON such as [1] or "x" parses but carries no named fields.
    if (!request.is_object())
        return Answer(kDataCheckError).dump();

    // Held for the whole request, so a balance cannot change between its check and its deduction:
    // with 10 points left, two simultaneous sends to one number run in turn and the second gets
    // kBalanceTooLow.
    std::lock_guard lock(mutex_);
    if (operation == "login")
        return Login(request).dump();
    const auto session = sessions_.find(TextField(request, "session"));
    // Comes before the session check, so logging out with an unknown or ended token still answers
    // kOk.
    if (operation == "logout") {
        if (session != sessions_.end())
            sessions_.erase(session);
        return Answer(kOk).dump();
    }
    if (session == sessions_.end())
        return Answer(kNotLoggedIn).dump();
    const std::string user = session->second;
    if (operation == "check")
        return Check(request).dump();
    if (operation == "send")
        return Send(request, user).dump();
    // The lookup adds no account: a session is made only for an existing one, and accounts are not
    // removed while serving.
    if (operation == "balance")
        return json{{"code", kOk}, {"points", accounts_[user].points}}.dump();
    if (operation == "password")
        return ChangePassword(request, user).dump();
    return Answer(kDataCheckError).dump();
}

// Each login adds a token and leaves earlier ones valid, so a user can hold several sessions.
json TSmsGatewayService::Login(const json& request)
{
    const auto account = accounts_.find(TextField(request, "user"));
    if (account == accounts_.end())
        return Answer(kUserNotFound);
    if (!engine::verifyPassword(TextField(request, "password"), account->second.passwordHash))
        return Answer(kWrongPassword);
    const std::string token = NewToken();
    sessions_[token] = account->first;
    return json{{"code", kOk}, {"session", token}};
}

json TSmsGatewayService::Check(const json& request) const
{
    const std::string text = TextField(request, "text");
    if (text.empty())
        return json{{"code", kContentInvalid}, {"reason", "短信内容为空"}};
    // An empty word is skipped because find would match it in every text.
    for (const std::string& word : options_.bannedWords)
        if (!word.empty() && text.find(word) != std::string::npos)
            return json{{"code", kContentInvalid}, {"reason", "短信内容含有屏蔽词(" + word + ")"}};
    return Answer(kOk);
}

bool TSmsGatewayService::Refused(const std::string& number) const
{
    if (!AllDigits(number) || number.size() < 5 || number.size() > 20)
        return true;
    // Searching backwards from position 0 can match only at the start: the prefix "17" refuses
    // "17000" but not "13170".
    return std::any_of(options_.refusedPrefixes.begin(), options_.refusedPrefixes.end(),
                       [&](const std::string& prefix) { return !prefix.empty() && number.rfind(prefix, 0) == 0; });
}

json TSmsGatewayService::Send(const json& request, const std::string& user)
{
    const auto numbers = request.find("numbers");
    const std::string text = TextField(request, "text");
    if (numbers == request.end() || !numbers->is_array() || numbers->empty() || text.empty())
        return Answer(kDataCheckError);
    if (Check(request).at("code") != kOk)
        return Answer(kContentInvalid);

    std::vector<std::string> accepted;
    json failed = json::array();
    for (const auto& number : *numbers) {
        // A number sent unquoted, such as 10086, is taken as its JSON text "10086"; a null becomes
        // "null" and is refused for not being digits.
        const std::string n = number.is_string() ? number.get<std::string>() : number.dump();
        if (options_.failSendCode == 0 && !Refused(n))
            accepted.push_back(n);
        else
            failed.push_back(n);
    }
    // Returns before the account is touched, so a forced failure costs no points and records
    // nothing; the loop has put every number in failed.
    if (options_.failSendCode != 0)
        return json{{"code", options_.failSendCode}, {"failed", failed}};

    TAccount& account = accounts_[user];
    // Only accepted numbers are paid for: three numbers with one refused cost 20 points. A balance
    // of 10 then rejects the whole send, not just the second number.
    const int cost = kPointsPerMessage * int(accepted.size());
    if (cost > account.points)
        return Answer(kBalanceTooLow);
    if (!accepted.empty()) {
        account.points -= cost;
        SaveAccounts();
        TRecordedMessage message{Now(), user, accepted, text};
        messages_.push_back(message);
        Record(message);
    }
    // kNumbersRefused may accompany a partial success: the numbers not listed in failed were
    // charged and recorded.
    return json{{"code", failed.empty() ? kOk : kNumbersRefused}, {"failed", failed}};
}

json TSmsGatewayService::ChangePassword(const json& request, const std::string& user)
{
    const std::string password = TextField(request, "password");
    if (password.empty())
        return Answer(kDataCheckError);
    accounts_[user].passwordHash = engine::hashPassword(password);
    SaveAccounts();
    return Answer(kOk);
}

void TSmsGatewayService::LoadAccounts()
{
    if (options_.accountsFile.empty())
        return;
    std::ifstream in(options_.accountsFile);
    if (!in)
        return;
    try {
        const json file = json::parse(in);
        // A missing "password_hash" throws and discards the whole load, whereas missing points
        // count as 0.
        for (const auto& [user, account] : file.at("accounts").items())
            accounts_[user] = {account.at("password_hash").get<std::string>(), account.value("points", 0)};
    } catch (const json::exception&) {
        accounts_.clear(); // a damaged file serves no account rather than half of them
    }
}

void TSmsGatewayService::SaveAccounts() const
{
    if (options_.accountsFile.empty())
        return;
    json accounts = json::object();
    for (const auto& [user, account] : accounts_)
        accounts[user] = {{"password_hash", account.passwordHash}, {"points", account.points}};
    // Written beside the real file and renamed over it, so a reader finds either the old accounts
    // or the new ones, not a half-written file.
    const std::string temporary = options_.accountsFile + ".new";
    {
        // The inner block closes the stream, writing out its buffer, before the rename.
        std::ofstream out(temporary, std::ios::trunc);
        out << json{{"accounts", accounts}}.dump(2) << '\n';
        if (!out)
            return;
    }
    std::rename(temporary.c_str(), options_.accountsFile.c_str());
}

void TSmsGatewayService::Record(const TRecordedMessage& message) const
{
    if (options_.recordFile.empty())
        return;
    std::ofstream out(options_.recordFile, std::ios::app);
    // dump without an indent escapes line breaks inside the text, which keeps each message on one
    // line.
    out << json{{"time", message.time}, {"user", message.user}, {"numbers", message.numbers}, {"text", message.text}}.dump()
        << '\n';
}

} // namespace sms_gateway
