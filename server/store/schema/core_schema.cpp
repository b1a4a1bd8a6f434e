// Tables of the programs' core: the three class trees, the use log and the text-message
// tables that the start-up and the text-message routines read and write.
#include "server/store/schema.h"

namespace server::store {

void addCoreMigrations(std::vector<Migration>& out)
{
    // The class trees: product classes, customer types, supplier types. One row per
    // class; `Child_Num` is the 8-digit own code (the row id written with leading zeros when the
    // back office adds a class), `Father_Num` the parent's code, "0" for the root "00000001".
    // The ids are AUTOINCREMENT so that sqlite_sequence holds the table's last identity value,
    // which the client's "ident_current('<table>')" asks for.
    out.push_back({"core-001", R"sql(
        -- Product classes (商品类型); PartBasic.P_Specifications refers to Child_Num.
        create table if not exists Part_Class (
            id integer primary key autoincrement,
            Father_Num varchar(50) collate nocase default '0',
            Child_Num varchar(50) collate nocase not null,
            NoteName varchar(100) collate nocase default '',
            Folder integer default 0,
            FileType integer default 0,
            jf money real default 0
        );
        create unique index if not exists Part_Class_by_code on Part_Class (Child_Num);
        create index if not exists Part_Class_by_parent on Part_Class (Father_Num);

        -- Customer types (客户类型); CustomerBasic.C_Type refers to Child_Num.
        create table if not exists Customer_Type (
            id integer primary key autoincrement,
            Type_Name varchar(50) collate nocase default '',
            Father_Num varchar(50) collate nocase default '0',
            Child_Num varchar(50) collate nocase not null,
            NoteName varchar(100) collate nocase default '',
            Folder integer default 0,
            FileType integer default 0
        );
        create unique index if not exists Customer_Type_by_code on Customer_Type (Child_Num);
        create index if not exists Customer_Type_by_parent on Customer_Type (Father_Num);

        -- Supplier types (供货商类型); ProvideBasic.P_Type refers to Child_Num.
        create table if not exists Provide_Type (
            id integer primary key autoincrement,
            Type_Name varchar(50) collate nocase default '',
            Father_Num varchar(50) collate nocase default '0',
            Child_Num varchar(50) collate nocase not null,
            NoteName varchar(100) collate nocase default '',
            Folder integer default 0,
            FileType integer default 0
        );
        create unique index if not exists Provide_Type_by_code on Provide_Type (Child_Num);
        create index if not exists Provide_Type_by_parent on Provide_Type (Father_Num);
    )sql"});

    // The operator action log: one row per operation the back office
    // reports through InsertLog_Sys; the viewer filters by day and operator.
    out.push_back({"core-002", R"sql(
        create table if not exists UseLog (
            id integer primary key autoincrement,
            Date_Time datetime text default '',
            U_Name varchar(50) collate nocase default '',
            Content text collate nocase default ''
        );
        create index if not exists UseLog_by_time on UseLog (Date_Time);
        create index if not exists UseLog_by_user on UseLog (U_Name, Date_Time);
    )sql"});

    // Text messages.
    out.push_back({"core-003", R"sql(
        -- The text-message log: one row per message sent or attempted.
        create table if not exists SMS_Record (
            id integer primary key autoincrement,
            Date_Time datetime text default '',
            Tel text collate nocase default '',
            nr text collate nocase default '',
            M_Name varchar(100) collate nocase default '',
            zt varchar(250) collate nocase default '',
            U_Name varchar(100) collate nocase default '',
            sl integer default 0,
            bz text collate nocase default ''
        );
        create index if not exists SMS_Record_by_time on SMS_Record (Date_Time);

        -- The gateway account and the event-message switches and templates, one row. Read at the
        -- start of both programs; its editor is the members' text-message settings screen.
        -- Columns as the till's schema script position 15 creates them.
        create table if not exists SMS_SYS (
            SMS_Name varchar(100) collate nocase default '',
            SMS_Pass varchar(50) collate nocase default '',
            Net integer default 0,
            Auto_dl integer default 0,
            hysr integer default 0,
            hysr_nr text collate nocase default '',
            hyxf integer default 0,
            hyxf_nr text collate nocase default '',
            hyjf integer default 0,
            hyjf_nr text collate nocase default '',
            dhjf integer default 0,
            dhjf_nr text collate nocase default '',
            khxf integer default 0,
            khxf_nr text collate nocase default ''
        );
    )sql"});
}

} // namespace server::store
