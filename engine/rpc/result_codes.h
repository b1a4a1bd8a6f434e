#pragma once
// Result codes of remote methods that mean more than "done" (0) or "refused" (any other code with its
// reason in the message string). The server answers them and the programs test for them by these
// names; the message string that comes with them is for people only.
namespace engine::rpc {

// Get_Zjsj: the partner never bought (zt 1) or never supplied (zt 0) the product, so there is no latest
// price; the price answered is 0 and means nothing. The message is "没有最近价格".
inline constexpr int kNoLatestPrice = 2;

} // namespace engine::rpc
