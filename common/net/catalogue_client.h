#pragma once
// The proxy of the product-catalogue server: a server of the same protocol as the application
// server, with four methods of its own and no account set. A class of its own (the application
// server's proxy is never used for the catalogue), made on the second connection Con2.
#include "common/net/server_methods_client.h"

namespace pCCU_Spxx {

class TServerMethods1Client {
public:
    explicit TServerMethods1Client(TDSConnection& connection);

    QString EchoString(const QString& Value);
    QString ReverseString(const QString& Value);
    // The catalogue's product classes in v0 (the layout Update_Splx accepts); the caller sends zt 1.
    int Select_Splx(QString& Result_Str, int zt, OleVariant& v0);
    // The product whose barcode is sent in Result_Str, its row in v0 (品名, 规格, 条码, 产地, 单位,
    // 进货价, 零售价); the caller sends zt 1. The server's text replaces the barcode.
    int Select_Spxx(QString& Result_Str, int zt, OleVariant& v0);

private:
    // The calls travel as the application server's do: by name, parameters by position.
    ::TServerMethods1Client invoker_;
};

} // namespace pCCU_Spxx
