#pragma once
// The price of a product for the sale's member (the one-row request CDS_Xsdj): online the server's
// Getxsje works it out, offline the till applies the same price rule to its local file. Either way a
// failure is shown and gives false, so the caller refuses the line rather than entering it at 0.
#include "engine/pricing/line_price.h"

class TLocalDatabase;

// Online: Getxsje with the message string carrying Chain_ID. "连接服务器失败！" when the server cannot be
// reached, "取服务器数据出错，请检查网络！" + the server's message on a refusal, "查询出错：" + CR + the text on an error.
bool GetHyXsJe(const engine::pricing::LinePriceRequest& request, engine::pricing::LinePriceAnswer& answer);

// Offline: the rule on the local file (opened when it is closed); a failure shows "查询出错：" + CR + the reason.
bool GetHyXsJe_Client(TLocalDatabase& local, const engine::pricing::LinePriceRequest& request,
                      engine::pricing::LinePriceAnswer& answer);

// The one the till's network state (Net_zt) chooses, offline on the data module's local file.
bool LinePrice(const engine::pricing::LinePriceRequest& request, engine::pricing::LinePriceAnswer& answer);
