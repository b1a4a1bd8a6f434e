// Independent check of the remote-method catalogue against the published interface of the server.
//
// The table below was typed by hand from the interface's documentation, group by group in its order;
// it was not generated from methods.inc. Where a method has the common head, the table lists only the
// parameters after it (as the documentation does) and the test puts Client_Database / Result_Str in front.
#include "engine/rpc/method_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::rpc::Kind;
using engine::rpc::MethodSpec;
using engine::rpc::methodCatalogue;

// Compares the engine's method catalogue with a second, hand-typed table, so that a slip in one
// shows up against the other. handTable and ownTable list the methods as M entries with their P
// parameters, catalogueTable joins them in catalogue order, and wireParams adds the common head to
// give the list as it travels. The main test walks both tables by index, so order matters as much
// as content. The other tests check the catalogue alone: unique names, the head, the callers, the
// result kinds and single methods whose shape is easy to get wrong.
struct P {
    std::string name;
    Kind kind;
    bool inOut;
};

// Parameter helpers: kind, then "IO" when the parameter is in-out.
P T(const char* n) { return {n, Kind::Text, false}; }
P TIO(const char* n) { return {n, Kind::Text, true}; }
P I(const char* n) { return {n, Kind::Int, false}; }
// Get_SetUp is the one method in the table that uses this helper.
P IIO(const char* n) { return {n, Kind::Int, true}; }
P B(const char* n) { return {n, Kind::Bool, false}; }
P BIO(const char* n) { return {n, Kind::Bool, true}; }
// Money has helpers of its own because it must not pass as a variant or a text; the money test
// further down lists each place where it may appear.
P Mo(const char* n) { return {n, Kind::Money, false}; }
P MoIO(const char* n) { return {n, Kind::Money, true}; }
P D(const char* n) { return {n, Kind::DateTime, false}; }
// An input variant and an in-out one differ only in the flag, yet the main test compares that
// flag, so V and VIO cannot be swapped.
P V(const char* n) { return {n, Kind::Variant, false}; }
P VIO(const char* n) { return {n, Kind::Variant, true}; }

// Stands for the two caller bits of the catalogue's audience: Both sets the two of them and
// Neither sets none.
enum Caller { BackOffice, Till, Both, Neither };
// NoHead means that wireParams adds nothing. Such a method may still have Client_Database or
// Result_Str, typed among its own parameters.
enum Head { WithHead, NoHead };
// Kept apart from Caller because the two are independent: Update_Image has no caller and is also
// missing from the till's proxy, while the Print_ methods have no caller but are not marked as
// missing.
enum TillProxy { InTill, TillLacks };

struct M {
    // The till setting comes last with a default, so that a row needs to name it only when the
    // proxy lacks the method.
    M(std::string n, Kind r, Caller c, Head h, std::vector<P> p, TillProxy t = InTill)
        : name(std::move(n)), result(r), caller(c), head(h), params(std::move(p)), till(t) {}
    std::string name;
    Kind result;
    Caller caller;
    Head head;
    std::vector<P> params; // after the head; every parameter when the method has no head
    TillProxy till;
    // Filled in after construction by add or ownTable, so the rows themselves do not carry it.
    std::string group;
};

constexpr Kind kInt = Kind::Int;
constexpr Kind kText = Kind::Text;

// Builds the documented methods, without the head where a method has the common one. The order of
// the add calls and of the rows within them is the order the catalogue must have, so a new row
// belongs at its documented place and not simply at the end.
std::vector<M> handTable()
{
    std::vector<M> t;
    // Takes the rows by value so that they can be moved into t once each has its group. The group
    // serves only the size check and its messages.
    auto add = [&](const std::string& group, std::vector<M> ms) {
        for (auto& m : ms) { m.group = group; t.push_back(std::move(m)); }
    };

    add("Connection probe", {
        {"EchoString", kText, Both, NoHead, {T("Value")}},
    });
    add("Generic SQL", {
        {"Exe_SQL", kInt, Both, WithHead, {T("SqlStr")}},
        {"GetSearchData", kInt, Both, WithHead, {T("SqlStr"), VIO("V1")}},
    });
    // Get_Account is marked NoHead although it has Result_Str, because no Client_Database comes
    // before it. Update_Data has an empty list here but still travels with the two head
    // parameters.
    add("Account sets, login record, use log, upgrade, initialization", {
        {"Get_Account", kInt, Both, NoHead, {TIO("Result_Str"), VIO("v1")}},
        {"czydl", kInt, Both, WithHead, {T("U_Name"), T("AppID"), I("Client_Ver")}},
        {"InsertLog_Sys", kInt, BackOffice, WithHead, {T("Content"), T("U_Name")}},
        {"Update_Data", kInt, BackOffice, WithHead, {}},
        {"Update_Initialization", kInt, BackOffice, WithHead, {I("zt"), T("rq1"), T("rq2"), T("u_name")}},
    });
    add("Lookups", {
        {"Get_dwxx", kInt, BackOffice, WithHead, {VIO("v1"), I("zt")}},
    });
    // Getxsje passes v1 as plain input and returns its answers through the three in-out parameters
    // after it, the reverse of the queries that fill v1.
    add("Prices and settings", {
        {"Get_Zjsj", kInt, BackOffice, WithHead, {MoIO("zjsj"), T("P_id"), T("C_id"), I("zt")}},
        {"Getxsje", kInt, Till, WithHead, {V("v1"), MoIO("dzl"), MoIO("xsdj"), BIO("sptj")}},
    });
    // Each of these hands its new id back through the single in-out text, which lands at position
    // 2 after the head.
    add("Id generators", {
        {"Get_AutoSpid", kInt, BackOffice, WithHead, {TIO("P_id")}},
        {"Get_AutoKhid", kInt, BackOffice, WithHead, {TIO("C_id")}},
        {"Get_AutoGhsid", kInt, BackOffice, WithHead, {TIO("P_id")}},
        {"Get_AutoYgid", kInt, BackOffice, WithHead, {TIO("YG_id")}},
        {"Get_Autohyid", kInt, Both, WithHead, {TIO("hy_id")}},
    });
    // Update_hyxx is the one save in this group that the till calls too. Update_Splx, at the end,
    // is the one that the till's proxy lacks.
    add("Master-record saves", {
        {"Update_Spxx", kInt, BackOffice, WithHead, {V("spxx"), I("zt")}},
        {"Update_Khxx", kInt, BackOffice, WithHead, {V("khxx"), I("zt")}},
        {"Update_Ghsxx", kInt, BackOffice, WithHead, {V("ghsxx"), I("zt")}},
        {"Update_ygxx", kInt, BackOffice, WithHead, {V("ygxx"), I("zt")}},
        {"Update_hylx", kInt, BackOffice, WithHead, {V("hylx"), I("zt")}},
        {"Update_hyxx", kInt, Both, WithHead, {V("hyxx"), I("zt")}},
        {"Update_Spxx_lb", kInt, BackOffice, WithHead, {T("lbid"), V("v0")}},
        {"Spxx_Qcjz", kInt, BackOffice, WithHead, {V("v0")}},
        {"Update_Khxx_lb", kInt, BackOffice, WithHead, {T("lbid"), V("v0")}},
        {"Update_Ghsxx_lb", kInt, BackOffice, WithHead, {T("lbid"), V("v0")}},
        {"Update_ygxx_tc", kInt, BackOffice, WithHead, {V("v0"), V("v1")}},
        {"Update_Chain", kInt, BackOffice, WithHead, {V("v0")}},
        {"Update_User", kInt, BackOffice, WithHead, {V("v0"), V("v1")}},
        {"Update_User_qx", kInt, BackOffice, WithHead, {V("v0")}},
        {"Update_Ware", kInt, BackOffice, WithHead, {T("Ware_Name"), T("Ware_Name_Old"), I("zt")}},
        {"Update_Settlement", kInt, BackOffice, WithHead, {V("v0")}},
        {"Update_Company", kInt, BackOffice, WithHead,
         {T("C_Name"), T("C_Address"), T("C_PostalCode"), T("C_Fax"), T("C_Tel"), T("C_Net"), V("v0")}},
        {"Update_Money_FyZc_Mc", kInt, BackOffice, WithHead, {T("mc"), T("zt"), T("bz"), T("o_mc"), I("id")}},
        {"Update_Splx", kInt, BackOffice, WithHead, {V("v0")}, TillLacks},
    });
    // These methods belong to the back office alone. Delete_Hy_jf_je stands out by taking two
    // Booleans where the others take texts.
    add("Deletes and disables", {
        {"Delete_Spxx", kInt, BackOffice, WithHead, {T("p_id")}},
        {"jy_Spxx", kInt, BackOffice, WithHead, {T("p_id")}},
        {"Delete_KHxx", kInt, BackOffice, WithHead, {T("c_id")}},
        {"Delete_Ghsxx", kInt, BackOffice, WithHead, {T("p_id")}},
        {"Delete_hylx", kInt, BackOffice, WithHead, {T("lx_id")}},
        {"Delete_hyxx", kInt, BackOffice, WithHead, {T("hy_id")}},
        {"Delete_M1s1", kInt, BackOffice, WithHead, {T("id")}},
        {"Delete_User", kInt, BackOffice, WithHead, {T("u_name")}},
        {"Delete_Ware", kInt, BackOffice, WithHead, {T("Ware_name")}},
        {"Delete_Fkd", kInt, BackOffice, WithHead, {T("id"), T("u_name")}},
        {"Delete_Skd", kInt, BackOffice, WithHead, {T("id"), T("u_name")}},
        {"Delete_Hy_jf_je", kInt, BackOffice, WithHead, {B("jf"), B("je")}},
    });
    // The number comes back through the in-out text right after the head. Two rows spell it Djid
    // with a capital, and this must stay, since the main test compares names exactly even though
    // lookup by name ignores case.
    add("Document saves that return a document number", {
        {"Save_cgdd", kInt, BackOffice, WithHead, {TIO("djid"), V("v1"), V("v2")}},
        {"Save_cgjh", kInt, BackOffice, WithHead, {TIO("djid"), V("v1"), V("v2")}},
        {"Save_cgth", kInt, BackOffice, WithHead, {TIO("djid"), V("v1"), V("v2")}},
        {"Save_Xsdd", kInt, BackOffice, WithHead, {TIO("djid"), V("v1"), V("v2")}},
        {"Save_PfXs", kInt, BackOffice, WithHead, {TIO("djid"), V("v1"), V("v2")}},
        {"Save_XsTh", kInt, BackOffice, WithHead, {TIO("djid"), V("v1"), V("v2")}},
        {"Save_HyXs", kInt, Till, WithHead, {TIO("djid"), V("v1"), V("v2")}},
        {"Save_KcBs", kInt, BackOffice, WithHead, {TIO("djid"), V("v1"), V("v2")}},
        {"Save_KcBy", kInt, BackOffice, WithHead, {TIO("djid"), V("v1"), V("v2")}},
        {"Save_KcDb", kInt, BackOffice, WithHead, {TIO("djid"), V("v1"), V("v2")}},
        {"Save_KcPd", kInt, BackOffice, WithHead, {TIO("djid"), V("v1"), V("v2")}},
        {"hyxx_hycz", kInt, Both, WithHead, {TIO("djid"), V("v1")}},
        {"Update_Xshh", kInt, BackOffice, WithHead, {TIO("djid"), V("v1"), V("v2"), V("v3")}},
        {"Update_Hyjc", kInt, BackOffice, WithHead, {TIO("Djid"), V("v_dj"), V("v_mx")}, TillLacks},
        {"Update_Hyjc_Tf", kInt, BackOffice, WithHead, {TIO("Djid"), V("v_dj"), V("v_mx")}, TillLacks},
    });
    // Save_Temp_Dj_POS is the only row here that belongs to the till; the others are called by the
    // back office.
    add("Other postings", {
        {"Update_cxsptj", kInt, BackOffice, WithHead, {V("v1"), V("v_hydj")}},
        {"Update_cxfa_m1s1", kInt, BackOffice, WithHead, {V("v_dj"), V("v_mx")}},
        {"Update_Pltj", kInt, BackOffice, WithHead, {V("v1")}},
        {"Select_sptjmx", kInt, BackOffice, WithHead, {V("v0"), VIO("v1")}},
        {"Save_Temp_Dj", kInt, BackOffice, WithHead, {V("v1"), V("v2")}},
        {"Update_Fjz_Rkd", kInt, BackOffice, WithHead, {V("v1")}},
        {"Update_Delete_Rkd", kInt, BackOffice, WithHead, {V("v1")}},
        {"Update_Ghszw", kInt, BackOffice, WithHead, {V("v1"), V("v2")}},
        {"Update_ChangeCB", kInt, BackOffice, WithHead, {V("v1")}},
        {"Update_Fjz_Ckd", kInt, BackOffice, WithHead, {V("v1")}},
        {"Update_Delete_Ckd", kInt, BackOffice, WithHead, {V("v1")}},
        {"Update_Khzw", kInt, BackOffice, WithHead, {V("v1"), V("v2")}},
        {"Update_Kcpd_Temp", kInt, BackOffice, WithHead, {V("v1"), V("v2")}},
        {"Update_KbSp", kInt, BackOffice, WithHead, {V("v1"), V("v2")}},
        {"Update_CfSp", kInt, BackOffice, WithHead, {V("v1"), V("v2")}},
        {"Update_Hyjf_BD", kInt, BackOffice, WithHead, {V("v1")}},
        {"Update_Hyhk", kInt, BackOffice, WithHead, {T("x_hykh"), T("j_hykh"), T("u_name"), T("bz")}},
        {"Update_Money_FyZc", kInt, BackOffice, WithHead, {V("v1")}},
        {"Update_Money_XjYh", kInt, BackOffice, WithHead, {V("v1")}},
        {"Update_Money_XjYh_zz", kInt, BackOffice, WithHead, {V("v1")}},
        {"Save_Temp_Dj_POS", kInt, Till, WithHead, {V("v1"), V("v2")}},
        {"Update_Stock_Yk", kInt, BackOffice, WithHead, {V("v1")}, TillLacks},
        {"Update_ChangeSpid", kInt, BackOffice, WithHead, {T("Spid_Old"), T("Spid_New"), T("U_Name")}, TillLacks},
    });

    // The report queries of the "neither" table share their shape; typed once here.
    auto q4 = [] { return std::vector<P>{T("rq1"), T("rq2"), T("t_str"), T("Chain_ID"), VIO("v1")}; };
    // Like q4 but without t_str, which moves v1 from position 6 to position 5 on the wire.
    auto q3 = [] { return std::vector<P>{T("rq1"), T("rq2"), T("Chain_ID"), VIO("v1")}; };
    // The in-out results come before the document id here, so with the head they sit at 2 and 3
    // and djid at 4.
    auto bt2 = [] { return std::vector<P>{VIO("v_dj"), VIO("v_mx"), T("djid")}; };
    // The form with no v_mx result, which puts djid at 3.
    auto bt1 = [] { return std::vector<P>{VIO("v_dj"), T("djid")}; };
    // Used with NoHead, so Client_Database has to be typed here or the expected list would lack
    // it.
    auto pr = [] { return std::vector<P>{T("Client_Database"), T("id")}; };

    // Each row here is marked Neither, so its two caller bits must be clear. Yz_use is NoHead
    // although it has both head names, because its Result_Str comes fourth and not second.
    // Print_Lsxs is typed out since it takes a money value after the id, unlike the other Print_
    // rows.
    add("Methods that neither program calls", {
        {"ReverseString", kText, Neither, NoHead, {T("Value")}},
        {"Get_Settlement", kInt, Neither, WithHead, {VIO("v1")}},
        {"Select_Mrghs", kInt, Neither, WithHead, {VIO("v1")}},
        {"Select_Mrkh", kInt, Neither, WithHead, {VIO("v1")}},
        {"Select_ckxx", kInt, Neither, WithHead, {VIO("v1")}},
        {"Select_Czyxx", kInt, Neither, WithHead, {VIO("v1")}},
        {"Get_Spxx_XSorTH", kInt, Neither, WithHead, {VIO("v1"), T("str"), T("ckmc"), I("zt"), I("Update_Sl")}},
        {"Get_SetUp", kInt, Neither, WithHead, {IIO("xfjf"), IIO("POSws"), BIO("POSws_zt")}},
        {"Delete_cgdd", kInt, Neither, WithHead, {T("id")}},
        {"Delete_xsdd", kInt, Neither, WithHead, {T("id")}},
        {"Select_BS", kInt, Neither, WithHead, q4()},
        {"Select_BY", kInt, Neither, WithHead, q4()},
        {"Select_KcDb", kInt, Neither, WithHead, {V("v2"), VIO("v1")}},
        {"Select_KcCx", kInt, Neither, WithHead, {V("v2"), VIO("v1"), I("Update_Sl")}},
        {"Select_KcCx_Hz", kInt, Neither, WithHead, {T("ckmc"), T("splx"), VIO("v1")}},
        {"Select_KcBj", kInt, Neither, WithHead, {I("zt"), T("T_Str"), VIO("v1")}},
        {"Select_Kcpd", kInt, Neither, WithHead, q3()},
        {"Select_cgdd", kInt, Neither, WithHead, q3()},
        {"Select_cgdd_mx", kInt, Neither, WithHead, {T("id"), VIO("v1")}},
        {"Select_XSdd", kInt, Neither, WithHead, q3()},
        {"Select_XSdd_mx", kInt, Neither, WithHead, {T("id"), VIO("v1")}},
        {"Select_jthcx", kInt, Neither, WithHead, {T("rq1"), T("rq2"), T("t_str"), T("Chain_ID"), I("dj_zt"), VIO("v1")}},
        {"Select_jthcx_mx", kInt, Neither, WithHead, {T("rq1"), T("rq2"), T("t_str"), I("dj_zt"), VIO("v1")}},
        {"Select_Ghszw", kInt, Neither, WithHead, q4()},
        {"Select_Ghszw_mx", kInt, Neither, WithHead, {T("rq1"), T("rq2"), T("t_str"), VIO("v1")}},
        {"Select_Sphz", kInt, Neither, WithHead, q4()},
        {"Select_Splxhz", kInt, Neither, WithHead, q4()},
        {"Select_Ghshz", kInt, Neither, WithHead, q4()},
        {"Select_xscx", kInt, Neither, WithHead, {T("rq1"), T("rq2"), T("t_str"), T("Chain_ID"), I("xszt"), VIO("v1")}},
        {"Select_xscx_mx", kInt, Neither, WithHead, {T("rq1"), T("rq2"), T("t_str"), T("Chain_ID"), I("xszt"), VIO("v1")}},
        {"Select_Khzw", kInt, Neither, WithHead, q4()},
        {"Select_Khzw_mx", kInt, Neither, WithHead, q4()},
        {"Select_Hycz", kInt, Neither, WithHead, q4()},
        {"Select_spxshz", kInt, Neither, WithHead, q4()},
        {"Select_Splxxshz", kInt, Neither, WithHead, q4()},
        {"Select_KhXshz", kInt, Neither, WithHead, q4()},
        {"Select_YgXshz", kInt, Neither, WithHead, q4()},
        {"Select_Xsrb", kInt, Neither, WithHead, {D("rq1"), D("rq2"), T("t_str"), T("Chain_ID"), VIO("v1")}},
        {"Select_Xsyb", kInt, Neither, WithHead, {D("rq1"), D("rq2"), T("t_str"), T("Chain_ID"), VIO("v1")}},
        {"Get_Use", kInt, Neither, WithHead, {VIO("v1")}},
        {"Yz_use", kInt, Neither, NoHead, {T("Client_Database"), T("U_Name"), T("U_mm"), TIO("Result_Str"), VIO("v0")}},
        {"Get_Splx", kInt, Neither, WithHead, {VIO("v1")}},
        {"Get_Spxx", kInt, Neither, WithHead, {VIO("v1"), T("str"), T("splx"), B("jy"), I("Update_Sl")}},
        {"Get_sptmcf", kInt, Neither, WithHead, {TIO("P_tm"), T("p_id")}},
        {"Get_spIDcf", kInt, Neither, WithHead, {TIO("p_id")}},
        {"Get_khlx", kInt, Neither, WithHead, {VIO("v1")}},
        {"Get_Khxx", kInt, Neither, WithHead, {VIO("v1"), T("str"), T("splx"), B("jy"), I("Update_Sl")}},
        {"Get_ygxx", kInt, Neither, WithHead, {VIO("v1"), I("zt")}},
        {"Get_KhIDcf", kInt, Neither, WithHead, {T("C_id")}},
        {"Get_mrKh", kInt, Neither, WithHead, {T("C_ID")}},
        {"jy_Khxx", kInt, Neither, WithHead, {T("c_id")}},
        {"Get_ghsxx", kInt, Neither, WithHead, {VIO("v1"), T("str"), B("jy")}},
        {"Get_mrGhs", kInt, Neither, WithHead, {T("P_ID")}},
        {"Get_GhsIDcf", kInt, Neither, WithHead, {T("P_id")}},
        {"Getygxx", kInt, Neither, WithHead, {VIO("v1"), T("str"), B("jy")}},
        {"Get_ygIDcf", kInt, Neither, WithHead, {T("yg_id")}},
        {"Delete_ygxx", kInt, Neither, WithHead, {T("yg_id")}},
        {"Get_hylx", kInt, Neither, WithHead, {VIO("v1")}},
        {"Get_hyxx", kInt, Neither, WithHead, {VIO("v1"), T("str"), T("hylx"), B("jy"), I("Update_Sl")}},
        {"Get_hyIDcf", kInt, Neither, WithHead, {T("hy_id")}},
        {"Get_Hyyhje", kInt, Neither, WithHead, {Mo("czje"), MoIO("yhje")}},
        {"Print_Cgdd", kInt, Neither, NoHead, pr()},
        {"Print_Cgjh", kInt, Neither, NoHead, pr()},
        {"Print_Cgth", kInt, Neither, NoHead, pr()},
        {"Print_Xsdd", kInt, Neither, NoHead, pr()},
        {"Print_Pfxs", kInt, Neither, NoHead, pr()},
        {"Print_Xsth", kInt, Neither, NoHead, pr()},
        {"Print_Lsxs", kInt, Neither, NoHead, {T("Client_Database"), T("id"), Mo("zl")}},
        {"Print_Hycz", kInt, Neither, NoHead, pr()},
        {"Print_Kcbs", kInt, Neither, NoHead, pr()},
        {"Print_Kcby", kInt, Neither, NoHead, pr()},
        {"Print_Kcdb", kInt, Neither, NoHead, pr()},
        {"Print_Kcpd", kInt, Neither, NoHead, pr()},
        {"BluetoothPrint_Cgdd", kInt, Neither, WithHead, bt2()},
        {"BluetoothPrint_Cgjh", kInt, Neither, WithHead, bt2()},
        {"BluetoothPrint_Cgth", kInt, Neither, WithHead, bt2()},
        {"BluetoothPrint_Xsdd", kInt, Neither, WithHead, bt2()},
        {"BluetoothPrint_Pfxs", kInt, Neither, WithHead, bt2()},
        {"BluetoothPrint_Xsth", kInt, Neither, WithHead, bt2()},
        {"BluetoothPrint_Hyxs", kInt, Neither, WithHead, {VIO("v_dj"), VIO("v_mx"), VIO("v_hy"), T("djid")}},
        {"BluetoothPrint_Hycz", kInt, Neither, WithHead, bt1()},
        {"BluetoothPrint_Kcbs", kInt, Neither, WithHead, bt1()},
        {"BluetoothPrint_Kcby", kInt, Neither, WithHead, bt1()},
        {"BluetoothPrint_KcDB", kInt, Neither, WithHead, bt2()},
        {"BluetoothPrint_Kcpd", kInt, Neither, WithHead, bt1()},
        {"Update_Image", kInt, Neither, WithHead, {T("p_id"), V("v1")}, TillLacks},
        {"Read_Image", kInt, Neither, WithHead, {T("p_id"), VIO("v1")}, TillLacks},
    });
    return t;
}

// The methods this system adds after the documented ones, for work the documented methods can only do
// one record per call.
std::vector<M> ownTable()
{
    // Kept out of handTable so that the documented count of 172 stays a fixed check. A method
    // added here raises the expected catalogue size by itself, but the caller counts in WhoCallsIt
    // have to be raised by hand.
    std::vector<M> t = {
        {"ImportMembers", kInt, BackOffice, WithHead, {V("hyxx"), VIO("v1")}, TillLacks},
    };
    for (auto& m : t) m.group = "Beyond the interface";
    return t;
}

// Every method the catalogue should hold, in its order.
std::vector<M> catalogueTable()
{
    std::vector<M> t = handTable();
    // The temporary vector lives until the loop ends, so its elements can be moved from. They
    // follow the documented methods, which keep their indexes.
    for (auto& m : ownTable()) t.push_back(std::move(m));
    return t;
}

// The whole parameter list as it travels: the head (when the method has it) and then the rest.
std::vector<P> wireParams(const M& m)
{
    // For GetSearchData the list becomes Client_Database, Result_Str, SqlStr, V1, so V1 is at
    // position 3. For EchoString it stays at the single Value.
    std::vector<P> all;
    if (m.head == WithHead) {
        all.push_back(T("Client_Database"));
        all.push_back(TIO("Result_Str"));
    }
    all.insert(all.end(), m.params.begin(), m.params.end());
    return all;
}

// This and callsTill are both true for a method marked Both, just as the catalogue sets both bits
// for it.
bool callsBackOffice(const M& m) { return m.caller == BackOffice || m.caller == Both; }
bool callsTill(const M& m) { return m.caller == Till || m.caller == Both; }

// Gives a signature for failure messages, such as Exe_SQL(Client_Database:text, Result_Str:text
// in-out, SqlStr:text) -> int.
std::string describe(const MethodSpec& s)
{
    std::string out = std::string(s.name) + "(";
    for (std::size_t i = 0; i < s.params.size(); ++i) {
        if (i) out += ", ";
        out += std::string(s.params[i].name) + ":" + engine::rpc::kindName(s.params[i].kind) + (s.params[i].inOut ? " in-out" : "");
    }
    return out + ") -> " + engine::rpc::kindName(s.result);
}

// Matches only at the start of the name, so Print_Cgdd counts and BluetoothPrint_Cgdd does not.
bool isPrintMethod(const std::string& name) { return name.rfind("Print_", 0) == 0; }

} // namespace

// Guards the hand table before it is used as the yardstick: a row lost in typing would otherwise
// look like a fault in the catalogue.
TEST(MethodCatalogue, HandTableItselfHasTheDocumentedGroupSizes)
{
    const auto table = handTable();
    ASSERT_EQ(table.size(), 172u);
    // Group sizes as the documentation's headings give them.
    std::vector<std::pair<std::string, int>> groups;
    for (const auto& m : table) {
        // Counts runs of equal group names, so a group split in two places would show up as an
        // extra entry and fail the size check.
        if (groups.empty() || groups.back().first != m.group) groups.push_back({m.group, 0});
        ++groups.back().second;
    }
    // The eleven sizes add up to 172, the total asserted above; the last one, 87, is the group
    // that neither program calls.
    const std::vector<int> expected = {1, 2, 5, 1, 2, 5, 19, 12, 15, 23, 87};
    ASSERT_EQ(groups.size(), expected.size());
    for (std::size_t i = 0; i < groups.size(); ++i) EXPECT_EQ(groups[i].second, expected[i]) << groups[i].first;
}

TEST(MethodCatalogue, SameCountAsTheInterface)
{
    EXPECT_EQ(methodCatalogue().size(), 172u + ownTable().size());
}

TEST(MethodCatalogue, EveryMethodMatchesTheHandTableInOrderPositionKindAndDirection)
{
    const auto table = catalogueTable();
    const auto& cat = methodCatalogue();
    // Must stop the test on a mismatch, because the loop below indexes both tables with the same
    // i.
    ASSERT_EQ(cat.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const M& want = table[i];
        const MethodSpec& got = cat[i];
        SCOPED_TRACE("catalogue index " + std::to_string(i) + ": expected " + want.name + ", catalogue has " + describe(got));
        // Stops at the first wrong name. One method too many or out of place shifts the rows after
        // it, and comparing them further would only add noise.
        ASSERT_EQ(std::string(got.name), want.name);
        EXPECT_EQ(got.result, want.result);

        const auto params = wireParams(want);
        // Also stops the test, since the inner loop reads got.params at each expected position.
        ASSERT_EQ(got.params.size(), params.size());
        for (std::size_t p = 0; p < params.size(); ++p) {
            SCOPED_TRACE("position " + std::to_string(p) + " (" + params[p].name + ")");
            EXPECT_EQ(std::string(got.params[p].name), params[p].name);
            EXPECT_EQ(got.params[p].kind, params[p].kind) << "got " << engine::rpc::kindName(got.params[p].kind)
                                                          << ", want " << engine::rpc::kindName(params[p].kind);
            EXPECT_EQ(got.params[p].inOut, params[p].inOut);
            // Lookup ignores case and must give each parameter its own index, so two names in one
            // method that differ only in case would fail here.
            EXPECT_EQ(got.position(params[p].name), static_cast<int>(p));
        }

        // The mask leaves a number, so it is compared with zero before it meets the bool from the
        // hand table.
        EXPECT_EQ((got.audience & engine::rpc::CalledByBackOffice) != 0, callsBackOffice(want)) << "back office caller";
        EXPECT_EQ((got.audience & engine::rpc::CalledByTill) != 0, callsTill(want)) << "till caller";
        EXPECT_EQ((got.audience & engine::rpc::NotInTillProxy) != 0, want.till == TillLacks) << "till proxy lacks it";
        // Catches a bit outside the lowest three, which the three checks above would not notice.
        EXPECT_EQ(got.audience & ~7u, 0u) << "unknown audience bits";
    }
}

// Looks up each method by its own name and checks the misses as well: an unknown name and an empty
// one both give a null pointer.
TEST(MethodCatalogue, NamesAreUniqueAndFoundByName)
{
    std::set<std::string> seen;
    for (const auto& m : methodCatalogue()) {
        EXPECT_TRUE(seen.insert(m.name).second) << "twice: " << m.name;
        const MethodSpec* found = engine::rpc::findMethod(m.name);
        ASSERT_NE(found, nullptr) << m.name;
        // Compares addresses, not contents: findMethod must return the catalogue's own entry, and
        // methodCatalogue must give the same storage on each call.
        EXPECT_EQ(found, &m);
    }
    EXPECT_EQ(engine::rpc::findMethod("NoSuchMethod"), nullptr);
    EXPECT_EQ(engine::rpc::findMethod(""), nullptr);
}

TEST(MethodCatalogue, CommonHeadOnAllButTheSixteenExceptions)
{
    // Two methods return text, two place the head names differently, and twelve are the Print_
    // methods, which makes the sixteen.
    const std::set<std::string> noHead = {"EchoString", "ReverseString", "Get_Account", "Yz_use",
        "Print_Cgdd", "Print_Cgjh", "Print_Cgth", "Print_Xsdd", "Print_Pfxs", "Print_Xsth",
        "Print_Lsxs", "Print_Hycz", "Print_Kcbs", "Print_Kcby", "Print_Kcdb", "Print_Kcpd"};
    int printMethods = 0;
    int withHead = 0;
    for (const auto& m : methodCatalogue()) {
        SCOPED_TRACE(describe(m));
        const std::string name = m.name;
        if (isPrintMethod(name)) ++printMethods;
        // The exceptions are checked only for hasHead here; their actual positions are covered in
        // MethodsWithoutTheHead.
        if (noHead.count(name)) {
            EXPECT_FALSE(m.hasHead());
            continue;
        }
        ++withHead;
        // Needed before params[0] and params[1] are read, as a shorter list would be read past its
        // end.
        ASSERT_GE(m.params.size(), 2u);
        EXPECT_STREQ(m.params[0].name, "Client_Database");
        EXPECT_EQ(m.params[0].kind, Kind::Text);
        EXPECT_FALSE(m.params[0].inOut);
        EXPECT_STREQ(m.params[1].name, "Result_Str");
        EXPECT_EQ(m.params[1].kind, Kind::Text);
        EXPECT_TRUE(m.params[1].inOut);
        EXPECT_TRUE(m.hasHead());
        // Callers can rely on these two places whenever hasHead is true: the database name goes in
        // at 0 and the message comes back at 1.
        EXPECT_EQ(m.databasePosition(), 0);
        EXPECT_EQ(m.messagePosition(), 1);
        // Neither head parameter occurs a second time.
        for (std::size_t p = 2; p < m.params.size(); ++p) {
            EXPECT_STRNE(m.params[p].name, "Client_Database");
            EXPECT_STRNE(m.params[p].name, "Result_Str");
        }
    }
    // With the hand table's 173 methods, 157 have the head. Counting them also shows that each
    // name in noHead really occurs in the catalogue.
    EXPECT_EQ(printMethods, 12);
    EXPECT_EQ(withHead, static_cast<int>(methodCatalogue().size()) - 16);
}

TEST(MethodCatalogue, MethodsWithoutTheHead)
{
    // Has both head parameters but not side by side: the user name and U_mm stand between them, so
    // the message is at 3. Code that assumed position 1 for it would write into U_Name.
    const MethodSpec* yz = engine::rpc::findMethod("Yz_use");
    ASSERT_NE(yz, nullptr);
    EXPECT_EQ(yz->databasePosition(), 0);
    EXPECT_EQ(yz->position("U_Name"), 1);
    EXPECT_EQ(yz->position("U_mm"), 2);
    EXPECT_EQ(yz->messagePosition(), 3);
    EXPECT_TRUE(yz->params[3].inOut);
    EXPECT_TRUE(yz->params[4].inOut);

    const MethodSpec* account = engine::rpc::findMethod("Get_Account");
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->messagePosition(), 0);
    // -1 means that the method has no such parameter, so a caller must test for it before using
    // the result as an index.
    EXPECT_EQ(account->databasePosition(), -1);
    ASSERT_EQ(account->params.size(), 2u);
    EXPECT_TRUE(account->params[0].inOut);
    EXPECT_EQ(account->params[1].kind, Kind::Variant);
    EXPECT_TRUE(account->params[1].inOut);

    // These two return their answer directly and have neither a database nor a message parameter,
    // so both positions are -1.
    for (const char* name : {"EchoString", "ReverseString"}) {
        const MethodSpec* m = engine::rpc::findMethod(name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_EQ(m->result, Kind::Text);
        EXPECT_EQ(m->messagePosition(), -1);
        EXPECT_EQ(m->databasePosition(), -1);
        ASSERT_EQ(m->params.size(), 1u);
        EXPECT_STREQ(m->params[0].name, "Value");
    }

    for (const auto& m : methodCatalogue()) {
        if (!isPrintMethod(m.name)) continue;
        SCOPED_TRACE(m.name);
        EXPECT_EQ(m.databasePosition(), 0);
        EXPECT_EQ(m.messagePosition(), -1) << "a Print_ method has no message string";
        EXPECT_EQ(m.position("id"), 1);
        // Zero covers the whole value, so the Print_ methods must not be marked as missing from
        // the till's proxy either.
        EXPECT_EQ(m.audience, 0u) << "no program calls the Print_ methods";
    }
}

// Each other method returns an integer, and its further results travel through in-out parameters.
TEST(MethodCatalogue, OnlyEchoStringAndReverseStringReturnText)
{
    for (const auto& m : methodCatalogue()) {
        const std::string name = m.name;
        const Kind want = (name == "EchoString" || name == "ReverseString") ? Kind::Text : Kind::Int;
        EXPECT_EQ(m.result, want) << name;
    }
}

TEST(MethodCatalogue, WhoCallsIt)
{
    // The counters and the sets are gathered in one pass. The counts catch a changed total, and
    // the sets name the method that moved.
    int backOffice = 0, till = 0, neither = 0, onlyTill = 0;
    std::set<std::string> tillOnly, tillCalls, lacking;
    for (const auto& m : methodCatalogue()) {
        const bool bo = m.audience & engine::rpc::CalledByBackOffice;
        const bool t = m.audience & engine::rpc::CalledByTill;
        // A bool adds 1 or 0, so a method that both programs call is counted once on each side.
        backOffice += bo;
        till += t;
        neither += !bo && !t;
        if (t) tillCalls.insert(m.name);
        if (t && !bo) { ++onlyTill; tillOnly.insert(m.name); }
        if (m.audience & engine::rpc::NotInTillProxy) {
            lacking.insert(m.name);
            // The two marks exclude each other: the till cannot call what its proxy does not
            // offer.
            EXPECT_FALSE(t) << m.name << " is called by the till but missing from its proxy";
        }
    }
    // The documented counts fit together: 82 for the back office and 11 for the till, less the 8
    // called by both, make 85, and the 87 without a caller bring the total to 172.
    EXPECT_EQ(backOffice, 82 + 1); // ImportMembers
    EXPECT_EQ(till, 11);
    EXPECT_EQ(neither, 87);
    EXPECT_EQ(onlyTill, 3);
    EXPECT_EQ(tillOnly, (std::set<std::string>{"Getxsje", "Save_HyXs", "Save_Temp_Dj_POS"}));
    EXPECT_EQ(tillCalls, (std::set<std::string>{"EchoString", "Exe_SQL", "GetSearchData", "Get_Account", "czydl",
        "Getxsje", "Get_Autohyid", "Update_hyxx", "Save_HyXs", "hyxx_hycz", "Save_Temp_Dj_POS"}));
    // Seven of these are documented methods and the eighth is ImportMembers. A new method that the
    // till's proxy lacks has to be added here and marked TillLacks in its table.
    EXPECT_EQ(lacking, (std::set<std::string>{"Update_Splx", "Update_Image", "Read_Image", "Update_Stock_Yk",
        "Update_ChangeSpid", "Update_Hyjc", "Update_Hyjc_Tf", "ImportMembers"}));
}

TEST(MethodCatalogue, DocumentedEdgeCases)
{
    // Only Select_Xsrb and Select_Xsyb send date-time values; every other date travels as text.
    std::set<std::string> withDateTime;
    for (const auto& m : methodCatalogue())
        for (const auto& p : m.params) {
            if (p.kind == Kind::DateTime) withDateTime.insert(m.name);
            const std::string pn = p.name;
            // Goes by the parameter name, so a new method with rq1 or rq2 is held to text as well
            // unless it is excepted here.
            if ((pn == "rq1" || pn == "rq2") && std::string(m.name) != "Select_Xsrb" && std::string(m.name) != "Select_Xsyb") {
                EXPECT_EQ(p.kind, Kind::Text) << m.name << "." << pn;
            }
        }
    // Comparing the full set also catches a date-time under another parameter name, which the
    // check in the loop would miss.
    EXPECT_EQ(withDateTime, (std::set<std::string>{"Select_Xsrb", "Select_Xsyb"}));

    // Delete_Hy_jf_je sends two Booleans.
    const MethodSpec* del = engine::rpc::findMethod("Delete_Hy_jf_je");
    ASSERT_NE(del, nullptr);
    // Two head parameters and the two Booleans make four, so the Booleans are at 2 and 3.
    ASSERT_EQ(del->params.size(), 4u);
    EXPECT_EQ(del->params[2].kind, Kind::Bool);
    EXPECT_EQ(del->params[3].kind, Kind::Bool);

    // Money travels in exactly these parameters.
    std::set<std::string> money;
    for (const auto& m : methodCatalogue())
        for (const auto& p : m.params)
            if (p.kind == Kind::Money) money.insert(std::string(m.name) + "." + p.name);
    // Each entry joins method and parameter, so money that moves to another parameter of the same
    // method fails too. Direction is not part of the entry; the main test checks that.
    EXPECT_EQ(money, (std::set<std::string>{"Get_Zjsj.zjsj", "Getxsje.dzl", "Getxsje.xsdj", "Get_Hyyhje.czje",
        "Get_Hyyhje.yhje", "Print_Lsxs.zl"}));

    // Update_Company's picture is a variant (sent empty when there is no picture) after six texts.
    const MethodSpec* company = engine::rpc::findMethod("Update_Company");
    ASSERT_NE(company, nullptr);
    // The head takes 0 and 1 and the texts 2 to 7, which leaves 8 for the picture.
    EXPECT_EQ(company->position("v0"), 8);
    EXPECT_EQ(company->params[8].kind, Kind::Variant);

    // Document saves: djid in-out right after the head, lines then header.
    for (const char* name : {"Save_cgdd", "Save_cgjh", "Save_cgth", "Save_Xsdd", "Save_PfXs", "Save_XsTh", "Save_HyXs",
             "Save_KcBs", "Save_KcBy", "Save_KcDb", "Save_KcPd"}) {
        const MethodSpec* m = engine::rpc::findMethod(name);
        ASSERT_NE(m, nullptr) << name;
        // The fixed places hold for these eleven saves. hyxx_hycz and Update_Xshh from the same
        // group are left out, as the first has no v2 and the second has a v3 as well.
        EXPECT_EQ(m->position("djid"), 2) << name;
        EXPECT_TRUE(m->params[2].inOut) << name;
        EXPECT_EQ(m->position("v1"), 3) << name;
        EXPECT_EQ(m->position("v2"), 4) << name;
    }
}

TEST(MethodCatalogue, PositionIsCaseInsensitive)
{
    const MethodSpec* m = engine::rpc::findMethod("GetSearchData");
    ASSERT_NE(m, nullptr);
    // The parameter is declared as V1, so the lower-case form is found only because case is
    // ignored. The exact spelling is still held by the main test.
    EXPECT_EQ(m->position("v1"), 3);
    EXPECT_EQ(m->position("V1"), 3);
    EXPECT_EQ(m->position("sqlstr"), 2);
    EXPECT_EQ(m->position("result_str"), 1);
    // An unknown name gives -1 and not an exception, the same answer that an absent head parameter
    // gives.
    EXPECT_EQ(m->position("nothing"), -1);
}

// These words appear in describe and in the failure messages above, and each kind must have its
// own so that a mismatch can be read.
TEST(MethodCatalogue, KindNames)
{
    EXPECT_STREQ(engine::rpc::kindName(Kind::Text), "text");
    EXPECT_STREQ(engine::rpc::kindName(Kind::Int), "int");
    EXPECT_STREQ(engine::rpc::kindName(Kind::Bool), "bool");
    EXPECT_STREQ(engine::rpc::kindName(Kind::Money), "money");
    EXPECT_STREQ(engine::rpc::kindName(Kind::DateTime), "date-time");
    EXPECT_STREQ(engine::rpc::kindName(Kind::Variant), "variant");
}
