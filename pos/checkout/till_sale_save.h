#pragma once
// Posting the sale on the sales screen once the checkout returned its record: online through the
// server's Save_HyXs (SaveXS), offline in one transaction on the till's local file (SaveXS_Client),
// both with the same posting rule (engine/posting/till_sale_posting.h). Each asks first about lines
// below their minimum price; after a posting it prints the receipt when asked (PrintXP, pos/print/sale_receipt.h), fills "上一单" and
// clears the screen for the next sale. A sale keeps its key (Form1::SaleKey) until then, so a checkout
// repeated after a lost answer gives the first number instead of a second sale.
#include "pos/checkout/checkout_record.h"

#include <QString>

class TForm1;
namespace engine::posting { class Connection; }

// The key of the sale on the screen: the client id of this run and a counter, given when the sale is
// first posted or held and kept until the screen is cleared for the next sale.
QString SaleKeyOf(TForm1& form);

bool SaveXS(TForm1& form, const TJZ& Jz_Rec);
bool SaveXS_Client(TForm1& form, const TJZ& Jz_Rec);

// The lines sold below their product's minimum price, one text line each; empty when none.
QString MinimumPrice(TForm1& form);

// The till's own id in its local sale numbers: SysSetup.ini [POS] Till_ID, made once (six hexadecimal
// digits) when the till has none.
QString TillId();

// The next local sale number of the operator on this till today: "LS" + day + operator id + "-" +
// till id + "-" + the sequence from 5001, with more digits after 9999.
QString GetXSid(engine::posting::Connection& db, const QString& day, const QString& operatorId, const QString& tillId);

// The member purchase text message of a posted sale (when switched on and the member has a telephone).
void Send_hySms(const TJZ& Jz_Rec, const QString& hykh, const QString& lxdh, const QString& djid, const QString& hymc);
