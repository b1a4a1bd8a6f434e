#include "server/rpc/request_text.h"

#include "engine/packet/packet_codec.h"

#include <algorithm>
#include <cctype>

namespace server::rpc {

namespace {

const std::string kMethodPrefix = "/datasnap/rest/TServerMethods1/";

bool isMethodName(const std::string& name)
{
    return !name.empty() && name.size() <= 64 &&
           std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

} // namespace

// The method named by a request's path, or empty text when the path names none.
std::string methodOf(const std::string& target)
{
    std::string path = target.substr(0, target.find('?'));
    if (path.rfind(kMethodPrefix, 0) != 0) return {};
    std::string name = path.substr(kMethodPrefix.size());
    return isMethodName(name) ? name : std::string();
}

// The programs ask for the framed form; every other client (curl, a script) gets readable JSON.
bool wantsFramed(const std::string& accept) { return accept.find(engine::kFramedContentType) != std::string::npos; }

std::string statusText(int status, std::uint64_t maxBody)
{
    switch (status) {
    case 400: return "请求格式错误";
    case 401: return "身份验证失败";
    case 404: return "请求的地址不存在";
    case 405: return "只接受POST请求";
    case 413: return "请求数据过大：超过" + std::to_string(maxBody / (1024 * 1024)) + "MB的上限";
    case 415: return "不接受压缩或编码过的请求数据（Content-Encoding）";
    case 429: return "密码错误次数过多，请一分钟后再试";
    case 431: return "请求头过大";
    case 503: return "服务器连接数已满，请稍后再试";
    default: return "服务器内部错误";
    }
}

} // namespace server::rpc
