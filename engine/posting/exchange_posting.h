#pragma once
// Posting of an exchange: a customer brings goods back and takes others in one document, number
// "HH" + day + sequence. The goods taken back come into their warehouse as a sales return's rows
// (kind 5) and the goods given out leave theirs as a sale's (kind 4), each with its cost and
// commission; one sales-ledger row carries the settlement with its sign (kind 1 when the customer
// pays the difference, 2 when the shop pays it back), so that the sales query lists it and receipts
// settle it; the customer's balance and the payment method's account follow the signed amounts.
// Runs inside the caller's one transaction.
#include "engine/posting/sale_posting.h"

#include <string>
#include <vector>

namespace engine::posting {

struct ExchangeHeader {
    SaleHeader sale;           // warehouse: the one the goods go out of; due, paid, discount signed
    std::string backWarehouse; // ckmc_t
};

inline constexpr const char* kExchangeMethod = "Update_Xshh";

// Refuses an exchange without lines or without a customer, lines that are not goods moved (a
// quantity of 0 or below), unknown warehouses, and signed amounts that are not the difference of the
// two tables (goods out less goods back) or whose discount exceeds it.
SaleResult postExchange(Connection& db, const ExchangeHeader& header, const std::vector<SaleLine>& back,
                        const std::vector<SaleLine>& out, const PostingTime& at);

} // namespace engine::posting
