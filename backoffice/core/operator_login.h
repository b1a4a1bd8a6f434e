#pragma once
// The operator login and the operator action log.
#include <QString>

// Shows the login dialog in mode zt; after a login writes the status panes of operator and branch.
// True when an operator logged in. Cancelling in mode 0 ends the program; in mode 1 the previous
// operator stays logged in.
bool U_Login(int zt);

// Registers the login of U_Name with the server (czydl). 0 admits; 5 admits after showing the
// server's text; any other answer refuses with that text.
bool Czy_dl();

// Records one action of the operator with the server; the caller does not learn the outcome.
void InsertLog(const QString& Content);
