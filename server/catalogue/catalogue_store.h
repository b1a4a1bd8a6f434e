#pragma once
// The catalogue server's own database: products by barcode with the fields the product dialog reads
// (品名, 规格, 条码, 产地, 单位, 进货价, 零售价) and a tree of product classes in the layout of Part_Class.
#include "engine/packet/packet.h"
#include "server/store/database.h"

#include <memory>
#include <mutex>
#include <string>

namespace server::catalogue {

struct CatalogueProduct {
    std::string barcode, name, size, origin, unit, classCode;
    double purchasePrice = 0, retailPrice = 0;
};

class CatalogueStore {
public:
    // Opens (creating) DIR/catalogue.db.
    explicit CatalogueStore(const std::string& dataDir);

    void addProduct(const CatalogueProduct& product);  // replaces a product with the same barcode
    void addClass(long long id, const std::string& fatherCode, const std::string& code, const std::string& caption);
    // A realistic catalogue of a few thousand mother-and-baby products and its class tree, unless the
    // catalogue has its classes already; products already there are kept. Returns the products added.
    int fillDemo();
    long long productCount();

    // The product of a barcode as a one-row packet; no row when the barcode is unknown.
    engine::Packet product(const std::string& barcode);
    // The whole class tree (id, Father_Num, Child_Num, NoteName).
    engine::Packet classes();

private:
    std::mutex mutex_;
    std::unique_ptr<store::Database> db_;
};

} // namespace server::catalogue
