/*
 * Holds the login values and cached lists; all start empty.
 */
#include "common/core/public_globals.h"

QString U_Name;
QString Uses_ID;
QString Chain_ID;
QString Chain_Name;
QStringList Ware_Name;
QString Dl_Date;

QStringList Unit_List;
QStringList Type_List;
QStringList Brand_List;
QStringList hjwz_List;
