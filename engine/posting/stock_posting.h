#pragma once
// Posting of stock movements, written once for every document that moves goods: one StockChange row
// per line, the Stock row of the product and warehouse (created when missing), the weighted average
// cost, expiry batches and the quantity left after the row.
//
// Quantities of a line are in the line's unit (the product's main unit or its auxiliary unit, which
// holds Unit_Connec main units); stock, batches and average costs are per main unit. A line's
// quantity is given in the document's own sense (a sale line of 3 sells 3; a return line of 3 takes 3
// back); the ledger stores it with the sign its kind has (positive on kinds 1, 2, 4 and the other
// incoming kinds, negative on the returns 3 and 5 and on the other outgoing kinds).
#include "engine/posting/document_codes.h"
#include "engine/posting/posting_connection.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::posting {

// What every row of one document shares.
struct MovementHeader {
    std::string documentId;
    StockChangeKind kind = StockChangeKind::Sale;
    std::string kindText;       // Ztsm; empty takes the kind's own text
    std::string warehouse;      // W_Name whose stock moves
    std::string otherWarehouse; // w_name_kcdb (transfers)
    std::string date;           // Date_Time, the document date
    std::string enteredAt;      // jrrq
    std::string operatorName;
    std::string handler;
    std::string partnerId, partnerName;
    std::string settlement;
    std::string invoice;
    std::string chainId;
};

struct MovementLine {
    std::string productId;
    std::string unit;    // T_P_Unit; empty means the main unit
    std::string barcode; // T_P_Tm
    std::string batch;   // Useful_Life, the expiry date of the batch
    std::string note;
    double price = 0;    // per unit of the line
    double discount = 1; // dzl
    double quantity = 0;
    // Cost per unit of the line of goods coming in (a purchase price); none takes the average cost.
    std::optional<double> incomingUnitCost;
    bool specialPrice = false;
};

struct PostedMovement {
    double mainQuantity = 0;    // Unit_SL as stored
    double unitCost = 0;        // Cb, per unit of the line
    double cost = 0;            // Cb x Sl, the line's cost with the stored sign
    double commission = 0;      // tcje
    double stockAfter = 0;      // KC_sl
    std::string productName;
};

struct StockRules {
    bool allowNegativeStock = false; // Sys_Setup.Fkc
    bool writeCommission = true;     // the sales kinds get the product's commission in tcje
    // Each batch row an outgoing row draws on is recorded (StockBatchDraw), so that taking the
    // document back gives the batches back exactly; on where the account set keeps that table.
    bool recordBatchDraws = false;
    // Reads the parameter from the account set's one-row Sys_Setup.
    static StockRules fromParameters(Connection& db);
};

// The Stock row of a product in a warehouse: quantity and average cost per main unit.
struct StockLevel {
    long long id = 0;
    double quantity = 0;
    double average = 0;
};
// The row, or a new empty one at `averageIfNew` when the warehouse has none of the product yet.
StockLevel findOrCreateStock(Connection& db, const std::string& productId, const std::string& warehouse, double averageIfNew);
// Writes the row's quantity (a near-zero one as 0) and average cost, and adds `soldChange` to xssl.
void writeStock(Connection& db, const StockLevel& level, double quantity, double average, double soldChange);
// The average cost after `change` main units at `costPerMain` join `before` units at `average`.
double averageAfter(double before, double average, double change, double costPerMain);
// A quantity as the refusals show it: four decimals at most, no trailing zeros.
std::string quantityText(double value);
// Whether the account set keeps the batch rows each outgoing row drew on (StockBatchDraw).
bool keepsBatchDraws(Connection& db);
// The text as the nocase columns compare it (ASCII letters folded), for keys of products and warehouses.
std::string lowerAscii(std::string text);

// The direction and stored sign of a kind: +1 in, -1 out; the sign Sl carries for a normal line.
int stockDirection(StockChangeKind kind);
int storedSign(StockChangeKind kind);
const char* kindText(StockChangeKind kind);

// What the posting needs of a product (PartBasic).
struct StockProduct {
    std::string name, mainUnit, auxUnit;
    std::string size, barcode; // P_Type, P_Tm
    double unitConnec = 0;
    bool stockItem = true;
    int commissionKind = 0;
    double commissionValue = 0;
    bool specialPoints = false; // P_jf_zt: a member earns pointsPerUnit on each unit sold
    double pointsPerUnit = 0;   // P_jf

    // Main units in one unit of the line.
    double factorOf(const std::string& unit) const;
};

class StockPoster {
public:
    StockPoster(Connection& db, StockRules rules) : db_(db), rules_(rules) {}
    // Writes the line; refuses an unknown product and stock that would go below zero when the rules
    // do not allow it.
    PostedMovement post(const MovementHeader& header, const MovementLine& line);

    // Reads the products and their Stock rows in the warehouse a few hundred at a time, so that the
    // lines posted afterwards look nothing up one by one. The poster then keeps those Stock rows as it
    // writes them; nothing else may write them while it lives.
    void preload(const std::vector<std::string>& productIds, const std::string& warehouse);
    // The product (read once per poster); refuses an unknown one.
    const StockProduct& product(const std::string& id);
    // The quantity of the product's Stock row in the warehouse, 0 without one.
    double stockQuantity(const std::string& productId, const std::string& warehouse);

    // The batch rows (StockChange.Auto_ID) the last outgoing line drew on, and how many main units each.
    struct Draw {
        long long batchRow;
        double quantity;
        std::string batch; // the expiry date of the batch row
    };
    const std::vector<Draw>& lastDraws() const { return draws_; }

private:
    static std::string stockKey(const std::string& productId, const std::string& warehouse);
    StockLevel stockRow(const std::string& productId, const std::string& warehouse, double averageIfNew);
    void keepStock(const std::string& productId, const std::string& warehouse, const StockLevel& level);
    void consumeBatches(const MovementHeader& header, const MovementLine& line, double mainQuantity);
    void recordDraws(long long outgoingRow);

    Connection& db_;
    StockRules rules_;
    std::vector<Draw> draws_; // what the line being posted drew from the batches
    std::unordered_map<std::string, StockProduct> products_; // by lowerAscii(P_ID)
    // Preloaded Stock rows by stockKey; an id of 0 stands for a row not there yet.
    std::unordered_map<std::string, StockLevel> stock_;
};

} // namespace engine::posting
