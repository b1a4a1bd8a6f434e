// Tables of the master data and settings: branches, warehouses, payment methods, operators,
// products with their lookup lists and price rules, customers, suppliers, staff, parameters and
// company, with the column names and sizes the programs' screens and SQL text rely on.
#include "server/store/schema.h"

#include "engine/rights/rights_table.h"

namespace server::store {

namespace {

// Pads every stored rights string shorter than its module to the module's stored length, each missing
// position at its default: the kept positions at their value, the others denied.
std::string paddedRightsSql()
{
    // Collects one script with an update statement per rights module. The text is built from the
    // rights tables each time the migration list is put together, not stored as a literal like the
    // other steps. Adding a position to a module therefore changes the SQL that goes out under the
    // same step name.
    std::string sql;
    // Captures sql by reference, so each call appends to the same script, and the lambda is of use
    // just inside this function. One call writes one statement for one column of Users. The
    // statements do not read each other's results, so the order of the calls below has no effect
    // on what an operator ends up with.
    const auto pad = [&sql](const engine::rights::RightsModule& m) {
        // A column name cannot be bound as a parameter in SQL, so it is written into the text,
        // unquoted. It has to be a plain identifier that exists in Users: a module whose column
        // the table lacks makes its statement fail with an unknown column. Holding it as a
        // std::string also makes the + signs below join strings.
        const std::string column = m.column;
        // Without coalesce, a null rights column would slip through: length(null) is null, the
        // condition would not be true, and the row would stay null. Counted as an empty text it
        // has length 0 and receives the whole default string. The same expression is used for the
        // kept part, for the cut position and for the condition, so the three cannot disagree
        // about the length.
        const std::string current = "coalesce(" + column + ", '')";
        // The stored characters stay in front and the tail comes from the default string, from the
        // first missing position on; substr counts from 1, hence the + 1. With '101' stored, a
        // stored length of 6 and a default of '000100', substr('000100', 4) is '100' and the
        // result is '101100'. The choices already made for the first three positions survive.
        // Strings as long as the module or longer fail the condition and are left alone, so
        // nothing is cut off, and a row already padded to full length is not touched by a second
        // run.
        sql += "update Users set " + column + " = " + current + " || substr('" + engine::rights::nothingGranted(m) + "', length(" +
               current + ") + 1) where length(" + current + ") < " + std::to_string(m.storedLength()) + ";\n";
    };
    // Working from the module list means a module added there is padded without a change here,
    // provided that a migration has given Users its column by then. The condition in each
    // statement looks at the length alone, so operators are padded whether or not they may use the
    // program the module belongs to.
    for (const auto& m : engine::rights::backOfficeModules()) pad(m);
    // The till has a single module, not a list, so it is passed directly. This call does not
    // depend on a loop having entries, which means the script holds at least one statement.
    pad(engine::rights::tillModule());
    // The mobile modules get the same treatment as the others. Their columns have to be in Users
    // as well, because the step updates that one table and creates no columns of its own.
    for (const auto& m : engine::rights::mobileModules()) pad(m);
    // The script is plain SQL with each statement closed by a semicolon and a line break, ready to
    // be stored as the text of a migration. Nothing has been run against the database at this
    // point.
    return sql;
}

} // namespace

// Appends the steps for the master tables in order, with the padding of rights last. Other tables
// refer to many of these rows by name: documents store W_Name, Personnel_Name and Settlement, and
// U_Ware stores the operator's U_Name. There are no foreign keys, so a rename has to be carried
// into the referring columns by triggers or code. The unique indexes ignore letter case for ASCII
// letters, so 'Main' and 'MAIN' cannot both be warehouses. These steps must run before those that
// hang triggers on Settlement, PartBasic, Part_Money or Part_image, since SQLite refuses a trigger
// on a table that does not exist.
void addMasterDataMigrations(std::vector<Migration>& out)
{
    // Branches, warehouses, payment methods.
    out.push_back({"master-001", R"sql(
        -- Branches; "01" is the head office, present from the start.
        create table if not exists Chain (
            Chain_ID varchar(50) collate nocase not null primary key,
            Chain_Name varchar(250) collate nocase default '',
            Chain_Tel varchar(50) collate nocase default '',
            Chain_Address varchar(250) collate nocase default '',
            Chain_bz varchar(250) collate nocase default '',
            Chain_Stop integer default 0
        );

        -- Warehouses, referred to everywhere by W_Name; lists are ordered by id.
        create table if not exists WareBasic (
            id integer primary key autoincrement,
            W_Name varchar(50) collate nocase not null,
            Chain_ID varchar(100) collate nocase default '',
            Chain_Name varchar(100) collate nocase default ''
        );
        create unique index if not exists WareBasic_by_name on WareBasic (W_Name);

        -- Payment methods, each also a money account; documents and money records name it.
        create table if not exists Settlement (
            id integer primary key autoincrement,
            Settlement varchar(50) collate nocase not null,
            S_Money money real default 0,
            jhqk integer default 0,
            xsqk integer default 0,
            dqje money real default 0
        );
        create unique index if not exists Settlement_by_name on Settlement (Settlement);
    )sql"});

    // Operators and their warehouses.
    out.push_back({"master-002", R"sql(
        -- Operators. U_Pass holds an Argon2id hash (never the password itself). The rights strings
        -- hold one "0"/"1" per position of their module.
        create table if not exists Users (
            id varchar(20) collate nocase not null primary key,
            U_Name varchar(50) collate nocase not null,
            U_Pass varchar(128) collate nocase default '',
            U_Ht integer default 1,
            U_Qt integer default 0,
            U_Mobile integer default 0,
            Chain_ID varchar(50) collate nocase default '',
            Chain_Name varchar(250) collate nocase default '',
            U_Setup varchar(100) collate nocase default '',
            U_Purchase varchar(100) collate nocase default '',
            U_Sale varchar(100) collate nocase default '',
            U_Kc varchar(100) collate nocase default '',
            U_Money varchar(100) collate nocase default '',
            U_Other varchar(100) collate nocase default '',
            U_Member varchar(100) collate nocase default '',
            U_POS varchar(100) collate nocase default '',
            mryg varchar(50) collate nocase default '',
            yhje money real default 100,
            Mobile_Xsgl varchar(100) collate nocase default '',
            Mobile_Jhgl varchar(100) collate nocase default '',
            Mobile_Kcgl varchar(100) collate nocase default '',
            Mobile_Jbxx varchar(100) collate nocase default '',
            Mobile_Myyg varchar(50) collate nocase default ''
        );
        create unique index if not exists Users_by_name on Users (U_Name);

        -- The warehouses each operator may use (one row per operator and warehouse).
        create table if not exists U_Ware (
            id integer primary key autoincrement,
            U_Name varchar(100) collate nocase not null,
            w_name varchar(100) collate nocase not null
        );
        create unique index if not exists U_Ware_by_user on U_Ware (U_Name, w_name);
        create index if not exists U_Ware_by_ware on U_Ware (w_name);
    )sql"});

    // Products, pictures and the four lookup lists.
    out.push_back({"master-003", R"sql(
        -- The product master. Prices are money; P_Specifications is the class code
        -- (Part_Class.Child_Num); TM_sl is the label count of the next barcode-label run.
        create table if not exists PartBasic (
            P_ID varchar(50) collate nocase not null primary key,
            P_Name varchar(200) collate nocase default '',
            P_NameShort varchar(200) collate nocase default '',
            P_Specifications varchar(50) collate nocase default '',
            P_Type varchar(50) collate nocase default '',
            P_Brand varchar(100) collate nocase default '',
            P_Unit varchar(50) collate nocase default '',
            P_A_Unit varchar(50) collate nocase default '',
            Unit_Connec integer default 0,
            Unit_Connec_BZ varchar(50) collate nocase default '',
            P_Tm varchar(50) collate nocase default '',
            P_Tm1 varchar(50) collate nocase default '',
            P_Address varchar(200) collate nocase default '',
            P_Costing varchar(50) collate nocase default '加权平均法',
            P_Useful_Life integer default 0,
            P_Useful_Life_zt integer default 0,
            P_Useful_Life_bz varchar(50) collate nocase default '无',
            P_PurchasePrice1 money real default 0,
            P_PurchasePrice2 money real default 0,
            P_PurchasePrice3 money real default 0,
            P_TradePrice1 money real default 0,
            P_TradePrice2 money real default 0,
            P_TradePrice3 money real default 0,
            P_RetailPrice money real default 0,
            P_MinimumPrice money real default 0,
            P_Member_Price money real default 0,
            Lately_PurchasePrice money real default 0,
            P_A_Purchase_Price money real default 0,
            P_A_TradePrice money real default 0,
            P_A_RetailPrice money real default 0,
            P_A_Member_Price money real default 0,
            P_StockUp integer default 0,
            P_StockDown integer default 0,
            P_BZ varchar(250) collate nocase default '',
            P_StopUse integer default 0,
            Kc_SP integer default 0,
            hjwz varchar(50) collate nocase default '',
            tc integer default 0,
            Tc_Money money real default 0,
            TM_sl integer default 0,
            P_jf integer default 0,
            P_jf_zt integer default 0,
            P_Pz varchar(500) collate nocase default '',
            P_Gn varchar(500) collate nocase default '',
            P_SelectZt integer default 0,
            P_Image blob
        );
        create index if not exists PartBasic_by_barcode on PartBasic (P_Tm);
        create index if not exists PartBasic_by_barcode1 on PartBasic (P_Tm1);
        create index if not exists PartBasic_by_class on PartBasic (P_Specifications);
        create index if not exists PartBasic_by_name on PartBasic (P_Name);

        -- The product's picture (JPEG bytes), one row per product that has one.
        create table if not exists Part_image (
            p_id varchar(50) collate nocase not null primary key,
            p_image blob
        );

        -- Lookup lists offered by the product dialog: one text column each.
        create table if not exists P_Unit (P_Unit varchar(50) collate nocase);
        create table if not exists P_Type (P_Type varchar(50) collate nocase);
        create table if not exists P_Brand (P_Brand varchar(100) collate nocase);
        create table if not exists hjwz (hjwz varchar(50) collate nocase);
    )sql"});

    // Customers and suppliers.
    out.push_back({"master-004", R"sql(
        -- Customers. C_Money is the running balance (positive: the customer owes); mr marks the
        -- default customer of new sales; mrsj is its default price kind (PriceKind).
        create table if not exists CustomerBasic (
            C_ID varchar(50) collate nocase not null primary key,
            C_Name varchar(200) collate nocase default '',
            C_NameShort varchar(200) collate nocase default '',
            C_Type varchar(100) collate nocase default '00000001',
            C_Linkman varchar(50) collate nocase default '',
            C_Tel varchar(50) collate nocase default '',
            C_Address varchar(200) collate nocase default '',
            C_ZT varchar(50) collate nocase default '',
            C_Stop integer default 0,
            C_Money money real default 0,
            C_Birthday varchar(50) collate nocase default '',
            C_BZ varchar(250) collate nocase default '',
            CarNO varchar(200) collate nocase default '',
            Customer_Qcje money real default 0,
            xszk money real default 1,
            C_Personnel_Name varchar(100) collate nocase default '',
            mr integer default 0,
            mrsj integer default 0
        );
        create index if not exists CustomerBasic_by_type on CustomerBasic (C_Type);
        create index if not exists CustomerBasic_by_name on CustomerBasic (C_Name);

        -- Suppliers. Provide_Money is the running balance (positive: the shop owes); mr marks the
        -- default supplier of new purchase documents; P_Type is the supplier-type code.
        create table if not exists ProvideBasic (
            Provide_id varchar(50) collate nocase not null primary key,
            Provide_Name varchar(200) collate nocase default '',
            Provide_NameShort varchar(50) collate nocase default '',
            Provide_Linkman varchar(50) collate nocase default '',
            Provide_Tel varchar(50) collate nocase default '',
            Provide_Address varchar(200) collate nocase default '',
            Provide_Money money real default 0,
            Provide_BZ varchar(250) collate nocase default '',
            Provide_Stop integer default 0,
            Provide_Qcje money real default 0,
            mr integer default 0,
            P_Type varchar(50) collate nocase default '00000001'
        );
        create index if not exists ProvideBasic_by_type on ProvideBasic (P_Type);
        create index if not exists ProvideBasic_by_name on ProvideBasic (Provide_Name);
    )sql"});

    // Staff and commission tiers.
    out.push_back({"master-005", R"sql(
        -- Employees; documents and stock movements name them by Personnel_Name.
        create table if not exists PersonnelBasic (
            Personnel_id varchar(50) collate nocase not null primary key,
            Personnel_Name varchar(50) collate nocase default '',
            Personnel_NameShort varchar(50) collate nocase default '',
            Personnel_Section varchar(50) collate nocase default '',
            Personnel_Stop integer default 0,
            Personnel_Repair integer default 0,
            Personnel_Group varchar(50) collate nocase default '',
            Personnel_BZ varchar(250) collate nocase default '',
            Personnel_Tc integer default 0,
            Personnel_Tc_Je money real default 0,
            Chain_Name varchar(250) collate nocase default ''
        );
        create index if not exists PersonnelBasic_by_name on PersonnelBasic (Personnel_Name);

        -- Commission tiers of modes 2 (percentage, Tc_zt 0) and 4 (fixed amount, Tc_zt 1).
        create table if not exists Personnel_Tc (
            id integer primary key autoincrement,
            Personnel_id varchar(50) collate nocase default '',
            Personnel_Name varchar(50) collate nocase default '',
            Tc_SX money real default 0,
            Tc_XX money real default 0,
            Tc_zt integer default 0,
            Tc_JE money real default 0,
            Tc_bz varchar(100) collate nocase default ''
        );
        create index if not exists Personnel_Tc_by_employee on Personnel_Tc (Personnel_id);
    )sql"});

    // Promotions.
    out.push_back({"master-006", R"sql(
        -- The till's price rule of a product: retail discount, special prices and their validity.
        create table if not exists Part_Money (
            id integer primary key autoincrement,
            P_ID varchar(50) collate nocase not null,
            dzl money real default 1,
            sptj integer default 0,
            tjje money real default 0,
            hytjje money real default 0,
            rq_zt integer default 0,
            rq1 varchar(50) collate nocase default '',
            rq2 varchar(50) collate nocase default '',
            rq3 varchar(50) collate nocase default '',
            dxzk integer default 0,
            Chain_ID varchar(50) collate nocase default '',
            zsz_zt integer default 0
        );
        create unique index if not exists Part_Money_by_product on Part_Money (P_ID);

        -- History of price-rule changes, written by the server with every save.
        create table if not exists Part_Money_mx (
            id integer primary key autoincrement,
            p_id varchar(50) collate nocase default '',
            rq datetime text default '',
            u_name varchar(50) collate nocase default '',
            bz varchar(800) collate nocase default '',
            Chain_ID varchar(50) collate nocase default ''
        );
        create index if not exists Part_Money_mx_by_time on Part_Money_mx (rq);
        create index if not exists Part_Money_mx_by_product on Part_Money_mx (p_id);

        -- Discount rate per member type (by name, Member_Type.M_T_Name) and product.
        create table if not exists Member_dzl (
            id integer primary key autoincrement,
            hylx varchar(50) collate nocase default '',
            P_ID varchar(50) collate nocase default '',
            dzl money real default 1
        );
        create index if not exists Member_dzl_by_product on Member_dzl (P_ID, hylx);

        -- Buy-N-get-gifts schemes (id made by the server) and their gift lines.
        create table if not exists cxfa (
            id varchar(50) collate nocase not null primary key,
            rq varchar(50) collate nocase default '',
            P_ID varchar(50) collate nocase default '',
            ksrq varchar(50) collate nocase default '',
            jzrq varchar(50) collate nocase default '',
            zt integer default 0,
            xssl money real default 0,
            zsfs varchar(50) collate nocase default '',
            u_name varchar(50) collate nocase default '',
            bz varchar(300) collate nocase default ''
        );
        create index if not exists cxfa_by_product on cxfa (P_ID);

        create table if not exists cxfamx (
            id integer primary key autoincrement,
            cxfa_id varchar(50) collate nocase default '',
            P_ID varchar(50) collate nocase default '',
            zssl money real default 0,
            bz varchar(300) collate nocase default ''
        );
        create index if not exists cxfamx_by_scheme on cxfamx (cxfa_id);
    )sql"});

    // Parameters and company, one row each.
    out.push_back({"master-007", R"sql(
        -- The account set's parameters, one row, changed by updates without a condition.
        -- Flags hold 0 and 1 (the parameter editor writes -1 for a ticked box).
        create table if not exists Sys_Setup (
            PurchasePrice_TS money real default 0,
            P_MinimumPrice_TS integer default 0,
            Fkc integer default 0,
            CK_TS integer default 0,
            SelectMH integer default 0,
            POSws integer default 2,
            POSws_zt integer default 0,
            SPid integer default 1,
            SPidws integer default 5,
            MemberID integer default 1,
            SMS_TX integer default 1,
            hysk integer default 0,
            htxsw integer default 2,
            set_xscb integer default 0,
            Setup_ygxx integer default 0,
            Setup_Kcdb integer default 0,
            Setup_Kcdb_Cbj integer default 0,
            Tm_lx integer default 0,
            IC integer default 0,
            IC_LX integer default 0,
            IC_DK integer default 0,
            IC_MM varchar(50) collate nocase default '',
            jfbz_add text collate nocase default '',
            jfbz_dec text collate nocase default '',
            Tel text collate nocase default ''
        );

        -- The shop's own data printed on documents, one row; C_Image is the JPEG logo or null.
        create table if not exists Company (
            C_Name varchar(200) collate nocase default '',
            C_Address varchar(250) collate nocase default '',
            C_PostalCode varchar(50) collate nocase default '',
            C_Tel varchar(100) collate nocase default '',
            C_Fax varchar(100) collate nocase default '',
            C_Net varchar(200) collate nocase default '',
            C_Image blob
        );
    )sql"});

    // Has to come after master-002, which creates Users and its rights columns. The function is
    // called here, while the list is being built; the updates themselves take effect when the step
    // is run. They reach the operators stored at that moment: in a new, empty account set they
    // change no row, and an operator inserted later with a short string is not padded by this
    // step. Code that creates operators must therefore write strings of the full stored length
    // itself, as the column defaults do not supply them.
    out.push_back({"master-rights-001", paddedRightsSql()});
}

} // namespace server::store
