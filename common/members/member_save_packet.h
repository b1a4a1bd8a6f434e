#pragma once
// The member save packet of Update_hyxx: one row of 24 fields, as the member editor, the member import
// and the till's member editor send it.
#include "engine/packet/packet.h"

#include <QString>

struct TMemberSave {
    QString M_ID, M_Name, M_NameShort, M_Type, Add_RQ;
    qint64 M_Integral = 0;
    double M_Money = 0, M_Consume = 0;
    QString M_Pass;
    bool M_State = false; // disabled
    QString End_Data, M_Sex;
    int BirState = 0;     // 0 solar, 1 lunar
    QString M_Birthday, M_Tel, M_Credentials, M_Address, u_name, M_Bz;
    bool zdsj = false;    // moves between types with its spending
    QString End_Rq, Chain_ID;
    double ssje = 0;      // a new member's opening balance: the money received
    QString fkfs;         // ... and the account that received it
};

engine::Packet MemberSavePacket(const TMemberSave& member);
