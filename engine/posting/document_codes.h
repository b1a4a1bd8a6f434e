#pragma once
// Code sets of the stock ledger, the document ledgers and the temporary document store.
namespace engine::posting {

// StockChange.Zt.
enum class StockChangeKind : int {
    OpeningStock = 1,
    PurchaseReceipt = 2,
    PurchaseReturn = 3,
    Sale = 4,
    SalesReturn = 5,
    OtherOut = 6,
    TransferOut = 7,
    TransferIn = 8,
    Loss = 9,
    Overflow = 10,
    SplitOut = 11,
    SplitIn = 12,
    BundleIn = 13,
    BundleOut = 14,
};

// PJ_CK.Dj_zt.
enum class SalesLedgerKind : int { Sale = 1, SalesReturn = 2, CustomerReceipt = 3, CountedAsSale = 4 };

// PJ_RK.Dj_zt.
enum class PurchaseLedgerKind : int { GoodsReceipt = 1, PurchaseReturn = 2, SupplierPayment = 3 };

// TempSheet.zt.
enum class TempSheetKind : int {
    GoodsReceipt = 2,
    PurchaseReturn = 3,
    Sale = 4,
    SalesReturn = 5,
    PurchaseOrder = 22,
    TillHold = 41,
    SalesOrder = 44,
    TransferAwaitingAudit = 78,
};

// TempSheet.SaveZT.
enum class TempSheetSaveState : int { Open = 0, Done = 1, Rejected = 2 };

// DocIdPrefix: the first letters of a document number.
namespace DocIdPrefix {
inline constexpr const char* Sale = "CK";
inline constexpr const char* SalesReturn = "XT";
inline constexpr const char* Exchange = "HH";
inline constexpr const char* TillSale = "LS";
inline constexpr const char* GoodsReceipt = "RK";
inline constexpr const char* PurchaseReturn = "CT";
inline constexpr const char* Temporary = "ZC";
inline constexpr const char* SalesOrder = "XD";
inline constexpr const char* PurchaseOrder = "CD";
// A partner's opening amount booked in its ledger (a row of kind 3 that no voucher made).
inline constexpr const char* Opening = "QC";
} // namespace DocIdPrefix

inline int code(StockChangeKind k) { return static_cast<int>(k); }
inline int code(SalesLedgerKind k) { return static_cast<int>(k); }
inline int code(PurchaseLedgerKind k) { return static_cast<int>(k); }
inline int code(TempSheetKind k) { return static_cast<int>(k); }
inline int code(TempSheetSaveState k) { return static_cast<int>(k); }

} // namespace engine::posting
