// Connection probe, account sets, login record, use log and database upgrade.
#include "server/methods/method_helpers.h"
#include "server/store/account_sets.h"
#include "server/store/schema.h"

namespace server::methods {

namespace {

// Reverses text by characters, not bytes, so Chinese text stays whole.
std::string reverseUtf8(const std::string& text)
{
    // Cuts the text into whole characters, then joins them from the back. For "a中" the pieces are
    // 1 and 3 bytes long, and the result is "中a".
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the character's length: 0xE4 falls in the range from 0xE0 and takes
        // 3 bytes. A stray continuation byte counts as one piece. If the last character is cut
        // short, substr takes what is left and the loop ends.
        if (c >= 0xF0) n = 4; else if (c >= 0xE0) n = 3; else if (c >= 0xC0) n = 2;
        chars.push_back(text.substr(i, n));
        i += n;
    }
    std::string out;
    for (auto it = chars.rbegin(); it != chars.rend(); ++it) out += *it;
    return out;
}

// The name is bound as a parameter, so quotes in it cannot alter the statement. One matching row
// is enough for true.
bool operatorExists(store::Database& db, const std::string& name)
{
    store::Statement st(db.handle(), "select 1 from Users where U_Name = ?");
    st.bind(1, name);
    return st.step();
}

} // namespace

void registerSystemMethods(rpc::Dispatcher& d)
{
    d.add("EchoString", [](rpc::MethodCall& c) { return nlohmann::json(c.text("Value")); });
    d.add("ReverseString", [](rpc::MethodCall& c) { return nlohmann::json(reverseUtf8(c.text("Value"))); });

    // The list comes from the dispatcher, not from an account set, so this handler captures d by
    // reference and the dispatcher must outlive it.
    d.add("Get_Account", [&d](rpc::MethodCall& c) {
        c.setPacket("v1", d.accounts().list());
        c.setMessage("");
        return ok();
    });

    d.add("czydl", [](rpc::MethodCall& c) {
        const std::string name = c.text("U_Name");
        // The operator lookup and the insert share one write callback. An empty or unknown name
        // throws before the insert, so no login row is added for it.
        c.accountSet()->write([&](store::Database& db) {
            if (name.empty() || !operatorExists(db, name)) throw rpc::Refusal(1, "操作员不存在：" + name);
            store::Statement st(db.handle(), "insert into LoginRecord (U_Name, AppID, Client_Ver, Login_Time) values (?, ?, ?, now_text())");
            st.bind(1, name).bind(2, c.text("AppID")).bind(3, static_cast<long long>(c.integer("Client_Ver")));
            st.step();
        });
        c.setMessage("");
        return ok();
    });

    d.add("InsertLog_Sys", [](rpc::MethodCall& c) {
        c.accountSet()->write([&](store::Database& db) {
            store::Statement st(db.handle(), "insert into UseLog (Date_Time, U_Name, Content) values (now_text(), ?, ?)");
            st.bind(1, c.text("U_Name")).bind(2, c.text("Content"));
            st.step();
        });
        c.setMessage("");
        return ok();
    });

    d.add("Update_Data", [](rpc::MethodCall& c) {
        int applied = 0;
        // The count leaves the callback through applied and selects the message: 3 reports three
        // upgrades, 0 reports that the database is already current.
        c.accountSet()->exclusive([&](store::Database& db) { applied = store::applyMigrations(db); });
        c.setMessage(applied ? "数据库升级完成，共执行" + std::to_string(applied) + "项升级。" : "数据库已是最新版本。");
        return ok();
    });
}

} // namespace server::methods
