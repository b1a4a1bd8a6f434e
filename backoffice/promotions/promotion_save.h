#pragma once
// The saves of the promotion editors: hourglass, connection probe and the call. A raised error is
// shown as "本地提示：", a carriage return and its text, a refusal as "服务器返回错误！" and the
// server's message, each in a box titled "保存失败" with the information icon. True only when the
// server answered success.
#include "common/net/server_gateway.h"

bool SaveThroughServer(const TServerCall& call);
